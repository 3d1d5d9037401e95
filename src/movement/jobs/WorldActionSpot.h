#pragma once

#include "movement/jobs/IActionSpot.h"
#include "platform/scene/Component.h"

namespace mirelon::movement {

// A spot placed in a provider's visual: it stands where its scene object stands and faces the
// object's forward direction. A disabled spot frees itself.
class WorldActionSpot : public platform::Component, public IActionSpot {
public:
    bool Occupied() const override { return _occupied; }
    // Freeing also forgets who stood there.
    void Occupied(bool occupied) override;
    world::GameEntity* OwnerEntity() const override { return _ownerEntity; }
    void OwnerEntity(world::GameEntity* owner) override { _ownerEntity = owner; }
    world::Vector3 Position() const override;
    // x and z of the position, truncated toward zero.
    world::Cell Cell() const override;
    // Moves the scene object to (x, 0, y).
    void Cell(world::Cell cell) override;
    // The scene object's forward (+z) direction in the world.
    world::Vector3 Forward() const;

    // Who stands there; informational.
    world::GameEntity* OccupyingEntity() const { return _occupyingEntity; }
    void OccupyingEntity(world::GameEntity* entity) { _occupyingEntity = entity; }

    void OnDisable() override;

private:
    bool _occupied = false;
    world::GameEntity* _ownerEntity = nullptr;
    world::GameEntity* _occupyingEntity = nullptr;
};

} // namespace mirelon::movement
