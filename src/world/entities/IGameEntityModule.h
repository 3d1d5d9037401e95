#pragma once

#include "world/entities/EntityModule.h"

namespace mirelon::world {

class GameEntity;

// A module that knows its entity. The entity sets the owner before the module enters its list
// and clears it when the module leaves (after the module's own disposal). The owner is borrowed:
// the entity outlives every pointer it hands out, and clears the ones still pointing at it when
// it is destroyed.
class IGameEntityModule : public virtual EntityModule {
public:
    virtual GameEntity* Owner() const = 0;
    virtual void SetOwner(GameEntity* owner) = 0;
};

// The usual implementation of the owner slot.
class GameEntityModule : public virtual IGameEntityModule {
public:
    GameEntity* Owner() const override { return _owner; }
    void SetOwner(GameEntity* owner) override { _owner = owner; }

private:
    GameEntity* _owner = nullptr;
};

} // namespace mirelon::world
