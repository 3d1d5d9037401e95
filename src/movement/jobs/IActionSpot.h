#pragma once

#include "world/grid/Cell.h"
#include "world/grid/Vector3.h"

namespace mirelon::world {
class GameEntity;
}

namespace mirelon::movement {

// A place where a character stands while it works at a provider. The owning entity's accessors
// are named OwnerEntity because a spot that is a scene component already has an Owner (its scene
// object).
class IActionSpot {
public:
    virtual ~IActionSpot() = default;
    virtual bool Occupied() const = 0;
    virtual void Occupied(bool occupied) = 0;
    virtual world::GameEntity* OwnerEntity() const = 0;
    virtual void OwnerEntity(world::GameEntity* owner) = 0;
    virtual world::Vector3 Position() const = 0;
    virtual world::Cell Cell() const = 0;
    virtual void Cell(world::Cell cell) = 0;
};

} // namespace mirelon::movement
