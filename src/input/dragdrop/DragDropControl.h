#pragma once

#include <any>
#include <memory>
#include <vector>

namespace mirelon::kernel {
class IMessageBus;
}
namespace mirelon::platform {
class Image;
}
namespace mirelon::world {
class GameEntity;
class IEntityManager;
} // namespace mirelon::world

namespace mirelon::input {

class DragDropInputMode;
class DragDropManager;

// One kind of drag: it creates the drag's input mode. Features derive their own.
class DragDropControl {
public:
    explicit DragDropControl(std::any draggedObject) : _draggedObject(std::move(draggedObject)) {}
    virtual ~DragDropControl() = default;

    bool ShouldScrollAtBorder() const { return _shouldScrollAtBorder; }
    void ShouldScrollAtBorder(bool scroll) { _shouldScrollAtBorder = scroll; }
    const std::any& DraggedObject() const { return _draggedObject; }

    // The base follows the finger with a cursor (DragDropDragMode).
    virtual std::unique_ptr<DragDropInputMode> CreateInputMode(DragDropManager& manager,
                                                               kernel::IMessageBus* messageBus,
                                                               const std::any& draggedObject,
                                                               platform::Image& icon);
    // The entities of the current park drawn on the "GameObject" layer that accept the dragged
    // object. Nothing shows them yet.
    virtual std::vector<world::GameEntity*> HighlightObjects(world::IEntityManager* entities);

private:
    bool _shouldScrollAtBorder = true;
    std::any _draggedObject;
};

// Product-bar cards and breeding-window animals.
class DragProductControl : public DragDropControl {
public:
    using DragDropControl::DragDropControl;
    std::unique_ptr<DragDropInputMode> CreateInputMode(DragDropManager& manager,
                                                       kernel::IMessageBus* messageBus,
                                                       const std::any& draggedObject,
                                                       platform::Image& icon) override;
};

} // namespace mirelon::input
