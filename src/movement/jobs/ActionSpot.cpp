/*
 * Derives a spot's cell and position anew on each call, so both follow the owner's current cell.
 */
#include "movement/jobs/ActionSpot.h"

#include "world/entities/GameEntity.h"
#include "world/entities/ISpatialModule.h"

namespace mirelon::movement {

world::Vector3 ActionSpot::Position() const {
    const world::Cell cell = Cell();
    // Cell (3, 5) gives (3.5, 0, 5.5); the grid's Y goes into the third coordinate.
    return {static_cast<float>(cell.X()) + 0.5f, 0.0f, static_cast<float>(cell.Y()) + 0.5f};
}

world::Cell ActionSpot::Cell() const {
    if (!_cell || _owner == nullptr || _owner->Spatial() == nullptr) {
        return world::Cell::GetCell(0, 0);
    }
    return _owner->Spatial()->GetCell().Translated(*_cell);
}

} // namespace mirelon::movement
