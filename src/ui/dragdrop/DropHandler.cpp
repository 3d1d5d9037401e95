/*
 * Turns pointer events on a drop target into highlighting and a bubbled operation. Drop and enter
 * first ask whether the running drag offers something this target accepts, and do nothing
 * otherwise. An accepted drop sends the action's operation before the derived class's own hook
 * runs.
 */
#include "ui/dragdrop/DropHandler.h"

#include "input/dragdrop/DragDropManager.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/services/ServiceLocator.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "ui/dragdrop/DragDropBubblingAction.h"

namespace mirelon::ui::dragdrop {

void DropHandlerBase::Awake() {
    ShowHighlight(false);
}

void DropHandlerBase::ShowHighlight(bool show) {
    if (DragDropHighlighting != nullptr) {
        DragDropHighlighting->SetActive(show);
    }
}

// The manager is looked up on first need, in the locator and then in the scene, and kept once
// found. The returned pointer refers to _source, so it holds until the next call overwrites that.
const std::any* DropHandlerBase::AcceptedSource() {
    if (Manager == nullptr) {
        if (auto* locator = kernel::ServiceLocator::Instance()) {
            Manager = locator->GetService<input::DragDropManager>();
        }
    }
    if (Manager == nullptr) {
        Manager = Owner().Graph().FindComponent<input::DragDropManager>();
    }
    input::IDragObjectDataProvider* item = Manager != nullptr ? Manager->ItemBeingDragged() : nullptr;
    if (item == nullptr) {
        return nullptr;
    }
    // The source is read once per event: the provider builds it on each call.
    _source = item->DragSource();
    return _source.has_value() && Accepts(_source) ? &_source : nullptr;
}

void DropHandlerBase::OnDrop(platform::PointerEventData& eventData) {
    const std::any* source = AcceptedSource();
    if (source == nullptr) {
        return;
    }
    if (Action != nullptr && !Action->functionName.empty()) {
        Action->Invoke(Action->functionName, {*source});
    }
    InternalDrop(eventData);
}

void DropHandlerBase::OnPointerEnter(platform::PointerEventData& eventData) {
    if (AcceptedSource() == nullptr) {
        return;
    }
    ShowHighlight(true);
    InternalPointerEnter(eventData);
}

void DropHandlerBase::OnPointerExit(platform::PointerEventData& eventData) {
    // Leaving hides the highlight without asking about the drag, which may have ended meanwhile.
    ShowHighlight(false);
    InternalPointerExit(eventData);
}

} // namespace mirelon::ui::dragdrop
