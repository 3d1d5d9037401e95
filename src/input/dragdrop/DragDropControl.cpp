/*
 * Connects a drag control to its surroundings: the cursor template to load, the input mode that
 * runs the drag and the entities that would accept the dragged object. The product control differs
 * here only in the mode it creates.
 */
#include "input/dragdrop/DragDropControl.h"

#include "input/dragdrop/DragDropInputModes.h"
#include "input/dragdrop/DragDropManager.h"
#include "world/entities/GameEntity.h"
#include "world/entities/IEntityManager.h"

namespace mirelon::input {

std::string DragCursorTemplate(DragCursorType type) {
    for (const auto& member : platform::json::EnumNames<DragCursorType>::Members) {
        if (member.value == type) {
            return "Prefabs/UI/DragDropCursors/" + std::string(member.name);
        }
    }
    // A value without a name falls back to its number, so 42 would give a path ending in "/42".
    return "Prefabs/UI/DragDropCursors/" + std::to_string(static_cast<std::int32_t>(type));
}

std::unique_ptr<DragDropInputMode> DragDropControl::CreateInputMode(DragDropManager& manager,
                                                                    kernel::IMessageBus* messageBus,
                                                                    const std::any& draggedObject,
                                                                    platform::Image& icon) {
    // The mode receives this control by reference along with the caller's arguments.
    return std::make_unique<DragDropDragMode>(*this, manager, messageBus, draggedObject, icon);
}

std::vector<world::GameEntity*> DragDropControl::HighlightObjects(world::IEntityManager* entities) {
    std::vector<world::GameEntity*> accepting;
    if (entities == nullptr) {
        return accepting;
    }
    for (const world::GameEntityPtr& entity : entities->GetEntitiesOfRendererLayer("GameObject")) {
        // Null entities and those without a drop target module are skipped.
        auto* target = entity != nullptr ? entity->GetModule<IDragTargetEntityModule>() : nullptr;
        // The target decides, based on the object this control currently holds, so the result can
        // differ from drag to drag.
        if (target != nullptr && target->MayDrop(_draggedObject)) {
            // The list holds plain pointers and keeps no entity alive.
            accepting.push_back(entity.get());
        }
    }
    return accepting;
}

std::unique_ptr<DragDropInputMode> DragProductControl::CreateInputMode(DragDropManager& manager,
                                                                       kernel::IMessageBus* messageBus,
                                                                       const std::any& draggedObject,
                                                                       platform::Image& icon) {
    return std::make_unique<DragProductInputMode>(*this, manager, messageBus, draggedObject, icon);
}

} // namespace mirelon::input
