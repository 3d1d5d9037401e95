/*
 * Starts a drag by creating a cursor from a template and a mode from the control, forwards pointer
 * events to both the park pointer and that mode, and takes everything down again. A non-null
 * _currentInputMode is what marks a drag as in progress and blocks a second one. Services come
 * from the locator in Awake or from Connect, and the input manager is the one a drag cannot start
 * without.
 */
#include "input/dragdrop/DragDropManager.h"

#include "input/dragdrop/DragDropControl.h"
#include "input/dragdrop/DragDropCursor.h"
#include "input/modes/InputManager.h"
#include "input/modes/ParkInputComponent.h"
#include "kernel/messages/GameStateMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/services/ServiceLocator.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "server/seams/ISoundManager.h"
#include "world/seams/IParkInstanceView.h"

namespace mirelon::input {

DragDropManager::~DragDropManager() {
    // The switchboard must never call a drag mode that has gone.
    if (_currentInputMode != nullptr && _services.Input != nullptr) {
        _services.Input->ForgetInputMode(*_currentInputMode);
    }
}

void DragDropManager::Awake() {
    auto* locator = kernel::ServiceLocator::Instance();
    if (locator == nullptr) {
        return;
    }
    _services.Bus = locator->GetService<kernel::IMessageBus>();
    // Null if the registered service is not an InputManager; DoDragDrop then logs an error and
    // refuses to start.
    _services.Input = dynamic_cast<InputManager*>(locator->GetService<kernel::IInputManager>());
    _services.Sound = locator->GetService<server::ISoundManager>();
    _services.Instances = locator->GetService<world::IParkInstanceView>();
    locator->RegisterInstance<DragDropManager>(std::nullopt, this);
    _registered = true;
    Subscribe();
}

void DragDropManager::OnDestroy() {
    auto* locator = kernel::ServiceLocator::Instance();
    // Clears the entry only while it still names this manager, so one registered later is not
    // removed.
    if (_registered && locator != nullptr && locator->GetService<DragDropManager>() == this) {
        locator->RegisterInstance<DragDropManager>(std::nullopt, nullptr);
    }
}

void DragDropManager::Connect(DragDropServices services) {
    _services = services;
    Subscribe();
}

void DragDropManager::Subscribe() {
    // The old token is dropped first, so reconnecting without a bus leaves no subscription held.
    _gameResumed = {};
    if (_services.Bus != nullptr) {
        _gameResumed = _services.Bus->Subscribe<kernel::GameResumedMessage>(
            [this](const kernel::GameResumedMessage&) { ResetCursor(); });
    }
}

void DragDropManager::DoDragDrop(IDragObjectDataProvider& data) {
    std::any source = data.DragSource();
    // Checked before _itemBeingDragged is written, so a request made during a drag cannot replace
    // the running drag's provider. The pointer is not owned: the provider must outlive the drag.
    if (!source.has_value() || _currentInputMode != nullptr) {
        return;
    }
    _itemBeingDragged = &data;
    DoDragDrop(std::move(source), data.Sprite(), data.DragControl(), data.CursorType());
    if (_currentInputMode == nullptr) {
        _itemBeingDragged = nullptr; // the drag did not start
    }
}

void DragDropManager::DoDragDrop(std::any draggedObject, const std::string& sprite, DragDropControl* control,
                                 DragCursorType cursorType) {
    if (_currentInputMode != nullptr) {
        return;
    }
    if (_services.Input == nullptr) {
        platform::EngineLog::Error("DragDropManager: no input manager, the drag does not start");
        return;
    }
    const std::string cursorName = DragCursorTemplate(cursorType);
    platform::SceneObject* cursorObject = Owner().Graph().Instantiate(cursorName, &Owner());
    DragDropCursor* cursor = cursorObject != nullptr ? cursorObject->GetComponent<DragDropCursor>() : nullptr;
    if (cursor == nullptr || cursor->DragDropIcon == nullptr) {
        platform::EngineLog::Error("DragDropManager: the cursor " + cursorName +
                                   " is missing or has no icon");
        // An instance without a usable cursor is destroyed here, since _cursor does not refer to
        // it yet and ResetCursor would not find it.
        if (cursorObject != nullptr) {
            Owner().Graph().Destroy(*cursorObject);
        }
        return;
    }
    _cursor = platform::RefTo(*cursor);
    cursor->Manager = this;
    cursor->DragDropIcon->SetSprite(sprite);

    // Must precede the new _plainControl: the ended mode holds a reference to its control, which
    // may be the one about to be replaced. A control passed in by the caller is not owned and must
    // outlive the mode.
    _endedInputMode.reset();
    if (control == nullptr) {
        _plainControl = std::make_unique<DragDropControl>(draggedObject);
        control = _plainControl.get();
    }
    // Remembered before the drag mode starts, so that CancelInput can restore it.
    _defaultInputMode = &_services.Input->DefaultInputMode();
    _currentInputMode = control->CreateInputMode(*this, _services.Bus, draggedObject, *cursor->DragDropIcon);
    _services.Input->StartInputMode(*_currentInputMode);
}

void DragDropManager::OnDrag(platform::PointerEventData& eventData) {
    if (ParkInputComponent* park = ParkPointer()) {
        park->OnDrag(eventData);
    }
    // Tested after the park call, so a drag that ended there gets no further event.
    if (_currentInputMode != nullptr) {
        _currentInputMode->OnDrag(eventData);
    }
}

void DragDropManager::OnEndDrag(platform::PointerEventData& eventData) {
    if (ParkInputComponent* park = ParkPointer()) {
        park->OnEndDrag(eventData);
    }
    if (_currentInputMode != nullptr) {
        _currentInputMode->OnEndDrag(eventData);
    }
}

// Removes the cursor only; the mode and the provider stay until CancelInput.
void DragDropManager::ResetCursor() {
    if (DragDropCursor* cursor = _cursor.Get()) {
        Owner().Graph().Destroy(cursor->Owner());
    }
    _cursor = {};
}

void DragDropManager::CancelInput() {
    if (_services.Input != nullptr && _defaultInputMode != nullptr) {
        _services.Input->SetDefaultInputMode(*_defaultInputMode);
    }
    _itemBeingDragged = nullptr;
    // May run more than once per drag. Without this test a second call would move null into
    // _endedInputMode and delete the mode whose method is still running.
    if (_currentInputMode != nullptr) {
        _endedInputMode = std::move(_currentInputMode);
    }
}

void DragDropManager::RegisterCursor(DragDropCursor& cursor) {
    // Replaces the reference without destroying the cursor it named before.
    _cursor = platform::RefTo(cursor);
}

void DragDropManager::Cursor(DragDropCursor* cursor) {
    _cursor = cursor != nullptr ? platform::RefTo(*cursor) : platform::SceneRef<DragDropCursor>{};
}

ParkInputComponent* DragDropManager::ParkPointer() const {
    return ParkInputComponent::Instance(Owner().Graph());
}

} // namespace mirelon::input
