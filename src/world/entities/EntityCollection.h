#pragma once

#include "kernel/services/MessageSubscriptionToken.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace mirelon::kernel {
class IMessageBus;
}

namespace mirelon::world {

class GameEntity;

// The same aliases as IEntityManager.h; the entity messages are read in EntityCollection.cpp.
using GameEntityPtr = std::shared_ptr<GameEntity>;
using EntitySequence = std::vector<GameEntityPtr>;

// The index of one park's entities: by kind, by render layer, by template id and by cell.
//
// What an entity was filed under (kind key, layer, cell buckets) is recorded when it is
// registered and exactly that is removed again, so no index keeps an entity that has left the
// collection, whatever happened to its modules in between. Cell buckets are only candidate lists
// (many cells share one); cell queries test actual occupancy.
//
// Entities are re-indexed when a move, flip or deformation of them is announced on the bus; a
// rotation alone does not re-index (its publishers send a move as well).
class EntityCollection {
public:
    static constexpr const char* UnknownKind = "unknown";

    explicit EntityCollection(kernel::IMessageBus& bus);
    ~EntityCollection();
    EntityCollection(const EntityCollection&) = delete;
    EntityCollection& operator=(const EntityCollection&) = delete;

    // The bucket of a cell: |fmod(float(x * y), 500)| truncated, the product wrapping in 32 bits.
    static std::int32_t CellHash(std::int32_t x, std::int32_t y);

    // Registers the entity; an entity already held is filed anew.
    void Add(const GameEntityPtr& entity);
    // True when the entity was held and is now unregistered.
    bool Remove(const GameEntity& entity);
    bool Contains(const GameEntity& entity) const;
    void Clear();
    std::int32_t Count() const { return static_cast<std::int32_t>(_registrations.size()); }
    // Moves whenever an entity is filed or unfiled (so also when a move re-files one), to a value
    // no collection of this process has had: an unchanged revision means the same entities in
    // the same order, whatever collection is asked.
    std::uint64_t Revision() const { return _revision; }

    // Live views of the index sets: they change with the collection; copy before changing it
    // while iterating.
    const EntitySequence& GetEntitiesOfTypeName(const std::string& type) const;
    const EntitySequence& GetEntitiesOfRendererLayer(const std::string& layer) const;
    // Every template id ever registered, in first-seen order; never shrinks.
    const std::vector<std::string>& GetTemplateIds() const { return _templateIds; }
    // The entities whose occupied cells hold (x, y), in bucket order.
    EntitySequence GetEntitiesOccupying(std::int32_t x, std::int32_t y) const;
    // Files the entity anew after a change of its cells, modules or layer. While its kind and
    // layer stay, it keeps its place in their lists and only its cell buckets are re-filed;
    // otherwise it is unregistered and registered again (last in its new lists). Throws
    // std::logic_error for an entity not held.
    void ReRegisterEntity(const GameEntityPtr& entity);

    // Every entity: the kind sets one after another, in the order the kinds first appeared.
    EntitySequence GetEntities() const;
    template <class F> void ForEach(F&& f) const {
        for (const auto& kind : _kinds) {
            for (const auto& entity : kind.entities) {
                f(entity);
            }
        }
    }

    // Ends the re-index subscriptions and disposes every entity in enumeration order (the
    // entities stay registered). Once; a disposal that throws does not stop the others.
    void Dispose();
    bool Disposed() const { return _disposed; }

private:
    // Kept per entity, so it names its kind and layer lists instead of copying their keys: the
    // kind list by its slot in _kinds, the layer list by address (map values do not move).
    struct Registration {
        std::size_t kind = 0;
        EntitySequence* layer = nullptr;
        std::vector<std::int32_t> buckets;
    };
    struct KindSet {
        std::string key;
        EntitySequence entities;
    };

    void NoteChange();
    void Register(const GameEntityPtr& entity);
    void Unregister(const GameEntity& entity);
    static std::string KindKey(const GameEntity& entity);
    EntitySequence& LayerList(const GameEntity& entity);
    void NoteTemplateId(const GameEntity& entity);
    static std::vector<std::int32_t> BucketsOf(const GameEntity& entity);
    void EraseFromBucket(std::int32_t key, const GameEntity& entity);
    void OnEntityChanged(const GameEntityPtr& entity);
    std::size_t KindSlot(const std::string& key);

    std::vector<KindSet> _kinds;
    std::unordered_map<std::string, std::size_t> _kindIndex;
    std::unordered_map<std::string, EntitySequence> _entitiesByLayer;
    std::vector<std::string> _templateIds;
    std::unordered_set<std::string> _knownTemplateIds;
    std::unordered_map<std::int32_t, EntitySequence> _entitiesByHashValue;
    std::unordered_map<const GameEntity*, Registration> _registrations;
    std::array<kernel::MessageSubscriptionToken, 3> _subscriptionTokens;
    std::uint64_t _revision = 0;
    bool _disposed = false;
};

} // namespace mirelon::world
