#pragma once

#include "platform/device/Clock.h"
#include "platform/scene/Component.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/UiEvent.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::platform {
class Image;
}

namespace mirelon::ui {

// A button whose images turn grey through a material while it is not interactable, or while
// SetGrayState says so when SetGrayStateManual is on.
class GrayableButton : public platform::Button {
public:
    bool GrayChildren = true;
    bool GrayDefaultText = true;
    bool GrayBaseGraphic = true;
    std::string StandarddMaterial;
    std::string GrayableMaterial;
    bool SetGrayStateManual = false;
    std::vector<platform::SceneObject*> IgnoredChildren;

    // No duplicate check, as the images are collected once.
    void AddGrayableImage(platform::Image* image);
    void RemoveGrayableImage(platform::Image* image);
    // The manual grey look; the target graphic shows the sprite-swap disabled sprite meanwhile.
    void SetGrayState(bool state);

    void Awake() override;
    void OnStart() override;

    template <class V> void Visit(V& v) {
        platform::Button::Visit(v);
        v("GrayChildren", GrayChildren);
        v("GrayDefaultText", GrayDefaultText);
        v("GrayBaseGraphic", GrayBaseGraphic);
        v("StandarddMaterial", StandarddMaterial);
        v("GrayableMaterial", GrayableMaterial);
        v("SetGrayStateManual", SetGrayStateManual);
        v("IgnoredChildren", IgnoredChildren);
    }

protected:
    void DoStateTransition(platform::SelectionState state, bool instant) override;
    void ApplyMaterial(bool gray);

    std::vector<platform::Image*> _grayableImages;
    bool grayState = false;
    std::optional<std::string> _normalGraphic;
    bool _hasList = false; // the list exists from the creation step on
};

// Four images of which the one of the current state is shown.
struct ImageSwapHelper {
    bool IsActive = false;
    platform::Image* Normal = nullptr;
    platform::Image* Highlighted = nullptr;
    platform::Image* Pressed = nullptr;
    platform::Image* Disabled = nullptr;

    std::array<platform::Image*, 4> List() const { return {Normal, Highlighted, Pressed, Disabled}; }
    bool Includes(const platform::Image* image) const;
};

// Four sprites, listed Normal, Selected, Pressed, Disabled.
struct SpriteSwapHelper {
    bool IsActive = false;
    std::string Normal;
    std::string Pressed;
    std::string Selected;
    std::string Disabled;

    std::array<std::string, 4> List() const { return {Normal, Selected, Pressed, Disabled}; }
    bool Includes(const std::string& sprite) const;

    template <class V> void Visit(V& v) {
        v("IsActive", IsActive);
        v("Normal", Normal);
        v("Pressed", Pressed);
        v("Selected", Selected);
        v("Disabled", Disabled);
    }
};

// Also swaps icon images by state. The swap sets are given by code: template fields take no
// references inside nested records.
class ButtonExpanded : public GrayableButton {
public:
    std::vector<ImageSwapHelper> SwapData;

    void Awake() override;
    // Shows the swap set's image of the state (Normal where it has none or no sprite); Selected
    // changes nothing.
    void DoStateSwap(ImageSwapHelper& swap, platform::SelectionState state);
    static void EnableIcon(const ImageSwapHelper& swap, platform::Image* icon);

protected:
    void DoStateTransition(platform::SelectionState state, bool instant) override;
};

// Also swaps a background sprite by state.
class FillButtonExpanded : public ButtonExpanded {
public:
    platform::Image* FillBackgroundSwapTarget = nullptr;
    std::optional<SpriteSwapHelper> FillBackgroundSwapData;

    void Awake() override;
    void DoStateSwap(platform::SelectionState state);

    template <class V> void Visit(V& v) {
        GrayableButton::Visit(v);
        v("FillBackgroundSwapTarget", FillBackgroundSwapTarget);
        v("FillBackgroundSwapData", FillBackgroundSwapData);
    }

protected:
    void DoStateTransition(platform::SelectionState state, bool instant) override;
};

// Also tints the shadow and outline effects on its object by state.
class FilterButton : public ButtonExpanded {
public:
    bool FilterActiveNormal = false;
    platform::Color ColorNormal{1, 1, 1, 1};
    platform::Color ColorHighlighted{1, 1, 1, 1};
    platform::Color ColorPressed{1, 1, 1, 1};

    template <class V> void Visit(V& v) {
        GrayableButton::Visit(v);
        v("FilterActiveNormal", FilterActiveNormal);
        v("ColorNormal", ColorNormal);
        v("ColorHighlighted", ColorHighlighted);
        v("ColorPressed", ColorPressed);
    }

protected:
    void DoStateTransition(platform::SelectionState state, bool instant) override;
};

// Repeats while held: after 500 ms of the local clock, on every second frame that is more than
// 30 ms after the last one, with step sizes 2, 3, ... up to 12.
class RepeatTimerButton : public ButtonExpanded {
public:
    static constexpr std::int64_t HoldMs = 500;
    static constexpr std::int64_t StepMs = 30;
    static constexpr std::int32_t MaxIncrement = 12;

    // (amount, automatic)
    using TimerButtonClicked = std::function<void(std::int32_t, bool)>;
    TimerButtonClicked Clicked;

    void ResetState();
    // The local wall clock by default.
    void SetClock(const platform::Clock& clock) { _clock = &clock; }

    void OnPointerDown(platform::PointerEventData& eventData) override;
    void OnPointerUp(platform::PointerEventData& eventData) override;
    void OnUpdate(float dt) override;

private:
    std::int64_t NowMs() const;

    bool _isDown = false;
    std::int32_t _currentTick = 0;
    std::int32_t _incrementValue = 1;
    std::int64_t _start = 0;
    std::optional<std::int64_t> _lastChange;
    const platform::Clock* _clock = nullptr;
};

// Reports clicks made while it is not interactable (to explain why it is locked).
class InactiveClickButton : public ButtonExpanded {
public:
    platform::UiEvent<>& OnInactiveClick() { return onInactiveClick; }

    void OnPointerClick(platform::PointerEventData& eventData) override;

private:
    platform::UiEvent<> onInactiveClick;
};

} // namespace mirelon::ui
