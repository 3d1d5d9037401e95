/*
 * Sends a named operation with its own object as the parameter, unless the control beside it,
 * looked up once on waking, blocks it.
 */
#include "ui/dragdrop/DragDropBubblingAction.h"

#include "platform/scene/SceneObject.h"
#include "platform/ui/Selectables.h"

namespace mirelon::ui::dragdrop {

void BubblingAction::OnAwake() {
    if (auto* selectable = Owner().GetComponent<platform::Selectable>()) {
        _selectableComp = platform::RefTo(*selectable);
    }
    RegisterMethod("TriggerAction", [this](const platform::MethodArgument&) { TriggerAction(); });
}

void BubblingAction::Send() {
    if (functionName.empty()) {
        return;
    }
    // Without a control there is nothing to block the action, so it is sent.
    if (auto* selectable = _selectableComp.Get();
        selectable != nullptr && !BubbleIfNotInteractable && !selectable->Interactable()) {
        return;
    }
    Invoke(functionName, {&Owner()});
}

} // namespace mirelon::ui::dragdrop
