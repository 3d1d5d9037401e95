/*
 * Takes the snapshot of occupied cells that a rotation message carries.
 */
#include "world/entities/EntityMessages.h"

#include "world/entities/GameEntity.h"
#include "world/entities/ISpatialModule.h"

namespace mirelon::world {

EntityRotatedMessage::EntityRotatedMessage(kernel::SenderRef sender, GameEntityPtr entity)
    : EntityMessage(std::move(sender), std::move(entity)) {
    // Reads Entity() because the parameter has been moved from. Without an entity or spatial
    // module the list stays empty.
    if (const auto& e = Entity(); e && e->Spatial() != nullptr) {
        const CellSet& cells = e->Spatial()->OccupiedCells();
        _oldOccupiedCells.assign(cells.begin(), cells.end());
    }
}

} // namespace mirelon::world
