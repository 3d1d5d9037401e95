/*
 * Plays a queue of spoken lines: ProcessData copies them in, LateInit starts the first at the end
 * of a frame, and TriggerNextText takes the next one whenever a line is done. Refresh picks the
 * speaker's figure and decides how the line gets on screen, ShowText lays it out and LerpText
 * types it. Slides, the bubble's animator and routines drive this chain by callback, so ShowText
 * and OnAnimationFinished check _isOpen and _text to drop calls that come after closing.
 * _lastPosition, 0 before the first line, tells a first line from a change of side or a follow-up
 * on the same side. Close resets it together with the line, the queue and the holders, and the
 * next opening depends on that.
 */
#include "guidance/story/DialogueNotification.h"

#include "input/hints/AdvisorHintMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "platform/anim/Animator.h"
#include "platform/anim/SkeletonFigure.h"
#include "platform/core/Event.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/TextMeasure.h"
#include "server/seams/ISoundManager.h"
#include "ui/windows/EndHighlightMessage.h"
#include "ui/windows/StartHighlightMessage.h"

#include <algorithm>
#include <cmath>

namespace mirelon::guidance {

namespace {

// A holder this close to its rest position counts as being there, so rounding left by a slide
// doesn't cost the next line another half-second slide before its text.
constexpr float RestTolerance = 0.00001f;

// The figure templates must carry this prefix before the character's name. Instances made by
// ChooseFigure drop it and bear the bare name.
std::string FigureName(const CharacterDefinition& character) {
    return "Character_" + character.Name;
}

} // namespace

void DialogueNotification::OnAwake() {
    BaseNotification::OnAwake();
    if (_serviceLocator != nullptr) {
        // The cast gives null when another implementation of the interface is registered. No
        // speaker can then be found, so TriggerNextText drops every line and closes the popup.
        _diaManager = dynamic_cast<DialogueManager*>(_serviceLocator->GetService<tasks::IDialogueManager>());
    }
    if (_characterLeft != nullptr) {
        // The positions set up in the template are the places where the speakers stand. They are
        // read here, before any slide, because every later target is computed from them: rest.x
        // itself when shown, 1500 further out when hidden.
        _leftDefault = _characterLeft->LocalPosition();
    }
    if (_characterRight != nullptr) {
        _rightDefault = _characterRight->LocalPosition();
    }
    if (_diaManager != nullptr) {
        // Only reports missing figures early. The popup still works without them, and ChooseFigure
        // logs the gap again when such a character speaks.
        for (const CharacterDefinition& character : _diaManager->Characters()) {
            const bool found =
                std::any_of(_characterTemplates.begin(), _characterTemplates.end(), [&](auto* figure) {
                    return figure != nullptr && figure->Owner().Name() == FigureName(character);
                });
            if (!found) {
                platform::EngineLog::Error("[Dialogues] no figure " + FigureName(character) +
                                           " for character " + character.Name +
                                           " in the dialogue popup's template");
            }
        }
    }
    if (_bubbleAnimator != nullptr) {
        _stateExited = _bubbleAnimator->StateExited().Subscribe(
            [this](std::int32_t nameHash) { OnAnimationFinished(nameHash); });
    }
    if (_tapArea != nullptr) {
        _listeners.push_back(_tapArea->OnClick().AddListener([this] { OnClickDialogue(); }));
    }
    if (_skipButton != nullptr) {
        _listeners.push_back(_skipButton->OnClick().AddListener([this] { OnSkipDialogue(); }));
    }
}

void DialogueNotification::ProcessData(const ui::PopupFields& fields) {
    BaseNotification::ProcessData(fields);
    const auto* data = dynamic_cast<const DialogueNotificationData*>(_data.get());
    // Data of another type gives a null dialogue. The queue then stays empty and the popup closes
    // as soon as TriggerNextText runs.
    _dialogue = data != nullptr ? data->Dialogue : nullptr;
    _text.reset();
    _textQueue.clear();
    if (_dialogue == nullptr) {
        return;
    }
    // The lines are copied, so taking them off the queue leaves the shared dialogue whole for
    // another showing.
    _textQueue.assign(_dialogue->Texts.begin(), _dialogue->Texts.end());
    if (_diaManager != nullptr) {
        // Paired with DialogueHidden in Close, which passes the same id.
        _diaManager->DialogueShown(_dialogue->Id);
    }
}

void DialogueNotification::Init() {
    BaseNotification::Init();
    if (_bus != nullptr) {
        _bus->Publish(input::HideAdvisorHintMessage(_sender, std::nullopt, true));
    }
}

void DialogueNotification::LateInit() {
    BaseNotification::LateInit();
    // The popup is passed as an argument because a coroutine keeps its parameters in its own
    // frame. A captured this would live in the temporary lambda, which is gone by the time the
    // routine resumes.
    StartRoutine([](DialogueNotification* self) -> platform::Routine {
        co_await platform::EndOfFrame();
        // Cleared once per opening, so the sound in Refresh plays for the first line and not again
        // for the following ones.
        self->_playedOpenSound = false;
        self->TriggerNextText();
    }(this));
}

void DialogueNotification::TriggerNextText() {
    // Loops only to pass over lines whose speaker is unknown; the first line with a speaker is
    // shown and ends the call. An empty queue, at the start or after skipped lines, falls through
    // to finishing the dialogue.
    while (!_textQueue.empty()) {
        VOText line = _textQueue.front();
        _textQueue.pop_front();
        const CharacterDefinition* speaker = nullptr;
        if (_diaManager != nullptr) {
            for (const CharacterDefinition& character : _diaManager->Characters()) {
                if (character.Id == line.Character) {
                    speaker = &character;
                    break;
                }
            }
        }
        if (speaker == nullptr) {
            platform::EngineLog::Error("<color=#ff0000><b>ERROR</b></color> no character " +
                                       std::to_string(line.Character) + " found for text " + line.ID + "!");
            continue;
        }
        // Both must be set before Refresh, which dereferences _text and _currentChar without a
        // check.
        _currentChar = *speaker;
        _text = std::move(line);
        Refresh();
        return;
    }
    const std::string id = _dialogue != nullptr ? _dialogue->Id : std::string();
    platform::EngineLog::Info("<color=#ffd000><b>Dia Notification</b></color> Close dialogue " + id + "!");
    if (_diaManager != nullptr) {
        // Finishing comes before Close and is separate from it: Close alone hides the popup
        // without marking the dialogue as finished.
        _diaManager->FinishDialogue(_dialogue);
    }
    Close();
}

// Shows one figure under the holder and hides the others. Figures are made on first use and kept
// as children, so a returning speaker is found by name. Only a newly made figure moves the holder
// to hiddenX; a known one is switched on wherever the holder stands.
void DialogueNotification::ChooseFigure(platform::SceneObject& holder, const CharacterDefinition& speaker,
                                        float hiddenX) {
    platform::SceneObject* chosen = nullptr;
    for (platform::SceneObject* child : holder.Children()) {
        const bool match = child->Name() == speaker.Name;
        // Set for every child, so the previous speaker's figure on this side goes dark even when
        // no figure is found for the new one.
        child->SetActive(match);
        if (match && chosen == nullptr) {
            chosen = child;
        }
    }
    if (chosen == nullptr) {
        platform::SkeletonFigure* figure = nullptr;
        for (platform::SkeletonFigure* candidate : _characterTemplates) {
            if (candidate != nullptr && candidate->Owner().Name() == FigureName(speaker)) {
                figure = candidate;
                break;
            }
        }
        if (figure == nullptr) {
            platform::EngineLog::Error("[Dialogues] no figure for " + speaker.Name);
            return;
        }
        chosen = &Owner().Graph().Instantiate(figure->Owner(), &holder);
        chosen->SetLocalPosition({0, 0, 0});
        // Renamed to the bare character name, which is what the search above compares; under the
        // template's name each line would make another copy.
        chosen->SetName(speaker.Name);
        chosen->SetActive(true);
        const platform::Vector3 rest = holder.LocalPosition();
        holder.SetLocalPosition({hiddenX, rest.y, rest.z});
    }
    if (auto* figure = chosen->GetComponent<platform::SkeletonFigure>()) {
        // The templates serve both sides; figures under the right holder are turned round.
        figure->SetMirrored(&holder == _characterRight);
        figure->Initialize();
        figure->SetLoopAnimation(0, DialogueAnimationName(_text->Animation));
    }
}

void DialogueNotification::Refresh() {
    if (_textField != nullptr) {
        _textField->SetText({});
    }
    if (_imageBubble != nullptr) {
        _imageBubble->Owner().SetActive(true);
    }
    // The steps below compare the line's side with _lastPosition, which still holds the previous
    // line's side until the end of the branch.
    const std::int32_t position = _text->Position;
    if (position != 1 && position != 2) {
        platform::EngineLog::Error("Unknown position " + std::to_string(position) +
                                   ". Please use 1 for left or 2 for right");
    } else if (_characterLeft != nullptr && _characterRight != nullptr) {
        const bool left = position == 1;
        platform::SceneObject& holder = left ? *_characterLeft : *_characterRight;
        const platform::Vector3 rest = left ? _leftDefault : _rightDefault;
        platform::EngineLog::Info("[Dialogues] line " + _text->ID + ": " + _currentChar->Name +
                                  (left ? " on the left" : " on the right"));
        // The figure first: a new one places its holder outside, so the slide below starts there.
        ChooseFigure(holder, *_currentChar, left ? rest.x - HiddenOffset : rest.x + HiddenOffset);
        if (_lastPosition == position) {
            // On the same side the holder is normally at rest and the text starts at once. It is
            // off its place when the previous line hid the speaker afterwards or when ChooseFigure
            // has just made a new figure, and then it slides in first.
            if (std::abs(holder.LocalPosition().x - rest.x) <= RestTolerance) {
                ShowText();
            } else {
                Slide(holder, rest.x, [this] { ShowText(); });
            }
        } else if (_lastPosition != 0) {
            // The line follows once the bubble has closed (OnAnimationFinished).
            if (_bubbleAnimator != nullptr) {
                _bubbleAnimator->SetTrigger("Close");
            }
        } else {
            // The first line has no closing bubble to wait for, so the colour is set now. On a
            // change of side it waits for OnAnimationFinished, and the old bubble closes in the
            // old speaker's colour.
            TintBubble();
            Slide(holder, rest.x, [this] { ShowText(); });
        }
        (left ? _currentLeftChar : _currentRightChar) = *_currentChar;
        // Reached for a first line too, as 0 never equals 1 or 2. On a change of side this trigger
        // follows the "Close" set above.
        if (position != _lastPosition) {
            if (_bubbleAnimator != nullptr) {
                _bubbleAnimator->SetTrigger(left ? "OpenLeft" : "OpenRight");
            }
            // A new side already opens its bubble, so the animation is noted here to keep ShowText
            // from shaking the bubble as well. The shake is left for a change of mood on the same
            // side.
            _lastAnim = _text->Animation;
        }
        if (!_playedOpenSound && _soundManager != nullptr) {
            _soundManager->PlaySound("writing_pen", server::SoundType::SFX);
        }
        _playedOpenSound = true;
        _characterLeft->SetActive(true);
        _characterRight->SetActive(true);
        _lastPosition = position;
    }
}

// Second half of a change of side. The state that was left tells which bubble closed, and the new
// speaker comes in on the opposite side: leaving the left close state slides the right holder in,
// and its text follows after the slide.
void DialogueNotification::OnAnimationFinished(std::int32_t nameHash) {
    if (!_isOpen || !_text) {
        return;
    }
    const bool closedLeft = nameHash == platform::Animator::StringToHash(CloseLeft);
    const bool closedRight = nameHash == platform::Animator::StringToHash(CloseRight);
    if (!closedLeft && !closedRight) {
        return;
    }
    if (_textField != nullptr) {
        // Text and height are reset while the bubble is closed, so it opens empty and one line
        // high, at 200.
        _textField->SetText({});
    }
    SetBubbleHeight(BubbleHeightOneLine);
    if (closedLeft && _characterRight != nullptr) {
        Slide(*_characterRight, _rightDefault.x, [this] { ShowText(); });
    } else if (closedRight && _characterLeft != nullptr) {
        Slide(*_characterLeft, _leftDefault.x, [this] { ShowText(); });
    }
    TintBubble();
}

void DialogueNotification::ShowText() {
    if (!_isOpen || !_text) {
        return;
    }
    if (_imageBubble != nullptr) {
        _imageBubble->Owner().SetActive(true);
    }
    if (_imageArrow != nullptr) {
        _imageArrow->Owner().SetActive(true);
    }
    TintBubble();
    // Compares the line's animation with that of the last one shown, so two lines with the same
    // mood in a row don't shake the bubble.
    if (_text->Animation != _lastAnim && _imageBubble != nullptr) {
        if (_bubbleAnimator != nullptr) {
            // The animator stays off until the shake completes. OnClickDialogue lets taps through
            // while it is off, so a tap can still complete the line during the shake.
            _bubbleAnimator->SetEnabled(false);
        }
        auto* tweens =
            _serviceLocator != nullptr ? _serviceLocator->GetService<platform::TweenManager>() : nullptr;
        const float x = _text->Position == 1 ? 0.4f : -0.4f;
        if (tweens != nullptr) {
            tweens->ShakeScale(_imageBubble->Owner(), 0.35f, {x, 0.2f, 0.2f}, 2, false)->OnComplete([this] {
                if (_bubbleAnimator != nullptr) {
                    _bubbleAnimator->SetEnabled(true);
                }
            });
        } else if (_bubbleAnimator != nullptr) {
            _bubbleAnimator->SetEnabled(true);
        }
        _lastAnim = _text->Animation;
    }
    _isLerping = true;
    // True here means that no pointer is due. It holds the pointer back while the line types; the
    // end of typing or a tap clears it together with the timer.
    _tutorialPointerSpawned = true;
    _visibleCharacters = 0;
    _lineEnds.clear();
    _fullText.clear();
    if (_textField != nullptr) {
        // The whole text goes in first, so the line breaks come from the finished layout.
        // GetTextInfo is read only after the forced update, which lays the text out now.
        // ShowVisibleText below empties the label again before typing starts.
        _textField->SetText(_text->LocaText());
        _textField->ForceMeshUpdate();
        const platform::TextInfo& info = _textField->GetTextInfo();
        for (const platform::TextLineInfo& line : info.lines) {
            _lineEnds.push_back(line.lastCharacterIndex);
        }
        // Decoded to code points, so typing never cuts a character that takes several UTF-8 bytes.
        _fullText = platform::DecodeUtf8(_textField->VisibleText());
    } else {
        _fullText = platform::DecodeUtf8(_text->LocaText());
    }
    // Progress runs from 0 to 1, so 40 characters give steps of 0.05, which is two characters
    // each. An empty text avoids the division and ends in LerpText's first check.
    _step = _fullText.empty() ? 1.0f : 2.0f / static_cast<float>(_fullText.size());
    _progress = 0.0f;
    _lineCounter = 1;
    ShowVisibleText();
    StartRoutine(LerpText());
}

// Types the line in steps of 0.01 s until all characters show, then clears _isLerping and starts
// the wait for the pointer. For 40 characters the passes show 0, 2, 4 and so on; the clamp lets
// progress run past 1 while the count stops at 40.
platform::Routine DialogueNotification::LerpText() {
    const int length = static_cast<int>(_fullText.size());
    while (true) {
        if (_visibleCharacters >= length) {
            _tutorialPointerTimer = 0.0f;
            _tutorialPointerSpawned = false;
            _isLerping = false;
            co_await platform::NextFrame();
            co_return;
        }
        _visibleCharacters = static_cast<int>(std::clamp(_progress, 0.0f, 1.0f) * static_cast<float>(length));
        ShowVisibleText();
        _progress += _step;
        // Grows the bubble once a line is full, before the next one gets its first character. If
        // the first line ends at index 19, then at 20 visible characters 19 < 20 holds, the
        // counter becomes 2 and the height 2 * 89 + 22 + 69 = 269. The size check keeps the
        // counter within _lineEnds.
        if (_lineCounter < static_cast<int>(_lineEnds.size()) &&
            _lineEnds[_lineCounter - 1] < _visibleCharacters) {
            ++_lineCounter;
            SetBubbleHeight(BubbleHeightFor(_lineCounter));
        }
        co_await platform::WaitSeconds(TypeStepSeconds);
    }
}

void DialogueNotification::ShowVisibleText() {
    if (_textField == nullptr) {
        return;
    }
    std::string shown;
    for (int i = 0; i < _visibleCharacters && i < static_cast<int>(_fullText.size()); ++i) {
        shown += platform::EncodeUtf8(_fullText[static_cast<std::size_t>(i)]);
    }
    _textField->SetText(std::move(shown));
}

bool DialogueNotification::BubbleIdle() const {
    return _bubbleAnimator != nullptr &&
           (_bubbleAnimator->IsInState(IdleLeft) || _bubbleAnimator->IsInState(IdleRight));
}

// Taps are dropped while an earlier tap is still being handled and while a running animator is
// outside its idle states, that is while the bubble opens or closes.
void DialogueNotification::OnClickDialogue() {
    if (!_isOpen || _clicked) {
        return;
    }
    if (_bubbleAnimator != nullptr && _bubbleAnimator->Enabled() && !BubbleIdle()) {
        return;
    }
    // Stops the typing but leaves _isLerping set, because HandleTap reads it to tell an
    // interrupted line from a finished one.
    if (_isLerping) {
        StopAllRoutines();
    }
    StartRoutine(HandleTap());
}

platform::Routine DialogueNotification::HandleTap() {
    _clicked = true;
    if (_bus != nullptr && _imageArrow != nullptr) {
        _bus->Publish(ui::EndHighlightMessage(_imageArrow->Owner().Ref(), _sender, false, std::nullopt));
    }
    _tutorialPointerTimer = 0.0f;
    _tutorialPointerSpawned = false;
    const int length = static_cast<int>(_fullText.size());
    // A tap during typing shows the full text and the full height at once and stays on this line;
    // the next tap goes on. With everything visible already, the tap counts as going on.
    if (_isLerping && _visibleCharacters < length) {
        _isLerping = false;
        _visibleCharacters = length;
        ShowVisibleText();
        SetBubbleHeight(BubbleHeightFor(static_cast<int>(_lineEnds.size())));
    } else {
        _isLerping = false;
        HideCharacterAfterwards();
    }
    // Keeps _clicked set for 0.1 s when the bubble rests and 0.7 s otherwise, so a quick double
    // tap can't skip the line that is just coming in. The longer time exceeds one 0.5 s slide.
    if (BubbleIdle()) {
        co_await platform::WaitSeconds(0.1f);
    } else {
        co_await platform::WaitSeconds(0.6f);
        co_await platform::WaitSeconds(0.1f);
    }
    co_await platform::NextFrame();
    _clicked = false;
}

// The next line waits for the slide out, so a speaker coming back on the same side starts from
// outside and slides in again.
void DialogueNotification::HideCharacterAfterwards() {
    if (!_text || !_text->HideSpeakerAfterwards) {
        TriggerNextText();
        return;
    }
    if (_text->Position == 2 && _characterRight != nullptr) {
        Slide(*_characterRight, _rightDefault.x + HiddenOffset, [this] { TriggerNextText(); });
    } else if (_text->Position == 1 && _characterLeft != nullptr) {
        Slide(*_characterLeft, _leftDefault.x - HiddenOffset, [this] { TriggerNextText(); });
    } else {
        platform::EngineLog::Error("Unknown position " + std::to_string(_text->Position) +
                                   ".Please use 1 for left or 2 for right");
        if (_bubbleAnimator != nullptr) {
            _bubbleAnimator->SetTrigger("Close");
        }
        TriggerNextText();
    }
}

void DialogueNotification::OnSkipDialogue() {
    if (!_isOpen) {
        return;
    }
    if (_diaManager != nullptr) {
        // Skipping counts as finishing, exactly as reaching the last line does; Close then throws
        // away the lines not yet shown.
        _diaManager->FinishDialogue(_dialogue);
    }
    Close();
}

void DialogueNotification::OnUpdate(float dt) {
    BaseNotification::OnUpdate(dt);
    if (!_isOpen) {
        return;
    }
    // The timer also runs while no pointer is due. That does no harm, since it is set to 0
    // whenever _tutorialPointerSpawned is cleared.
    _tutorialPointerTimer += dt;
    if (_tutorialPointerTimer > PointerDelaySeconds && !_tutorialPointerSpawned) {
        _tutorialPointerSpawned = true;
        if (_bus != nullptr && _imageArrow != nullptr) {
            _bus->Publish(ui::StartHighlightMessage(_sender, _imageArrow->Owner().Ref(), true, {},
                                                    ui::PositionTweenType::ForwardLoop, -1.0f, std::nullopt));
        }
    }
}

void DialogueNotification::Close() {
    if (!_isOpen) {
        return;
    }
    if (_bus != nullptr && _imageArrow != nullptr) {
        _bus->Publish(ui::EndHighlightMessage(_imageArrow->Owner().Ref(), _sender, false, std::nullopt));
    }
    // Also ends a HandleTap still waiting, which can then no longer clear _clicked; it is cleared
    // below, or the next opening would ignore taps.
    StopAllRoutines();
    if (_diaManager != nullptr && _dialogue != nullptr) {
        _diaManager->DialogueHidden(_dialogue->Id);
    }
    _clicked = false;
    _isLerping = false;
    // With no line, a late slide or animator callback into ShowText or OnAnimationFinished returns
    // at once.
    _text.reset();
    _textQueue.clear();
    _currentChar.reset();
    if (_textField != nullptr) {
        _textField->SetText({});
    }
    SetBubbleHeight(BubbleHeightOneLine);
    auto* tweens =
        _serviceLocator != nullptr ? _serviceLocator->GetService<platform::TweenManager>() : nullptr;
    if (_characterLeft != nullptr) {
        if (tweens != nullptr) {
            // Running slides must end before the holder is placed outside, or they would go on
            // moving it from there.
            tweens->KillAll(*_characterLeft);
        }
        _characterLeft->SetLocalPosition({_leftDefault.x - HiddenOffset, _leftDefault.y, _leftDefault.z});
    }
    if (_characterRight != nullptr) {
        if (tweens != nullptr) {
            tweens->KillAll(*_characterRight);
        }
        _characterRight->SetLocalPosition({_rightDefault.x + HiddenOffset, _rightDefault.y, _rightDefault.z});
    }
    if (_imageBubble != nullptr) {
        _imageBubble->Owner().SetActive(false);
    }
    if (_imageArrow != nullptr) {
        _imageArrow->Owner().SetActive(false);
    }
    // The next opening then starts as a first line, with a slide in and no bubble to close.
    _lastPosition = 0;
    _lastAnim = 0;
    BaseNotification::Close();
}

// Keeps y and z and moves x only. Without a tween manager done runs inside this call, so the
// caller's next statements come after it; with one they come before it.
void DialogueNotification::Slide(platform::SceneObject& holder, float x, std::function<void()> done) {
    auto* tweens =
        _serviceLocator != nullptr ? _serviceLocator->GetService<platform::TweenManager>() : nullptr;
    const platform::Vector3 at = holder.LocalPosition();
    if (tweens == nullptr) {
        holder.SetLocalPosition({x, at.y, at.z});
        done();
        return;
    }
    tweens->LocalMove(holder, {x, at.y, at.z}, SlideSeconds)->OnComplete(std::move(done));
}

void DialogueNotification::SetBubbleHeight(float height) {
    if (_imageBubble == nullptr) {
        return;
    }
    if (auto* rect = _imageBubble->Owner().GetComponent<platform::RectTransform>()) {
        // The width is kept; only the height follows the number of lines.
        rect->SetSizeDelta({rect->SizeDelta().x, height});
    }
}

float DialogueNotification::BubbleHeight() const {
    const auto* rect =
        _imageBubble != nullptr ? _imageBubble->Owner().GetComponent<platform::RectTransform>() : nullptr;
    return rect != nullptr ? rect->SizeDelta().y : 0.0f;
}

void DialogueNotification::TintBubble() {
    if (_imageBubble != nullptr && _currentChar) {
        _imageBubble->SetColor(_currentChar->Color);
    }
}

void RegisterDialogueViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<DialogueNotification>(registry, "DialogueNotification");
}

} // namespace mirelon::guidance
