/*
 * Builds a button in layers that react to its selection state with grey materials, swapped icons,
 * a swapped background sprite or tinted effects. In the derived layers, DoStateTransition calls
 * its base first and then adds its own part. Awake follows the same order, since images can join
 * the grey list only once GrayableButton::Awake has opened it. Two further buttons work on pointer
 * input instead: one repeats by the clock while held, the other reports clicks that arrive while
 * it is not interactable.
 */
#include "ui/widgets/Buttons.h"

#include "platform/scene/SceneObject.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphics.h"

#include <algorithm>
#include <chrono>

namespace mirelon::ui {

using platform::SelectionState;

namespace {

// 0x99 is 153, so each colour channel is 153 / 255 = 0.6.
const platform::Color GreyText{0x99 / 255.0f, 0x99 / 255.0f, 0x99 / 255.0f, 1.0f};
const platform::Color WhiteText{1.0f, 1.0f, 1.0f, 1.0f};

} // namespace

// --- GrayableButton ---

void GrayableButton::Awake() {
    // Until _hasList is set, added images are ignored and transitions leave text and materials
    // alone. Images added by a subclass must therefore come after this call, which also empties
    // the list.
    platform::Button::Awake();
    _grayableImages.clear();
    _hasList = true;
}

void GrayableButton::AddGrayableImage(platform::Image* image) {
    if (image != nullptr && _hasList) {
        _grayableImages.push_back(image);
    }
}

void GrayableButton::RemoveGrayableImage(platform::Image* image) {
    const auto it = std::find(_grayableImages.begin(), _grayableImages.end(), image);
    if (it != _grayableImages.end()) {
        _grayableImages.erase(it);
    }
}

void GrayableButton::ApplyMaterial(bool gray) {
    for (platform::Image* image : _grayableImages) {
        image->SetMaterial(gray ? GrayableMaterial : StandarddMaterial);
    }
}

void GrayableButton::OnStart() {
    platform::Button::OnStart();
    platform::Image* target = TargetImage();
    // The target graphic is added on its own because it need not be among the children searched
    // below.
    if (target != nullptr && GrayBaseGraphic) {
        AddGrayableImage(target);
    }
    if (GrayChildren) {
        for (platform::Image* image : Owner().GetComponentsInChildren<platform::Image>(true)) {
            // Matches the image's own object only; images on objects below an ignored one are
            // still collected.
            const bool ignored = std::find(IgnoredChildren.begin(), IgnoredChildren.end(), &image->Owner()) !=
                                 IgnoredChildren.end();
            if (!ignored && !(image == target && !GrayBaseGraphic)) {
                AddGrayableImage(image);
            }
        }
    }
    // Brings the newly collected images in line with the current state, since earlier transitions
    // could not reach them. Manual grey counts in either mode, interactability only when grey is
    // not set manually.
    ApplyMaterial(grayState || (!SetGrayStateManual && !IsInteractable()));
}

void GrayableButton::DoStateTransition(SelectionState state, bool instant) {
    // Manual grey freezes the look, so even the base transition is skipped. The return ends this
    // level only: subclasses still run their own swaps.
    if (SetGrayStateManual && grayState) {
        return;
    }
    platform::Button::DoStateTransition(state, instant);
    // In manual mode the base transition has run, but text colour and materials are left to
    // SetGrayState.
    if (!_hasList || SetGrayStateManual) {
        return;
    }
    if (GrayDefaultText) {
        if (auto* text = Owner().GetComponentInChildren<platform::PlainText>(true)) {
            text->SetColor(state == SelectionState::Disabled ? GreyText : WhiteText);
        }
    }
    ApplyMaterial(state == SelectionState::Disabled);
}

void GrayableButton::SetGrayState(bool state) {
    grayState = state;
    if (_hasList) {
        ApplyMaterial(state);
    }
    platform::Image* target = TargetImage();
    if (target == nullptr) {
        return;
    }
    // A listed target is already greyed by its material. Only an unlisted one needs the disabled
    // sprite to look grey.
    const bool listed =
        std::find(_grayableImages.begin(), _grayableImages.end(), target) != _grayableImages.end();
    if (state && !listed) {
        // Saved once, so a second call with true does not store the disabled sprite as the normal
        // one.
        if (!_normalGraphic) {
            _normalGraphic = target->Sprite();
        }
        target->SetSprite(Sprites().disabledSprite);
    } else if (_normalGraphic) {
        // Restoring also clears the saved sprite, so the next grey phase saves whatever the target
        // shows by then.
        target->SetSprite(*_normalGraphic);
        _normalGraphic.reset();
    }
}

// --- swap helpers ---

bool ImageSwapHelper::Includes(const platform::Image* image) const {
    const auto images = List();
    // Null is refused first because unset slots are null and would match it.
    return image != nullptr && std::find(images.begin(), images.end(), image) != images.end();
}

bool SpriteSwapHelper::Includes(const std::string& sprite) const {
    const auto sprites = List();
    return std::find(sprites.begin(), sprites.end(), sprite) != sprites.end();
}

// --- ButtonExpanded ---

void ButtonExpanded::Awake() {
    GrayableButton::Awake();
    for (ImageSwapHelper& swap : SwapData) {
        swap.IsActive = true;
        // Joins the swap images to the grey list here, whether or not they are children of this
        // button.
        if (GrayChildren) {
            for (platform::Image* image : swap.List()) {
                AddGrayableImage(image);
            }
        }
    }
}

void ButtonExpanded::DoStateTransition(SelectionState state, bool instant) {
    GrayableButton::DoStateTransition(state, instant);
    for (ImageSwapHelper& swap : SwapData) {
        if (swap.IsActive) {
            DoStateSwap(swap, state);
        }
    }
}

void ButtonExpanded::DoStateSwap(ImageSwapHelper& swap, SelectionState state) {
    // An image without a sprite would show as a blank, so it counts as missing and Normal takes
    // its place.
    const auto orNormal = [&](platform::Image* image) {
        return image != nullptr && !image->Sprite().empty() ? image : swap.Normal;
    };
    switch (state) {
    case SelectionState::Normal:
        EnableIcon(swap, swap.Normal);
        return;
    case SelectionState::Highlighted:
        EnableIcon(swap, orNormal(swap.Highlighted));
        return;
    case SelectionState::Pressed:
        EnableIcon(swap, orNormal(swap.Pressed));
        return;
    case SelectionState::Disabled:
        EnableIcon(swap, orNormal(swap.Disabled));
        return;
    case SelectionState::Selected:
        return;
    }
}

// Activates the chosen image before hiding the others. With a null icon, all images of the set are
// hidden. Comparing pointers keeps an image visible when it serves several states.
void ButtonExpanded::EnableIcon(const ImageSwapHelper& swap, platform::Image* icon) {
    if (icon != nullptr) {
        icon->Owner().SetActive(true);
    }
    for (platform::Image* image : swap.List()) {
        if (image != nullptr && image != icon) {
            image->Owner().SetActive(false);
        }
    }
}

// --- FillButtonExpanded ---

void FillButtonExpanded::Awake() {
    ButtonExpanded::Awake();
    // Switches the set on whatever its template says; before this, DoStateSwap does nothing.
    if (FillBackgroundSwapData) {
        FillBackgroundSwapData->IsActive = true;
    }
}

void FillButtonExpanded::DoStateTransition(SelectionState state, bool instant) {
    ButtonExpanded::DoStateTransition(state, instant);
    DoStateSwap(state);
}

void FillButtonExpanded::DoStateSwap(SelectionState state) {
    if (FillBackgroundSwapTarget == nullptr || !FillBackgroundSwapData || !FillBackgroundSwapData->IsActive) {
        return;
    }
    const SpriteSwapHelper& swap = *FillBackgroundSwapData;
    const std::string* sprite = &swap.Normal;
    switch (state) {
    case SelectionState::Normal:
        break;
    case SelectionState::Pressed:
        sprite = &swap.Pressed;
        break;
    case SelectionState::Disabled:
        sprite = &swap.Disabled;
        break;
    // Highlighted has no sprite of its own and shares the Selected one.
    case SelectionState::Highlighted:
    case SelectionState::Selected:
        sprite = &swap.Selected;
        break;
    }
    FillBackgroundSwapTarget->SetSprite(sprite->empty() ? swap.Normal : *sprite);
}

// --- FilterButton ---

void FilterButton::DoStateTransition(SelectionState state, bool instant) {
    ButtonExpanded::DoStateTransition(state, instant);
    for (platform::Shadow* effect : Owner().GetComponents<platform::Shadow>()) {
        switch (state) {
        case SelectionState::Pressed:
            effect->SetEffectColor(ColorPressed);
            break;
        case SelectionState::Highlighted:
            effect->SetEffectColor(ColorHighlighted);
            break;
        case SelectionState::Normal:
            // The alpha of ColorNormal is not used: FilterActiveNormal alone makes the effect
            // opaque or invisible in the normal state.
            effect->SetEffectColor(
                {ColorNormal.r, ColorNormal.g, ColorNormal.b, FilterActiveNormal ? 1.0f : 0.0f});
            break;
        // The effect keeps the colour of the state before.
        case SelectionState::Selected:
        case SelectionState::Disabled:
            break;
        }
    }
}

// --- RepeatTimerButton ---

std::int64_t RepeatTimerButton::NowMs() const {
    // One system clock serves all buttons that were given none. A clock passed to SetClock is held
    // by pointer and must outlive the button.
    static const platform::SystemClock systemClock;
    const platform::Clock& clock = _clock != nullptr ? *_clock : systemClock;
    return std::chrono::duration_cast<std::chrono::milliseconds>(clock.LocalNow().time_since_epoch()).count();
}

// This alone puts the step size back to 1; pressing and releasing leave it and the tick count as
// they are.
void RepeatTimerButton::ResetState() {
    _isDown = false;
    _lastChange.reset();
    _currentTick = 0;
    _incrementValue = 1;
}

void RepeatTimerButton::OnPointerDown(platform::PointerEventData& eventData) {
    ButtonExpanded::OnPointerDown(eventData);
    _start = NowMs();
    // The press counts as the first change, so both waiting times run from it.
    _lastChange = _start;
    _isDown = true;
}

void RepeatTimerButton::OnPointerUp(platform::PointerEventData& eventData) {
    ButtonExpanded::OnPointerUp(eventData);
    _isDown = false;
    // Gives up the selection if this button holds it, so that it does not stay selected after the
    // release.
    if (platform::EventSystem* system = platform::EventSystem::Current(Owner());
        system != nullptr && system->CurrentSelectedGameObject() == &Owner()) {
        system->SetSelectedGameObject(nullptr);
    }
}

void RepeatTimerButton::OnUpdate(float dt) {
    ButtonExpanded::OnUpdate(dt);
    if (!_isDown) {
        return;
    }
    const std::int64_t now = NowMs();
    const std::int64_t last = _lastChange.value_or(0);
    // Both limits must be exceeded. Pressed at 0 with a frame every 16 ms, the ticks fall at 512
    // and 544, and the second calls Clicked with 2. The next pair, at 576 and 608, calls it with
    // 3.
    if (now - _start <= HoldMs || now - last <= StepMs) {
        return;
    }
    _lastChange = now;
    // While the button is not interactable, time moves on but no ticks are gathered, so holding it
    // reports nothing.
    if (IsInteractable()) {
        ++_currentTick;
    }
    if (_currentTick >= 2) {
        _currentTick = 0;
        // Raised before the call, so the first automatic step after a reset is 2, not 1.
        _incrementValue = std::min(_incrementValue + 1, MaxIncrement);
        if (Clicked) {
            Clicked(_incrementValue, true);
        }
    }
}

// --- InactiveClickButton ---

void InactiveClickButton::OnPointerClick(platform::PointerEventData& eventData) {
    ButtonExpanded::OnPointerClick(eventData);
    // The base has handled the click by now; this event is an addition to it, not a replacement.
    if (!IsInteractable()) {
        onInactiveClick.Invoke();
    }
}

} // namespace mirelon::ui
