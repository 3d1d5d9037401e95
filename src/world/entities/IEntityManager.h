#pragma once

#include "platform/loop/Routine.h"
#include "world/entities/GameEntityType.h"
#include "world/grid/Cell.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mirelon::world {

class GameEntity;

using GameEntityPtr = std::shared_ptr<GameEntity>;
using EntitySequence = std::vector<GameEntityPtr>;

// The entity index of a park instance: where entities enter and leave a park and how they are
// found by kind, cell, layer and server id. An entity outside every park holds a do-nothing
// manager instead (NullEntityManager). Entities are shared: the manager keeps the ones it holds
// alive; disposing one is a state of the entity, not its destruction.
class IEntityManager {
public:
    virtual ~IEntityManager() = default;

    virtual void AddEntity(const GameEntityPtr& ent, bool sendEntityMessage) = 0;
    virtual EntitySequence GetEntitiesOfType(const GameEntityType& type) const = 0;
    // The template ids of the park objects ever added.
    virtual std::vector<std::string> GetTemplateIds() const = 0;

    // The first static entity that has a module of type T, or none.
    template <class T, class Entity = GameEntity> GameEntityPtr GetStaticEntityOfType() const {
        return FindStaticEntity([](const GameEntity& entity) {
            return static_cast<const Entity&>(entity).template GetModule<T>() != nullptr;
        });
    }
    // The first static entity, in insertion order, for which hasModule holds; the typed lookup above.
    virtual GameEntityPtr FindStaticEntity(const std::function<bool(const GameEntity&)>& hasModule) const = 0;

    // The entity whose record has that server id, or none.
    virtual GameEntityPtr GetGameEntityWithId(std::string_view id) const = 0;
    // Kind after kind.
    virtual EntitySequence GetEntitiesOfTypes(std::span<const GameEntityType> types) const = 0;
    virtual EntitySequence GetGroundEntities(Cell cell) const = 0;
    virtual EntitySequence GetPathEntities(Cell cell) const = 0;
    // Park objects on the cell, and walking characters too unless ignoreAgents.
    virtual EntitySequence GetNonGroundEntitiesAt(Cell cell, bool ignoreAgents) const = 0;
    virtual EntitySequence GetLayerEntitiesAt(Cell cell, std::string_view layerName) const = 0;
    virtual EntitySequence GetNonGroundEntitiesAtOfTypes(Cell cell,
                                                         std::span<const GameEntityType> types) const = 0;
    // Disposes the entity unless soft.
    virtual void RemoveEntity(const GameEntityPtr& entity, bool soft) = 0;
    virtual EntitySequence GetEntitiesOfRendererLayer(std::string_view layer) const = 0;
    virtual EntitySequence GetEntities() const = 0;
    // A value that stays the same exactly while the indexed entities (and their order) do, and
    // that no other manager of this process shows; none from a manager that does not keep one,
    // whose answers must not be kept.
    virtual std::optional<std::uint64_t> Revision() const { return std::nullopt; }
    virtual void AddEntities(const EntitySequence& entities, std::string_view layer, bool sendMessage) = 0;
    // Each entity goes to state Placing when isPreview and is disposed unless soft.
    virtual void RemoveEntities(const EntitySequence& entities, bool isPreview, bool soft) = 0;
    // Static entities are kept outside the index.
    virtual void AddStaticEntity(const GameEntityPtr& entity) = 0;
    virtual void RemoveStaticEntity(const GameEntityPtr& entity) = 0;
    // In insertion order.
    virtual EntitySequence GetStaticEntities() const = 0;
    // A frame-stepped routine that announces the park's entities for drawing.
    virtual platform::Routine Spawn() = 0;
    // Ends the manager and disposes its entities.
    virtual void Dispose() = 0;
};

} // namespace mirelon::world
