/*
 * Enabling the group starts a routine that waits for the frame's end, then turns on AutoSelection
 * or, failing that, may submit the active toggle again.
 */
#include "ui/dropdowns/ToggleGroupExpanded.h"

#include "platform/scene/SceneObject.h"
#include "platform/ui/EventSystem.h"

namespace mirelon::ui {

void ToggleGroupExpanded::ToggleEventTriggered(platform::Toggle& toggle, platform::SceneObject* payload) {
    _onToggleValueChanged.Raise(toggle, payload);
}

void ToggleGroupExpanded::BindChildren() {
    for (platform::Toggle* toggle : Owner().GetComponentsInChildren<platform::Toggle>(true)) {
        toggle->SetGroup(this);
    }
}

void ToggleGroupExpanded::UnbindChildren() {
    for (platform::Toggle* toggle : Owner().GetComponentsInChildren<platform::Toggle>(true)) {
        toggle->SetGroup(nullptr);
    }
}

void ToggleGroupExpanded::RefreshToggle() {
    if (platform::Toggle* active = ActiveToggle()) {
        platform::PointerEventData submit;
        active->OnSubmit(submit);
    }
}

void ToggleGroupExpanded::OnEnable() {
    platform::ToggleGroup::OnEnable();
    StartRoutine(SelectOnActivation());
}

platform::Routine ToggleGroupExpanded::SelectOnActivation() {
    co_await platform::EndOfFrame();
    // An AutoSelection that is already active falls through to the refresh, so its handlers can
    // still run.
    if (AutoSelection != nullptr && AutoSelection != ActiveToggle()) {
        AutoSelection->SetIsOn(true);
    } else if (RefreshOnActivation) {
        RefreshToggle();
    }
    // With AutoSelection cleared, a later activation can only refresh unless it is set again, so
    // the toggle active by then is not overridden.
    if (KeepSelectionOnDeactivation) {
        AutoSelection = nullptr;
    }
}

} // namespace mirelon::ui
