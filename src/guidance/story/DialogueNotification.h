#pragma once

#include "guidance/story/Dialogues.h"
#include "platform/core/Subscription.h"
#include "platform/loop/Routine.h"
#include "platform/scene/Vector3.h"
#include "ui/popups/BaseNotification.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace mirelon::platform {
class Animator;
class Button;
class ComponentRegistry;
class Image;
class SceneObject;
class SkeletonFigure;
class TextLabel;
} // namespace mirelon::platform

namespace mirelon::guidance {

// The popup that plays one dialogue: a speaker figure slides in at its side, the bubble in the
// speaker's colour opens on that side and the line types two characters a step. A tap completes a
// line being typed or goes on; after the last line the dialogue is finished and the popup closes.
// 5 s after a complete line without a tap the tutorial pointer shows on the bubble's arrow.
class DialogueNotification : public ui::BaseNotification {
public:
    static constexpr float HiddenOffset = 1500.0f;
    static constexpr float SlideSeconds = 0.5f;
    static constexpr float TypeStepSeconds = 0.01f;
    static constexpr float PointerDelaySeconds = 5.0f;
    static constexpr float BubbleHeightOneLine = 200.0f;
    static constexpr const char* IdleLeft = "speach_bubble_idle_left";
    static constexpr const char* IdleRight = "speach_bubble_idle_right";
    static constexpr const char* CloseLeft = "speech_bubble_close_left";
    static constexpr const char* CloseRight = "speech_bubble_close_right";

    // The bubble's height for a text laid out in that many lines.
    static float BubbleHeightFor(int lines) {
        return lines < 2 ? BubbleHeightOneLine : static_cast<float>(lines) * 89.0f + 22.0f + 69.0f;
    }

    void Close() override;
    // The tap area: completes the line being typed, else ends the line.
    void OnClickDialogue();
    // The skip button: the dialogue is finished at once.
    void OnSkipDialogue();

    const VOText* CurrentLine() const { return _text ? &*_text : nullptr; }
    bool Typing() const { return _isLerping; }
    int VisibleCharacters() const { return _visibleCharacters; }
    float BubbleHeight() const;
    // The lines the current text was laid out in when its typing began.
    int LaidOutLines() const { return static_cast<int>(_lineEnds.size()); }

    platform::SceneObject* _characterLeft = nullptr;
    platform::SceneObject* _characterRight = nullptr;
    std::vector<platform::SkeletonFigure*> _characterTemplates;
    platform::Image* _imageBubble = nullptr;
    platform::Image* _imageArrow = nullptr;
    platform::TextLabel* _textField = nullptr;
    platform::Animator* _bubbleAnimator = nullptr;
    platform::Button* _tapArea = nullptr;
    platform::Button* _skipButton = nullptr;

    template <class V> void Visit(V& v) {
        BaseNotification::Visit(v);
        v("_characterLeft", _characterLeft);
        v("_characterRight", _characterRight);
        v("_characterTemplates", _characterTemplates);
        v("_imageBubble", _imageBubble);
        v("_imageArrow", _imageArrow);
        v("_textField", _textField);
        v("_bubbleAnimator", _bubbleAnimator);
        v("_tapArea", _tapArea);
        v("_skipButton", _skipButton);
    }

protected:
    void OnAwake() override;
    void Init() override;
    void LateInit() override;
    void ProcessData(const ui::PopupFields& fields) override;
    void OnUpdate(float dt) override;

private:
    void TriggerNextText();
    void Refresh();
    void ChooseFigure(platform::SceneObject& holder, const CharacterDefinition& speaker, float hiddenX);
    void ShowText();
    platform::Routine LerpText();
    platform::Routine HandleTap();
    void HideCharacterAfterwards();
    void OnAnimationFinished(std::int32_t nameHash);
    // Slides the holder to x (local), then runs done; at once without tweens.
    void Slide(platform::SceneObject& holder, float x, std::function<void()> done);
    void SetBubbleHeight(float height);
    void TintBubble();
    void ShowVisibleText();
    bool BubbleIdle() const;

    DialogueManager* _diaManager = nullptr;
    std::shared_ptr<VODialogue> _dialogue;
    std::optional<CharacterDefinition> _currentLeftChar;
    std::optional<CharacterDefinition> _currentRightChar;
    std::optional<CharacterDefinition> _currentChar;
    std::deque<VOText> _textQueue;
    std::optional<VOText> _text;
    bool _playedOpenSound = false;
    bool _clicked = false;
    bool _isLerping = false;
    platform::Vector3 _leftDefault{};
    platform::Vector3 _rightDefault{};
    std::int32_t _lastPosition = 0;
    std::int32_t _lastAnim = 0;
    float _tutorialPointerTimer = 0.0f;
    bool _tutorialPointerSpawned = true;
    // The line being typed: its characters, and the index of each laid-out line's last one.
    std::u32string _fullText;
    std::vector<int> _lineEnds;
    int _visibleCharacters = 0;
    int _lineCounter = 1;
    float _progress = 0.0f;
    float _step = 0.0f;
    platform::Subscription _stateExited;
    std::vector<int> _listeners;
    kernel::MessageSender _sender{this};
};

// The dialogue popup's views for the templates.
void RegisterDialogueViews(platform::ComponentRegistry& registry);

} // namespace mirelon::guidance
