#pragma once

#include "movement/jobs/IActionSpot.h"

#include <optional>

namespace mirelon::movement {

// A spot given as an offset from its owner's cell.
class ActionSpot : public IActionSpot {
public:
    bool Occupied() const override { return _occupied; }
    void Occupied(bool occupied) override { _occupied = occupied; }
    world::GameEntity* OwnerEntity() const override { return _owner; }
    void OwnerEntity(world::GameEntity* owner) override { _owner = owner; }
    // The centre of Cell().
    world::Vector3 Position() const override;
    // The owner's cell plus the offset; (0, 0) without offset, owner or spatial module.
    world::Cell Cell() const override;
    // Stores the offset.
    void Cell(world::Cell offset) override { _cell = offset; }

private:
    bool _occupied = false;
    world::GameEntity* _owner = nullptr;
    std::optional<world::Cell> _cell;
};

} // namespace mirelon::movement
