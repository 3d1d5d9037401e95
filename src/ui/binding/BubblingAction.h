#pragma once

#include "platform/json/EnumNames.h"
#include "platform/ui/EventSystem.h"
#include "ui/binding/Binder.h"

#include <cstdint>
#include <string>

namespace mirelon::platform {
class SceneObject;
class Selectable;
} // namespace mirelon::platform

namespace mirelon::ui {

// Sends its operation name up to the view models on every click (and from TriggerAction, which
// buttons and animation events call by name), with the payload object as the one parameter.
class BubblingAction : public Binder, public platform::IPointerClickHandler {
public:
    enum class Trigger : std::int32_t { OnClick = 0, Custom = 1 };

    void OnPointerClick(platform::PointerEventData& eventData) override;
    void TriggerAction() { Send(); }
    void Send();

    // Empty: the action sends nothing.
    std::string functionName;
    // Kept from the template; the action sends on every click whatever its value.
    Trigger trigger = Trigger::OnClick;
    bool BubbleIfNotInteractable = false;
    // None: the action's own object.
    platform::SceneObject* PayLoad = nullptr;

    template <class V> void Visit(V& v) {
        v("functionName", functionName);
        v("trigger", trigger);
        v("BubbleIfNotInteractable", BubbleIfNotInteractable);
        v("PayLoad", PayLoad);
    }

protected:
    void OnAwake() override;

private:
    platform::SceneRef<platform::Selectable> _selectableComp;
};

} // namespace mirelon::ui

namespace mirelon::platform::json {
template <> struct EnumNames<ui::BubblingAction::Trigger> {
    static constexpr EnumMember<ui::BubblingAction::Trigger> Members[] = {
        {ui::BubblingAction::Trigger::OnClick, "OnClick"}, {ui::BubblingAction::Trigger::Custom, "Custom"}};
};
} // namespace mirelon::platform::json
