#pragma once

#include "platform/scene/Component.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiEvent.h"
#include "platform/ui/UiTypes.h"

#include <cstddef>
#include <string>
#include <vector>

namespace mirelon::platform {

class Graphic;
class Image;
class ToggleGroup;

enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };
enum class SelectableTransition { None, ColorTint, SpriteSwap, Animation };
enum class NavigationMode { None, Horizontal, Vertical, Automatic, Explicit };

struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;

    template <class V> void Visit(V& v) {
        v("normalColor", normalColor);
        v("highlightedColor", highlightedColor);
        v("pressedColor", pressedColor);
        v("selectedColor", selectedColor);
        v("disabledColor", disabledColor);
        v("colorMultiplier", colorMultiplier);
        v("fadeDuration", fadeDuration);
    }
};

struct SpriteState {
    std::string highlightedSprite;
    std::string pressedSprite;
    std::string selectedSprite;
    std::string disabledSprite;

    template <class V> void Visit(V& v) {
        v("highlightedSprite", highlightedSprite);
        v("pressedSprite", pressedSprite);
        v("selectedSprite", selectedSprite);
        v("disabledSprite", disabledSprite);
    }
};

struct AnimationTriggers {
    std::string normalTrigger = "Normal";
    std::string highlightedTrigger = "Highlighted";
    std::string pressedTrigger = "Pressed";
    std::string selectedTrigger = "Selected";
    std::string disabledTrigger = "Disabled";

    template <class V> void Visit(V& v) {
        v("normalTrigger", normalTrigger);
        v("highlightedTrigger", highlightedTrigger);
        v("pressedTrigger", pressedTrigger);
        v("selectedTrigger", selectedTrigger);
        v("disabledTrigger", disabledTrigger);
    }
};

// The base of every control: interactable flag, the five selection states and the transition
// that shows them. DoStateTransition is the overridable step that every state change goes through.
class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler,
                   public IMoveHandler {
public:
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable);
    // Interactable, and no canvas group above forbids it.
    bool IsInteractable() const;

    SelectableTransition Transition() const { return _transition; }
    const ColorBlock& Colors() const { return _colors; }
    void SetColors(const ColorBlock& colors);
    const SpriteState& Sprites() const { return _spriteState; }
    void SetSpriteState(const SpriteState& sprites) { _spriteState = sprites; }
    const AnimationTriggers& Triggers() const { return _animationTriggers; }
    Graphic* TargetGraphic() const { return _targetGraphic; }
    void SetTargetGraphic(Graphic* graphic) { _targetGraphic = graphic; }
    // The target graphic as an image, or null.
    Image* TargetImage() const;

    NavigationMode Navigation() const { return _navigationMode; }
    void SetNavigation(NavigationMode mode) { _navigationMode = mode; }
    void SetExplicitNavigation(Selectable* up, Selectable* down, Selectable* left, Selectable* right);
    // The neighbour a move selects: the explicit link; with automatic navigation (left and right
    // for Horizontal, up and down for Vertical, all four for Automatic) the active, interactable,
    // navigable selectable whose centre lies most nearly in that direction from this one's edge
    // (the greatest cosine over distance); null when none.
    Selectable* FindSelectableOnUp() const;
    Selectable* FindSelectableOnDown() const;
    Selectable* FindSelectableOnLeft() const;
    Selectable* FindSelectableOnRight() const;

    SelectionState CurrentSelectionState() const;
    // Makes this the event system's selected object.
    void Select();

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnSelect(PointerEventData& eventData) override;
    void OnDeselect(PointerEventData& eventData) override;
    // Selects the neighbour in the move's direction, if there is one.
    void OnMove(AxisEventData& eventData) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    template <class V> void Visit(V& v) {
        v("interactable", _interactable);
        v("transition", _transition);
        v("colors", _colors);
        v("spriteState", _spriteState);
        v("animationTriggers", _animationTriggers);
        v("targetGraphic", _targetGraphic);
        v("navigation", _navigationMode);
        v("selectOnUp", _selectOnUp);
        v("selectOnDown", _selectOnDown);
        v("selectOnLeft", _selectOnLeft);
        v("selectOnRight", _selectOnRight);
    }

protected:
    // The automatic search in a direction of the object's own space.
    Selectable* FindSelectable(Vector2 localDirection) const;
    // Shows a state: colour tint, sprite swap or animator trigger, as the transition says.
    virtual void DoStateTransition(SelectionState state, bool instant);
    bool IsPressed() const { return _isPointerDown && _isPointerInside; }
    void EvaluateAndTransition(bool instant = false);

private:
    friend class UiSystem;
    static constexpr std::size_t NotListed = static_cast<std::size_t>(-1);

    bool _interactable = true;
    SelectableTransition _transition = SelectableTransition::ColorTint;
    ColorBlock _colors;
    SpriteState _spriteState;
    AnimationTriggers _animationTriggers;
    Graphic* _targetGraphic = nullptr;
    NavigationMode _navigationMode = NavigationMode::Automatic;
    Selectable* _selectOnUp = nullptr;
    Selectable* _selectOnDown = nullptr;
    Selectable* _selectOnLeft = nullptr;
    Selectable* _selectOnRight = nullptr;
    bool _isPointerInside = false;
    bool _isPointerDown = false;
    bool _hasSelection = false;
    // Where the UI system lists this selectable while it is enabled.
    std::size_t _listedAt = NotListed;
};

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    UiEvent<>& OnClick() { return _onClick; }

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(PointerEventData& eventData) override;

private:
    UiEvent<> _onClick;
};

class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    bool IsOn() const { return _isOn; }
    // Notifies the value listeners (and the group) when the value changes.
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }
    UiEvent<bool>& OnValueChanged() { return _onValueChanged; }
    ToggleGroup* Group() const { return _group; }
    void SetGroup(ToggleGroup* group);

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(PointerEventData& eventData) override;
    void OnEnable() override;
    void OnDisable() override;

    template <class V> void Visit(V& v) {
        Selectable::Visit(v);
        v("isOn", _isOn);
        v("group", _group);
        v("graphic", _graphic);
    }

protected:
    virtual void Set(bool on, bool sendCallback);
    void InternalToggle();

private:
    friend class ToggleGroup;
    void ShowCheck();

    bool _isOn = false;
    ToggleGroup* _group = nullptr;
    Graphic* _graphic = nullptr;
    bool _registered = false;
    UiEvent<bool> _onValueChanged;
};

// At most one toggle of the group is on; without AllowSwitchOff exactly one once any is.
class ToggleGroup : public Component {
public:
    bool AllowSwitchOff() const { return _allowSwitchOff; }
    void SetAllowSwitchOff(bool allow) { _allowSwitchOff = allow; }

    virtual void RegisterToggle(Toggle& toggle);
    virtual void UnregisterToggle(Toggle& toggle);
    // Turns every other toggle off.
    virtual void NotifyToggleOn(Toggle& toggle, bool sendCallback = true);
    void SetAllTogglesOff(bool sendCallback = true);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    Toggle* GetFirstActiveToggle() const;
    const std::vector<Toggle*>& Toggles() const { return _toggles; }

    void OnStart() override;

    template <class V> void Visit(V& v) { v("allowSwitchOff", _allowSwitchOff); }

private:
    bool _allowSwitchOff = false;
    std::vector<Toggle*> _toggles;
};

} // namespace mirelon::platform
