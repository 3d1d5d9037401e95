#pragma once

#include "input/dragdrop/DragDropTypes.h"
#include "input/modes/IInputMode.h"
#include "input/modes/ParkPointerSeams.h"
#include "kernel/messages/MessageSender.h"
#include "platform/loop/Routine.h"
#include "platform/scene/SceneRef.h"
#include "platform/scene/Vector3.h"

#include <any>
#include <optional>

namespace mirelon::kernel {
class IMessageBus;
}
namespace mirelon::platform {
class Canvas;
class Image;
class PointerEventData;
} // namespace mirelon::platform

namespace mirelon::input {

class DragDropControl;
class DragDropManager;

// What every drag mode of one manager shares: there is only ever one drag.
struct DragDropState {
    std::any draggedObject;
    kernel::IMessageBus* messageBus = nullptr;
    // A drag mode is live.
    bool running = false;
};

// The base of the drag modes: every cell is a hot zone, so a press never scrolls the camera while
// dragging.
class DragDropInputMode : public IInputMode, public IDragDropInputMode {
public:
    explicit DragDropInputMode(DragDropControl& control);

    DragDropControl& Control;

    const std::any& DraggedObject() const;
    bool Running() const;

    void OnEntitySelected(world::GameEntity*) override {}
    void OnEntityHeldDown(world::GameEntity*) override {}
    bool IsHotZone(Cell) override { return true; }
    bool ShouldScrollAtBorder() const;
    void HighlightObjects();
    // Every highlight arrow disappears.
    void ClearArrows();

    virtual void OnDrag(platform::PointerEventData& eventData) = 0;
    virtual void OnEndDrag(platform::PointerEventData& eventData) = 0;

protected:
    DragDropManager* _manager = nullptr;
    DragDropState* _state = nullptr;
    kernel::MessageSender _sender{this};
};

// Follows the finger with the cursor and reports what lies under it to the park's drop handlers.
class DragDropDragMode : public DragDropInputMode {
public:
    DragDropDragMode(DragDropControl& control, DragDropManager& manager, kernel::IMessageBus* messageBus,
                     const std::any& draggedObject, platform::Image& cursor);

    std::optional<Cell> CurrentCell;
    // The layers the world ray tests (-1: every layer).
    int LayerMask = -1;

    void Start() override;
    void OnClicked(Cell) override {}
    void SetCurrentCell(std::optional<Cell> cell) override { CurrentCell = cell; }
    void SetDown(bool down, Cell cell, bool scrolling, bool colliderHit) override;
    void OnDrag(platform::PointerEventData& eventData) override;
    void OnEndDrag(platform::PointerEventData& eventData) override;
    void CommitInternal() override;
    void CancelInternal() override;
    virtual void ResetDrag() {}

    // After delay seconds, ResetDrag.
    void CheckDragDelayed(float delay);

protected:
    void MoveCursor(platform::Vector2 screen);
    platform::Vector2 PointerPosition() const;
    void SetCursorRaycastTarget(bool target);
    void PlaySound(const char* name) const;
    platform::Image* Cursor() const { return _cursor.Get(); }

    platform::SceneRef<platform::Image> _cursor;
    platform::Canvas* _canvas = nullptr;
    platform::RoutineHandle _dragCheckerCoroutine;

private:
    platform::Routine DelayedCheck(float delay);
};

// Dragging a pin of the park (money, XP, waste, watering, care, event decoration).
class PinDragInputMode : public DragDropDragMode, public IPinDragInputMode {
public:
    using DragDropDragMode::DragDropDragMode;

    void Start() override;
    void OnEndDrag(platform::PointerEventData& eventData) override;
    void SetDown(bool down, Cell cell, bool scrolling, bool colliderHit) override;
    void CommitInternal() override;
    void CancelInternal() override;
};

// Dragging a product card (or a breeding animal): over the park it turns into the placement.
class DragProductInputMode : public DragDropDragMode {
public:
    using DragDropDragMode::DragDropDragMode;

    void Start() override;
    void OnDrag(platform::PointerEventData& eventData) override;
    void CommitInternal() override;
    void CancelInternal() override;
};

} // namespace mirelon::input
