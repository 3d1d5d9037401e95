#pragma once

#include "world/entities/EntityCollection.h"
#include "world/entities/IEntityManager.h"

namespace mirelon::kernel {
class IMessageBus;
}

namespace mirelon::world {

// The entity index of a park instance; publishes nothing (foreign parks use it as it is).
class SilentEntityManager : public IEntityManager {
public:
    static constexpr const char* LAYER_GAME_OBJECT = "GameObject";
    static constexpr const char* LAYER_GROUND = "Ground"; // nothing is created in it
    static constexpr const char* LAYER_PATH = "Path";
    static constexpr const char* LAYER_AGENT = "Agent";

    explicit SilentEntityManager(kernel::IMessageBus& bus);
    ~SilentEntityManager() override;
    SilentEntityManager(const SilentEntityManager&) = delete;
    SilentEntityManager& operator=(const SilentEntityManager&) = delete;

    // With the entity's own render layer.
    void AddEntity(const GameEntityPtr& ent, bool sendEntityMessage) override;
    EntitySequence GetEntitiesOfType(const GameEntityType& type) const override;
    std::vector<std::string> GetTemplateIds() const override;
    GameEntityPtr FindStaticEntity(const std::function<bool(const GameEntity&)>& hasModule) const override;
    GameEntityPtr GetGameEntityWithId(std::string_view id) const override;
    EntitySequence GetEntitiesOfTypes(std::span<const GameEntityType> types) const override;
    EntitySequence GetGroundEntities(Cell cell) const override;
    EntitySequence GetPathEntities(Cell cell) const override;
    // The "GameObject" entities on the cell, then (unless ignoreAgents) the characters whose cell
    // it is.
    EntitySequence GetNonGroundEntitiesAt(Cell cell, bool ignoreAgents) const override;
    EntitySequence GetLayerEntitiesAt(Cell cell, std::string_view layerName) const override;
    EntitySequence GetNonGroundEntitiesAtOfTypes(Cell cell,
                                                 std::span<const GameEntityType> types) const override;
    void RemoveEntity(const GameEntityPtr& entity, bool soft) override;
    EntitySequence GetEntitiesOfRendererLayer(std::string_view layer) const override;
    EntitySequence GetEntities() const override;
    std::optional<std::uint64_t> Revision() const override { return _collection.Revision(); }
    // Each entity gets this manager, then is indexed under its own render layer; layer and
    // sendMessage matter only to the announcing manager.
    void AddEntities(const EntitySequence& entities, std::string_view layer, bool sendMessage) override;
    // Each entity leaves the index (if held), loses its manager, goes to Placing when isPreview
    // and is disposed unless soft. An entity that throws does not stop the others.
    void RemoveEntities(const EntitySequence& entities, bool isPreview, bool soft) override;
    void AddStaticEntity(const GameEntityPtr& entity) override;
    void RemoveStaticEntity(const GameEntityPtr& entity) override;
    EntitySequence GetStaticEntities() const override;
    // Waits one frame step and ends.
    platform::Routine Spawn() override;
    // Once: ends the re-index subscriptions and disposes every entity.
    void Dispose() override;

    bool Disposed() const { return _disposed; }
    const EntityCollection& Collection() const { return _collection; }

protected:
    void AddSilently(const EntitySequence& entities);
    void RemoveSilently(const EntitySequence& entities, bool isPreview, bool soft);

private:
    EntityCollection _collection;
    EntitySequence _staticEntities;
    bool _disposed = false;
};

} // namespace mirelon::world
