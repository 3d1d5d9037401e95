/*
 * Drives the state of interactive controls from pointer, selection and navigation events. Event
 * handlers update a few flags, CurrentSelectionState ranks them into one state, and
 * DoStateTransition shows it as a tint, sprite or animation trigger. Enabled controls are listed
 * with the UI system, which is where directional navigation looks for neighbours. Toggles add an
 * on/off value and register with a group while enabled; the group turns the others off when one
 * goes on.
 */
#include "platform/ui/Selectables.h"

#include "platform/anim/Animator.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Layout.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>

namespace mirelon::platform {
namespace {

// Scales all four channels, alpha included, and caps each at 1: with m = 1.5, 0.5 becomes 0.75 and
// 0.8 becomes 1 rather than 1.2.
Color Multiply(Color c, float m) {
    return {std::min(1.0f, c.r * m), std::min(1.0f, c.g * m), std::min(1.0f, c.b * m),
            std::min(1.0f, c.a * m)};
}

} // namespace

void Selectable::SetInteractable(bool interactable) {
    if (_interactable == interactable) {
        return;
    }
    _interactable = interactable;
    if (!interactable) {
        // Drops a press still being held, so it does not carry over if the control becomes
        // interactable again before the button is released.
        _isPointerDown = false;
    }
    EvaluateAndTransition();
}

bool Selectable::IsInteractable() const {
    return _interactable && CanvasGroup::InteractableAt(Owner());
}

void Selectable::SetColors(const ColorBlock& colors) {
    _colors = colors;
    EvaluateAndTransition(true);
}

Image* Selectable::TargetImage() const {
    // Null when there is no target graphic or it is not an Image.
    return dynamic_cast<Image*>(_targetGraphic);
}

void Selectable::SetExplicitNavigation(Selectable* up, Selectable* down, Selectable* left,
                                       Selectable* right) {
    _navigationMode = NavigationMode::Explicit;
    _selectOnUp = up;
    _selectOnDown = down;
    _selectOnLeft = left;
    _selectOnRight = right;
}

Selectable* Selectable::FindSelectableOnUp() const {
    // An explicit link is returned as set, even when null; there is no fallback to the spatial
    // search. The other three directions follow the same rule.
    if (_navigationMode == NavigationMode::Explicit) {
        return _selectOnUp;
    }
    const bool vertical =
        _navigationMode == NavigationMode::Vertical || _navigationMode == NavigationMode::Automatic;
    return vertical ? FindSelectable({0, 1}) : nullptr;
}
Selectable* Selectable::FindSelectableOnDown() const {
    if (_navigationMode == NavigationMode::Explicit) {
        return _selectOnDown;
    }
    const bool vertical =
        _navigationMode == NavigationMode::Vertical || _navigationMode == NavigationMode::Automatic;
    return vertical ? FindSelectable({0, -1}) : nullptr;
}
Selectable* Selectable::FindSelectableOnLeft() const {
    if (_navigationMode == NavigationMode::Explicit) {
        return _selectOnLeft;
    }
    const bool horizontal =
        _navigationMode == NavigationMode::Horizontal || _navigationMode == NavigationMode::Automatic;
    return horizontal ? FindSelectable({-1, 0}) : nullptr;
}
Selectable* Selectable::FindSelectableOnRight() const {
    if (_navigationMode == NavigationMode::Explicit) {
        return _selectOnRight;
    }
    const bool horizontal =
        _navigationMode == NavigationMode::Horizontal || _navigationMode == NavigationMode::Automatic;
    return horizontal ? FindSelectable({1, 0}) : nullptr;
}

namespace {

// The centre of an object's rectangle in the world, or its position without one.
Vector3 WorldCentre(const SceneObject& object) {
    if (const auto* rect = object.GetComponent<RectTransform>()) {
        // An object's position is its pivot, not its middle: a rectangle 200 wide with its pivot
        // on the left edge has its centre 100 to the right of it.
        const Vector2 centre = rect->GetRect().Center();
        return object.TransformPoint({centre.x, centre.y, 0});
    }
    return object.Position();
}

} // namespace

// Scans the listed selectables for the best one in a direction, given in this object's own space
// so that a rotated control navigates along its own axes. Returns null when nothing usable lies
// ahead.
Selectable* Selectable::FindSelectable(Vector2 localDirection) const {
    const SceneObject& self = Owner();
    const Vector3 direction3 = self.Rotation() * Vector3{localDirection.x, localDirection.y, 0};
    const Vector2 direction{direction3.x, direction3.y};
    // Measured from the middle of the edge facing the direction, so a neighbour overlapping this
    // one's centre line is still found on the right side.
    Vector3 from = WorldCentre(self);
    if (const auto* rect = self.GetComponent<RectTransform>()) {
        const UiRect r = rect->GetRect();
        const Vector2 edge = r.Center() + Vector2::Scale(localDirection, {r.width / 2.0f, r.height / 2.0f});
        from = self.TransformPoint({edge.x, edge.y, 0});
    }
    Selectable* best = nullptr;
    float bestScore = 0.0f;
    for (Selectable* other : self.Graph().Extension<UiSystem>().Selectables()) {
        if (other == this || !other->IsActiveAndEnabled() || !other->IsInteractable() ||
            other->_navigationMode == NavigationMode::None) {
            continue;
        }
        const Vector3 to = WorldCentre(other->Owner()) - from;
        // Projection onto the direction: zero or less means beside or behind. Skipping those also
        // keeps the division below from seeing a zero distance.
        const float along = direction.x * to.x + direction.y * to.y;
        if (along <= 0.0f) {
            continue;
        }
        // Cosine of the angle divided by the distance, so near and well-aligned candidates win.
        // Going up, a control at (0, 100) scores 100 / 10000 = 0.01, and one at (100, 100) scores
        // 100 / 20000 = 0.005. On a tie the one listed first stays.
        const float score = along / (to.x * to.x + to.y * to.y);
        if (score > bestScore) {
            bestScore = score;
            best = other;
        }
    }
    return best;
}

void Selectable::OnMove(AxisEventData& eventData) {
    Selectable* next = nullptr;
    switch (eventData.moveDir) {
    case MoveDirection::Left:
        next = FindSelectableOnLeft();
        break;
    case MoveDirection::Right:
        next = FindSelectableOnRight();
        break;
    case MoveDirection::Up:
        next = FindSelectableOnUp();
        break;
    case MoveDirection::Down:
        next = FindSelectableOnDown();
        break;
    case MoveDirection::None:
        break;
    }
    // Explicit links skip the search's filters, so a linked control may be inactive. With no
    // usable neighbour the selection stays where it is.
    if (next && next->IsActiveAndEnabled()) {
        next->Select();
    }
}

// The order of the checks is the priority. A control that is pressed, selected and hovered at once
// shows Pressed, then Selected after release, and Highlighted only once it loses the selection
// while the pointer is still inside.
SelectionState Selectable::CurrentSelectionState() const {
    if (!IsInteractable()) {
        return SelectionState::Disabled;
    }
    if (IsPressed()) {
        return SelectionState::Pressed;
    }
    if (_hasSelection) {
        return SelectionState::Selected;
    }
    if (_isPointerInside) {
        return SelectionState::Highlighted;
    }
    return SelectionState::Normal;
}

// Asks the event system to move the selection instead of setting _hasSelection, which changes in
// OnSelect, OnDeselect and OnDisable. Does nothing without an event system.
void Selectable::Select() {
    if (EventSystem* system = EventSystem::Current(Owner())) {
        system->SetSelectedGameObject(&Owner());
    }
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left || !IsInteractable()) {
        return;
    }
    Select();
    _isPointerDown = true;
    EvaluateAndTransition();
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
    // Interactability is not checked here, unlike on press, so the flag is cleared even if the
    // control was disabled while held.
    if (eventData.button != InputButton::Left) {
        return;
    }
    _isPointerDown = false;
    EvaluateAndTransition();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    // Recorded even while not interactable, so the right state shows as soon as the control
    // becomes interactable.
    _isPointerInside = true;
    EvaluateAndTransition();
}

void Selectable::OnPointerExit(PointerEventData&) {
    _isPointerInside = false;
    EvaluateAndTransition();
}

void Selectable::OnSelect(PointerEventData&) {
    _hasSelection = true;
    EvaluateAndTransition();
}

void Selectable::OnDeselect(PointerEventData&) {
    _hasSelection = false;
    EvaluateAndTransition();
}

void Selectable::Awake() {
    // A graphic that is already assigned is kept; the object's own is the fallback.
    if (!_targetGraphic) {
        _targetGraphic = Owner().GetComponent<Graphic>();
    }
}

void Selectable::OnEnable() {
    Owner().Graph().Extension<UiSystem>().ListSelectable(*this);
    EvaluateAndTransition(true);
}

void Selectable::OnDisable() {
    Owner().Graph().Extension<UiSystem>().UnlistSelectable(*this);
    // Exit, release or deselect events may not arrive while disabled, so stale flags would
    // otherwise show after the next enable.
    _isPointerInside = false;
    _isPointerDown = false;
    _hasSelection = false;
    // Called directly because EvaluateAndTransition skips a component that is not active and
    // enabled.
    DoStateTransition(SelectionState::Normal, true);
}

void Selectable::EvaluateAndTransition(bool instant) {
    if (IsActiveAndEnabled()) {
        DoStateTransition(CurrentSelectionState(), instant);
    }
}

// Shows a state in the way the transition mode selects. The tables are indexed by the state's
// numeric value, so their order must match SelectionState. Only the colour tint uses instant; a
// missing graphic, image or animator means nothing happens.
void Selectable::DoStateTransition(SelectionState state, bool instant) {
    switch (_transition) {
    case SelectableTransition::None:
        return;
    case SelectableTransition::ColorTint: {
        if (!_targetGraphic) {
            return;
        }
        const Color colors[] = {_colors.normalColor, _colors.highlightedColor, _colors.pressedColor,
                                _colors.selectedColor, _colors.disabledColor};
        _targetGraphic->CrossFadeColor(Multiply(colors[static_cast<int>(state)], _colors.colorMultiplier),
                                       instant ? 0.0f : _colors.fadeDuration);
        return;
    }
    case SelectableTransition::SpriteSwap: {
        Image* image = TargetImage();
        if (!image) {
            return;
        }
        const std::string sprites[] = {{},
                                       _spriteState.highlightedSprite,
                                       _spriteState.pressedSprite,
                                       _spriteState.selectedSprite,
                                       _spriteState.disabledSprite};
        image->SetOverrideSprite(sprites[static_cast<int>(state)]);
        return;
    }
    case SelectableTransition::Animation: {
        auto* animator = Owner().GetComponent<Animator>();
        if (!animator) {
            return;
        }
        const std::string* triggers[] = {
            &_animationTriggers.normalTrigger, &_animationTriggers.highlightedTrigger,
            &_animationTriggers.pressedTrigger, &_animationTriggers.selectedTrigger,
            &_animationTriggers.disabledTrigger};
        // Clears triggers left unconsumed by earlier states, which could otherwise fire later and
        // pull the animator into an outdated state.
        for (const std::string* trigger : triggers) {
            animator->ResetTrigger(*trigger);
        }
        animator->SetTrigger(*triggers[static_cast<int>(state)]);
        return;
    }
    }
}

void Button::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left || !IsActiveAndEnabled() || !IsInteractable()) {
        return;
    }
    _onClick.Invoke();
}

void Button::OnSubmit(PointerEventData&) {
    if (!IsActiveAndEnabled() || !IsInteractable()) {
        return;
    }
    _onClick.Invoke();
    // Shows the press without setting _isPointerDown, so the next evaluation picks the state from
    // the real flags again.
    DoStateTransition(SelectionState::Pressed, false);
}

void Toggle::SetGroup(ToggleGroup* group) {
    // Leaves the old group before the pointer is replaced. An inactive toggle stays unregistered
    // in the new group until OnEnable; an active one that is on turns the new group's other
    // toggles off.
    if (_group && _registered) {
        _group->UnregisterToggle(*this);
        _registered = false;
    }
    _group = group;
    if (_group && IsActiveAndEnabled()) {
        _group->RegisterToggle(*this);
        _registered = true;
        if (_isOn) {
            _group->NotifyToggleOn(*this);
        }
    }
}

void Toggle::ShowCheck() {
    if (_graphic) {
        Color c = _graphic->GetColor();
        // Only alpha changes, so the check mark keeps its colour while hidden.
        c.a = _isOn ? 1.0f : 0.0f;
        _graphic->SetColor(c);
    }
}

void Toggle::Set(bool on, bool sendCallback) {
    if (_isOn == on) {
        return;
    }
    // Stored before the group is asked, so AnyTogglesOn already sees the new value.
    _isOn = on;
    if (_group && _group->IsActiveAndEnabled() && IsActiveAndEnabled()) {
        // Switching off the last toggle that is on is undone when the group forbids it: _isOn goes
        // false, AnyTogglesOn finds none, and it returns to true. The callback below then reports
        // true.
        if (_isOn || (!_group->AnyTogglesOn() && !_group->AllowSwitchOff())) {
            _isOn = true;
            _group->NotifyToggleOn(*this, sendCallback);
        }
    }
    ShowCheck();
    if (sendCallback) {
        _onValueChanged.Invoke(_isOn);
    }
}

void Toggle::InternalToggle() {
    if (!IsActiveAndEnabled() || !IsInteractable()) {
        return;
    }
    SetIsOn(!_isOn);
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button == InputButton::Left) {
        InternalToggle();
    }
}

void Toggle::OnSubmit(PointerEventData&) {
    InternalToggle();
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    // _registered pairs each registration with one removal, as SetGroup may already have
    // registered this toggle.
    if (_group && !_registered) {
        _group->RegisterToggle(*this);
        _registered = true;
    }
    ShowCheck();
}

void Toggle::OnDisable() {
    if (_group && _registered) {
        _group->UnregisterToggle(*this);
        _registered = false;
    }
    Selectable::OnDisable();
}

void ToggleGroup::RegisterToggle(Toggle& toggle) {
    if (std::find(_toggles.begin(), _toggles.end(), &toggle) == _toggles.end()) {
        _toggles.push_back(&toggle);
    }
}

void ToggleGroup::UnregisterToggle(Toggle& toggle) {
    std::erase(_toggles, &toggle);
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool sendCallback) {
    // Iterates over a copy because a callback may enable, disable or regroup toggles, which
    // changes _toggles and would invalidate the iterators.
    for (Toggle* other : std::vector<Toggle*>(_toggles)) {
        if (other != &toggle && other->IsOn()) {
            // Written directly instead of through Set, which would consult the group again for
            // each toggle being turned off.
            other->_isOn = false;
            other->ShowCheck();
            if (sendCallback) {
                other->_onValueChanged.Invoke(false);
            }
        }
    }
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    const bool allow = _allowSwitchOff;
    // Lifted for the loop, since Set would otherwise turn the last toggle back on; the old setting
    // is restored afterwards.
    _allowSwitchOff = true;
    for (Toggle* toggle : std::vector<Toggle*>(_toggles)) {
        toggle->Set(false, sendCallback);
    }
    _allowSwitchOff = allow;
}

// Considers registered toggles only; a disabled toggle has left the list and does not count even
// if its value is on.
bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(_toggles.begin(), _toggles.end(), [](const Toggle* t) { return t->IsOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> on;
    std::copy_if(_toggles.begin(), _toggles.end(), std::back_inserter(on),
                 [](const Toggle* t) { return t->IsOn(); });
    return on;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
    auto it = std::find_if(_toggles.begin(), _toggles.end(), [](const Toggle* t) { return t->IsOn(); });
    return it == _toggles.end() ? nullptr : *it;
}

// The first toggle is the one registered earliest, which need not be the first in the hierarchy.
void ToggleGroup::OnStart() {
    // Without switch-off, a group that has toggles but none on turns its first one on.
    if (!_allowSwitchOff && !AnyTogglesOn() && !_toggles.empty()) {
        _toggles.front()->SetIsOn(true);
    }
}

} // namespace mirelon::platform
