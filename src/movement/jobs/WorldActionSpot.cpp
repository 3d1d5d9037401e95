/*
 * Tracks whether a spot is taken and translates between its scene object's position and a grid
 * cell, with world z as the cell's y.
 */
#include "movement/jobs/WorldActionSpot.h"

#include "platform/scene/SceneObject.h"

#include <cstdint>

namespace mirelon::movement {

void WorldActionSpot::Occupied(bool occupied) {
    // Repeating the current state changes nothing, so the occupying entity is cleared only on a
    // change from taken to free.
    if (occupied == _occupied) {
        return;
    }
    _occupied = occupied;
    if (!occupied) {
        _occupyingEntity = nullptr;
    }
}

world::Vector3 WorldActionSpot::Position() const {
    return Owner().Position();
}

world::Cell WorldActionSpot::Cell() const {
    const world::Vector3 position = Position();
    return world::Cell::GetCell(static_cast<std::int64_t>(position.x), static_cast<std::int64_t>(position.z));
}

void WorldActionSpot::Cell(world::Cell cell) {
    Owner().SetPosition({static_cast<float>(cell.X()), 0.0f, static_cast<float>(cell.Y())});
}

world::Vector3 WorldActionSpot::Forward() const {
    return Owner().Rotation() * world::Vector3{0.0f, 0.0f, 1.0f};
}

void WorldActionSpot::OnDisable() {
    if (_occupied) {
        Occupied(false);
    }
}

} // namespace mirelon::movement
