#pragma once

#include "movement/Path.h"
#include "world/grid/Cell.h"
#include "world/grid/Vector3.h"

#include <cstdint>

namespace mirelon::movement {

// The cell under a world position, x and z truncated toward zero.
inline world::Cell CellUnder(world::Vector3 position) {
    return world::Cell::GetCell(static_cast<std::int64_t>(position.x), static_cast<std::int64_t>(position.z));
}

inline world::Vector3 CellCentre(world::Cell cell) {
    return {static_cast<float>(cell.X()) + 0.5f, 0.0f, static_cast<float>(cell.Y()) + 0.5f};
}

// A straight walk between two points.
inline Path StraightPath(world::Vector3 from, world::Vector3 to) {
    const world::Vector3 points[] = {from, to};
    return Path::Create(points);
}

// A straight walk from one cell's centre to another's.
inline Path StraightPath(world::Cell from, world::Cell to) {
    return StraightPath(CellCentre(from), CellCentre(to));
}

} // namespace mirelon::movement
