#pragma once

#include "world/grid/Vector3.h"

#include <memory>
#include <vector>

namespace mirelon::world {
class GameEntity;
class IEntityManager;
} // namespace mirelon::world

namespace mirelon::movement {

struct AgentCount {
    int agents = 0;         // entities with an agent module
    int withController = 0; // of those, the ones whose body has an actor controller
    int moving = 0;         // of those, the ones whose body moved since the previous census
    int culled = 0;         // of those, the ones standing still because no camera sees them
};

// Counts the walking characters and animals of one park: a body counts as moving when its
// position differs from the one the previous census saw (a body first seen counts as still).
class AgentCensus {
public:
    static constexpr float MovedDistance = 0.01f;

    AgentCount Take(const world::IEntityManager& entities);

private:
    struct Seen {
        std::weak_ptr<world::GameEntity> entity;
        world::Vector3 position;
    };
    std::vector<Seen> _seen;
};

} // namespace mirelon::movement
