#pragma once

#include "input/dragdrop/DragDropControl.h"
#include "input/dragdrop/DragDropInputModes.h"
#include "input/dragdrop/DragDropTypes.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneRef.h"

#include <any>
#include <memory>
#include <string>

namespace mirelon::kernel {
class IMessageBus;
}
namespace mirelon::server {
class ISoundManager;
}
namespace mirelon::world {
class IParkInstanceView;
}

namespace mirelon::input {

class DragDropControl;
class DragDropCursor;
class InputManager;
class ParkInputComponent;

struct DragDropServices {
    kernel::IMessageBus* Bus = nullptr;
    InputManager* Input = nullptr;
    server::ISoundManager* Sound = nullptr;
    world::IParkInstanceView* Instances = nullptr;
};

// One per scene: starts a drag with a cursor that follows the finger and a drag mode in the
// switchboard, and ends it. Only one drag runs at a time.
class DragDropManager : public platform::Component {
public:
    ~DragDropManager() override;

    // The running client takes its services from the locator; tests hand theirs in.
    void Connect(DragDropServices services);
    const DragDropServices& Services() const { return _services; }

    // The data provider of the running drag; none when the drag was started without one.
    IDragObjectDataProvider* ItemBeingDragged() const { return _itemBeingDragged; }

    void DoDragDrop(IDragObjectDataProvider& data);
    // A missing cursor template is a content error: the drag does not start.
    void DoDragDrop(std::any draggedObject, const std::string& sprite, DragDropControl* control,
                    DragCursorType cursorType);
    void OnBeginDrag(platform::PointerEventData&) {}
    void OnDrag(platform::PointerEventData& eventData);
    void OnEndDrag(platform::PointerEventData& eventData);
    // Destroys the cursor's object.
    void ResetCursor();
    // Gives the switchboard back the default mode remembered at the start and forgets the drag.
    void CancelInput();
    void RegisterCursor(DragDropCursor& cursor);

    InputManager* GetInputManager() const { return _services.Input; }
    DragDropCursor* Cursor() const { return _cursor.Get(); }
    void Cursor(DragDropCursor* cursor);
    DragDropState& State() { return _state; }
    ParkInputComponent* ParkPointer() const;

    void Awake() override;
    void OnDestroy() override;

private:
    void Subscribe();

    DragDropServices _services;
    IDragObjectDataProvider* _itemBeingDragged = nullptr;
    IInputMode* _defaultInputMode = nullptr;
    platform::SceneRef<DragDropCursor> _cursor;
    std::unique_ptr<DragDropInputMode> _currentInputMode;
    // A mode that has just ended stays alive until the next drag: it is still on the call stack.
    std::unique_ptr<DragDropInputMode> _endedInputMode;
    std::unique_ptr<DragDropControl> _plainControl;
    DragDropState _state;
    kernel::MessageSubscriptionToken _gameResumed;
    bool _registered = false;
};

} // namespace mirelon::input
