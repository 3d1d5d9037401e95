#pragma once

#include "platform/json/EnumNames.h"
#include "platform/scene/SceneRef.h"
#include "platform/ui/EventSystem.h"
#include "ui/binding/Binder.h"

#include <cstdint>
#include <string>

namespace mirelon::platform {
class Selectable;
}

namespace mirelon::ui::dragdrop {

// The drag-and-drop side's action: sends its operation name up to the view models with its own
// object as the one parameter, when a control or a drop target triggers it. A click sends nothing.
class BubblingAction : public Binder, public platform::IPointerClickHandler {
public:
    enum class Trigger : std::int32_t { OnClick = 0, Custom = 1 };

    // Clicks do not send, whatever the trigger says.
    void OnPointerClick(platform::PointerEventData&) override {}
    void TriggerAction() { Send(); }
    // Nothing when the name is empty, or when the control here is not interactable and the action
    // does not bubble past that.
    void Send();

    std::string functionName;
    Trigger trigger = Trigger::OnClick;
    bool BubbleIfNotInteractable = false;

    template <class V> void Visit(V& v) {
        v("functionName", functionName);
        v("trigger", trigger);
        v("BubbleIfNotInteractable", BubbleIfNotInteractable);
    }

protected:
    void OnAwake() override;

private:
    platform::SceneRef<platform::Selectable> _selectableComp;
};

} // namespace mirelon::ui::dragdrop

namespace mirelon::platform::json {
template <> struct EnumNames<ui::dragdrop::BubblingAction::Trigger> {
    static constexpr EnumMember<ui::dragdrop::BubblingAction::Trigger> Members[] = {
        {ui::dragdrop::BubblingAction::Trigger::OnClick, "OnClick"},
        {ui::dragdrop::BubblingAction::Trigger::Custom, "Custom"}};
};
} // namespace mirelon::platform::json
