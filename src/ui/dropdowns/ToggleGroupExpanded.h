#pragma once

#include "platform/core/Event.h"
#include "platform/loop/Routine.h"
#include "platform/ui/Selectables.h"

namespace mirelon::platform {
class SceneObject;
}

namespace mirelon::ui {

// A toggle group that can pick a toggle when it becomes active, run the active toggle's handlers
// again, and bind or unbind every toggle below it at once.
class ToggleGroupExpanded : public platform::ToggleGroup {
public:
    using ToggleValueChanged = platform::Event<platform::Toggle&, platform::SceneObject*>;

    ToggleValueChanged& OnToggleValueChanged() { return _onToggleValueChanged; }
    platform::Toggle* ActiveToggle() const { return GetFirstActiveToggle(); }
    void ToggleEventTriggered(platform::Toggle& toggle, platform::SceneObject* payload);
    // Every toggle below the group, inactive ones included.
    void BindChildren();
    void UnbindChildren();
    // Submits the active toggle again, so that its value handlers run again.
    void RefreshToggle();

    void OnEnable() override;

    platform::Toggle* AutoSelection = nullptr;
    bool RefreshOnActivation = false;
    bool KeepSelectionOnDeactivation = false;

    template <class V> void Visit(V& v) {
        platform::ToggleGroup::Visit(v);
        v("AutoSelection", AutoSelection);
        v("RefreshOnActivation", RefreshOnActivation);
        v("KeepSelectionOnDeactivation", KeepSelectionOnDeactivation);
    }

private:
    platform::Routine SelectOnActivation();

    ToggleValueChanged _onToggleValueChanged;
};

} // namespace mirelon::ui
