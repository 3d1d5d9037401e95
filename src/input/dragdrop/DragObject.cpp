#include "input/dragdrop/DragObject.h"

#include "input/dragdrop/DragDropManager.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/services/ServiceLocator.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"

#include <stdexcept>

namespace mirelon::input {

void DragObject::Resolve() {
    if (_manager == nullptr) {
        if (auto* locator = kernel::ServiceLocator::Instance()) {
            _manager = locator->GetService<DragDropManager>();
        }
    }
    if (_manager == nullptr) {
        _manager = Owner().Graph().FindComponent<DragDropManager>();
    }
    if (_data == nullptr) {
        _data = Owner().GetComponent<IDragObjectDataProvider>();
    }
}

void DragObject::OnStart() {
    Resolve();
    if (_data == nullptr) {
        throw std::logic_error("no IDragObjectDataProvider found on gameObject with DragObject component");
    }
}

void DragObject::OnBeginDrag(platform::PointerEventData& eventData) {
    Resolve();
    if (_data == nullptr || !_data->MayDrag()) {
        return;
    }
    BeginDrag(eventData);
}

void DragObject::BeginDrag(platform::PointerEventData& eventData) {
    Resolve();
    if (_manager == nullptr || _data == nullptr) {
        return;
    }
    _manager->DoDragDrop(*_data);
    InternalBeginDrag(eventData);
    _manager->OnDrag(eventData);
}

void DragObject::OnDrag(platform::PointerEventData& eventData) {
    if (_manager != nullptr) {
        _manager->OnDrag(eventData);
    }
    InternalDrag(eventData);
}

void DragObject::OnEndDrag(platform::PointerEventData& eventData) {
    if (_manager != nullptr) {
        _manager->OnEndDrag(eventData);
    }
    InternalEndDrag(eventData);
}

} // namespace mirelon::input
