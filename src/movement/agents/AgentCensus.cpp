/*
 * Counts a park's agents in one pass and finds the moving ones by comparing each body's position
 * with the one kept from the previous call. Each call replaces the kept positions, so the time
 * between calls sets what counts as movement. An entity missing from one census, or without a
 * controller in it, starts as still in the next.
 */
#include "movement/agents/AgentCensus.h"

#include "movement/IActorController.h"
#include "movement/agents/AgentModule.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityComponent.h"
#include "world/entities/IEntityManager.h"

#include <algorithm>
#include <cmath>

namespace mirelon::movement {

AgentCount AgentCensus::Take(const world::IEntityManager& entities) {
    AgentCount count;
    std::vector<Seen> seen;
    for (const world::GameEntityPtr& entity : entities.GetEntities()) {
        const auto* agent = entity ? entity->GetModule<AgentModule>() : nullptr;
        if (agent == nullptr) {
            continue;
        }
        ++count.agents;
        const IActorController* controller = agent->Controller();
        if (controller == nullptr) {
            continue;
        }
        ++count.withController;
        if (auto* view = dynamic_cast<world::GameEntityComponent*>(entity->EntityComponent());
            view != nullptr && view->MayCull() && !view->OnScreen()) {
            ++count.culled;
        }
        const world::Vector3 position = controller->GetPosition();
        // An expired entry locks to null and so matches no live entity.
        const auto before = std::find_if(_seen.begin(), _seen.end(),
                                         [&](const Seen& s) { return s.entity.lock() == entity; });
        const world::Vector3 d = position - (before != _seen.end() ? before->position : position);
        // Measured from the last census only: a drift of 0.005 per census never counts.
        if (before != _seen.end() && std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) > MovedDistance) {
            ++count.moving;
        }
        seen.push_back({entity, position});
    }
    _seen = std::move(seen);
    return count;
}

} // namespace mirelon::movement
