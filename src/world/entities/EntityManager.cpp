/*
 * Wraps the silent adding and removing of the base class in bus messages. Additions are indexed
 * first and announced afterwards; removals go the other way round, so subscribers still find the
 * entities in place. Spawn adds nothing: it announces what is already held, sorted by distance.
 * Both announcing paths ask IsCurrentInstanceManager at that moment, so one manager can be loud at
 * one time and silent at another.
 */
#include "world/entities/EntityManager.h"

#include "kernel/services/IMessageBus.h"
#include "world/entities/EntityMessages.h"
#include "world/entities/GameEntity.h"
#include "world/entities/ISpatialModule.h"
#include "world/seams/IParkInstanceView.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

namespace mirelon::world {

EntityManager::EntityManager(kernel::IMessageBus& bus, const IParkInstanceView* instances)
    : SilentEntityManager(bus), _bus(bus), _instances(instances) {}

bool EntityManager::IsCurrentInstanceManager() const {
    return _instances != nullptr && _instances->CurrentEntityManager() == this;
}

void EntityManager::AddEntities(const EntitySequence& entities, std::string_view layer, bool sendMessage) {
    // Copied because the argument may be a live list of the index, which adding can change; the
    // message must name the entities as they were passed.
    const EntitySequence added = entities;
    AddSilently(added);
    if (!sendMessage) {
        return;
    }
    if (IsCurrentInstanceManager()) {
        _bus.Publish(EntitiesAddedMessage(_sender, added, std::string(layer)));
    } else {
        _bus.Publish(EntitiesAddedSilentMessage(_sender, added, std::string(layer)));
    }
}

void EntityManager::RemoveEntities(const EntitySequence& entities, bool isPreview, bool soft) {
    // The copy keeps the list and its entities steady while subscribers react and the index
    // shrinks.
    const EntitySequence removed = entities;
    _bus.Publish(EntitiesRemovedMessage(_sender, removed));
    RemoveSilently(removed, isPreview, soft);
}

platform::Routine EntityManager::Spawn() {
    const Cell centre = Cell::GetCell(SpawnCenterX, SpawnCenterY);
    std::vector<std::pair<double, GameEntityPtr>> ordered;
    for (const GameEntityPtr& entity : GetEntities()) {
        // An entity without a spatial module cannot be placed; it goes last rather than failing
        // the whole park.
        const ISpatialModule* spatial = entity->Spatial();
        // Infinity compares greater than every finite distance, which puts these entities at the
        // end.
        const double distance = spatial != nullptr ? spatial->GetCell().DistanceSqr(centre)
                                                   : std::numeric_limits<double>::infinity();
        ordered.emplace_back(distance, entity);
    }
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    EntitySequence list;
    list.reserve(ordered.size());
    for (auto& [distance, entity] : ordered) {
        // Leaves null pointers in ordered, which is not read again.
        list.push_back(std::move(entity));
    }
    if (IsCurrentInstanceManager()) {
        _bus.Publish(EntitiesAddedMessage(_sender, std::move(list), LAYER_GAME_OBJECT));
    } else {
        _bus.Publish(EntitiesAddedSilentMessage(_sender, std::move(list), LAYER_GAME_OBJECT));
    }
    co_await platform::EndOfFrame();
}

} // namespace mirelon::world
