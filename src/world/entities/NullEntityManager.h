#pragma once

#include "world/entities/IEntityManager.h"

namespace mirelon::world {

// The manager of an entity that belongs to no park: it holds nothing, owns nothing and publishes
// nothing, so such an entity can be queried and changed through its manager without effect.
class NullEntityManager final : public IEntityManager {
public:
    void AddEntity(const GameEntityPtr&, bool) override {}
    EntitySequence GetEntitiesOfType(const GameEntityType&) const override { return {}; }
    std::vector<std::string> GetTemplateIds() const override { return {}; }
    GameEntityPtr FindStaticEntity(const std::function<bool(const GameEntity&)>&) const override {
        return nullptr;
    }
    GameEntityPtr GetGameEntityWithId(std::string_view) const override { return nullptr; }
    EntitySequence GetEntitiesOfTypes(std::span<const GameEntityType>) const override { return {}; }
    EntitySequence GetGroundEntities(Cell) const override { return {}; }
    EntitySequence GetPathEntities(Cell) const override { return {}; }
    EntitySequence GetNonGroundEntitiesAt(Cell, bool) const override { return {}; }
    EntitySequence GetLayerEntitiesAt(Cell, std::string_view) const override { return {}; }
    EntitySequence GetNonGroundEntitiesAtOfTypes(Cell, std::span<const GameEntityType>) const override {
        return {};
    }
    void RemoveEntity(const GameEntityPtr&, bool) override {}
    EntitySequence GetEntitiesOfRendererLayer(std::string_view) const override { return {}; }
    EntitySequence GetEntities() const override { return {}; }
    void AddEntities(const EntitySequence&, std::string_view, bool) override {}
    void RemoveEntities(const EntitySequence&, bool, bool) override {}
    void AddStaticEntity(const GameEntityPtr&) override {}
    void RemoveStaticEntity(const GameEntityPtr&) override {}
    EntitySequence GetStaticEntities() const override { return {}; }
    // Waits one frame step and ends.
    platform::Routine Spawn() override;
    void Dispose() override {}

    // Answered outside the contract as well.
    void RemoveAllEntities() {}
    EntitySequence GetEntitiesRecursive() const { return {}; }
    EntitySequence GetEntitiesRecursiveOfType(const GameEntityType&) const { return {}; }
    std::vector<int> GetCardIdsRecursive() const { return {}; }
};

} // namespace mirelon::world
