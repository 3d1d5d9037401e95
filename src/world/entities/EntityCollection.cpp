/*
 * Files entities under kind, layer and cell buckets and keeps those indexes in step as entities
 * change. Register reads the keys from the entity's modules and records them; Unregister works
 * from that record and does not ask the modules again. Flip, move and deformation messages arrive
 * at OnEntityChanged, which passes held entities to ReRegisterEntity. Filing and unfiling both
 * take a new revision number. Kind and layer lookups hand out the stored lists, while a cell
 * lookup narrows by hash bucket first and then asks each candidate.
 */
#include "world/entities/EntityCollection.h"

#include "kernel/services/IMessageBus.h"
#include "world/entities/EntityMessages.h"
#include "world/entities/GameEntity.h"
#include "world/entities/IRenderModule.h"
#include "world/entities/ISpatialModule.h"
#include "world/entities/ITemplateNameProviderModule.h"
#include "world/seams/IParkObjectDataProvider.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <iterator>
#include <stdexcept>

namespace mirelon::world {

namespace {

// Lets a lookup that finds nothing still return a reference, without adding a key to the index.
const EntitySequence& EmptyList() {
    static const EntitySequence empty;
    return empty;
}

// An entity is listed once. It is looked for from the back: the entities last added, which are
// the ones most often removed again (a placement undone, a sale after a purchase), stand there.
void EraseEntity(EntitySequence& list, const GameEntity& entity) {
    const auto it =
        std::find_if(list.rbegin(), list.rend(), [&](const GameEntityPtr& e) { return e.get() == &entity; });
    if (it != list.rend()) {
        // A reverse iterator's base() points one past its element, so the step to next(it) comes
        // first: for a match at index 2 of three, it.base() is the end and next(it).base() is
        // index 2.
        list.erase(std::next(it).base());
    }
}

} // namespace

EntityCollection::EntityCollection(kernel::IMessageBus& bus) {
    // Gives even an empty collection a revision of its own.
    NoteChange();
    _subscriptionTokens[0] = bus.Subscribe<EntityFlippedMessage>(
        [this](const EntityFlippedMessage& m) { OnEntityChanged(m.Entity()); });
    _subscriptionTokens[1] = bus.Subscribe<EntityMovedMessage>(
        [this](const EntityMovedMessage& m) { OnEntityChanged(m.Entity()); });
    _subscriptionTokens[2] = bus.Subscribe<EntityDeformedMessage>(
        [this](const EntityDeformedMessage& m) { OnEntityChanged(m.Entity()); });
}

EntityCollection::~EntityCollection() = default;

std::int32_t EntityCollection::CellHash(std::int32_t x, std::int32_t y) {
    // Multiplied as unsigned because signed overflow is undefined behaviour.
    const auto product =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(x) * static_cast<std::uint32_t>(y));
    // fmod keeps the sign of the product, hence the fabs: (74, 80) gives 5920 and bucket 420, (-3,
    // 200) gives -600 and bucket 100. Buckets run from 0 to 499. Filing and lookup must both use
    // this function, or lookups would search the wrong bucket.
    const float remainder = std::fmod(static_cast<float>(product), 500.0f);
    return static_cast<std::int32_t>(std::fabs(remainder));
}

std::size_t EntityCollection::KindSlot(const std::string& key) {
    if (const auto it = _kindIndex.find(key); it != _kindIndex.end()) {
        return it->second;
    }
    // The size before the push is the index the new set will get. Kind sets are not removed when
    // they empty, so the slots held in registrations keep their meaning.
    _kindIndex.emplace(key, _kinds.size());
    _kinds.push_back(KindSet{key, {}});
    return _kinds.size() - 1;
}

void EntityCollection::NoteChange() {
    // One sequence for the whole process, so two collections never show the same revision.
    static std::atomic<std::uint64_t> sequence{0};
    _revision = ++sequence;
}

std::string EntityCollection::KindKey(const GameEntity& entity) {
    const auto* named = entity.GetModule<ITemplateNameProviderModule>();
    return named != nullptr ? named->TemplateName() : std::string(UnknownKind);
}

// Creates the layer's list on first use, even when the caller only compares addresses. Lists must
// not be erased from the map, because registrations point to them. Entities without a renderer
// share one list.
EntitySequence& EntityCollection::LayerList(const GameEntity& entity) {
    return _entitiesByLayer[entity.Renderer() != nullptr ? entity.Renderer()->Layer() : std::string()];
}

void EntityCollection::NoteTemplateId(const GameEntity& entity) {
    if (const auto* data = entity.Data()) {
        std::string templateId = data->TemplateId();
        // The set tells whether the id is new, the vector keeps the order; insert copies the
        // string, so it can still be moved afterwards.
        if (_knownTemplateIds.insert(templateId).second) {
            _templateIds.push_back(std::move(templateId));
        }
    }
}

// An entity without a spatial module, or one that ignores placement, gets no buckets, so
// GetEntitiesOccupying does not find it.
std::vector<std::int32_t> EntityCollection::BucketsOf(const GameEntity& entity) {
    std::vector<std::int32_t> buckets;
    const ISpatialModule* spatial = entity.Spatial();
    if (spatial != nullptr && !spatial->IgnorePlacement()) {
        for (const Cell& cell : spatial->OccupiedCells()) {
            const std::int32_t key = CellHash(cell.X(), cell.Y());
            // Different cells can share a bucket: (2, 6) and (3, 4) both give 12. Each key is kept
            // once because EraseEntity takes out a single entry per bucket.
            if (std::find(buckets.begin(), buckets.end(), key) == buckets.end()) {
                buckets.push_back(key);
            }
        }
    }
    return buckets;
}

// The entity must not be registered yet: emplace would keep the old record while the lists gained
// a second entry. Add and ReRegisterEntity therefore unregister first.
void EntityCollection::Register(const GameEntityPtr& entity) {
    NoteChange();
    Registration registration;
    registration.kind = KindSlot(KindKey(*entity));
    _kinds[registration.kind].entities.push_back(entity);
    NoteTemplateId(*entity);
    registration.layer = &LayerList(*entity);
    registration.layer->push_back(entity);
    registration.buckets = BucketsOf(*entity);
    for (const std::int32_t key : registration.buckets) {
        _entitiesByHashValue[key].push_back(entity);
    }
    _registrations.emplace(entity.get(), std::move(registration));
}

void EntityCollection::EraseFromBucket(std::int32_t key, const GameEntity& entity) {
    if (const auto bucket = _entitiesByHashValue.find(key); bucket != _entitiesByHashValue.end()) {
        EraseEntity(bucket->second, entity);
        // Empty buckets can go because registrations refer to them by key, not by address.
        if (bucket->second.empty()) {
            _entitiesByHashValue.erase(bucket);
        }
    }
}

// Does nothing for an entity that is not held, and then leaves the revision alone, so Add can call
// it without checking.
void EntityCollection::Unregister(const GameEntity& entity) {
    const auto it = _registrations.find(&entity);
    if (it == _registrations.end()) {
        return;
    }
    NoteChange();
    // A reference into the map entry, which is why the entry is erased last.
    const Registration& registration = it->second;
    EraseEntity(_kinds[registration.kind].entities, entity);
    for (const std::int32_t key : registration.buckets) {
        EraseFromBucket(key, entity);
    }
    EraseEntity(*registration.layer, entity);
    _registrations.erase(it);
}

void EntityCollection::Add(const GameEntityPtr& entity) {
    if (!entity) {
        throw std::invalid_argument("entity");
    }
    // An entity already held moves to the end of its lists.
    Unregister(*entity);
    Register(entity);
}

bool EntityCollection::Remove(const GameEntity& entity) {
    if (!Contains(entity)) {
        return false;
    }
    Unregister(entity);
    return true;
}

bool EntityCollection::Contains(const GameEntity& entity) const {
    return _registrations.find(&entity) != _registrations.end();
}

void EntityCollection::Clear() {
    // GetEntities returns a copy, so unregistering can shrink the lists during the loop. Kind
    // slots, layer keys and template ids remain.
    for (const GameEntityPtr& entity : GetEntities()) {
        Unregister(*entity);
    }
}

const EntitySequence& EntityCollection::GetEntitiesOfTypeName(const std::string& type) const {
    const auto it = _kindIndex.find(type);
    return it != _kindIndex.end() ? _kinds[it->second].entities : EmptyList();
}

const EntitySequence& EntityCollection::GetEntitiesOfRendererLayer(const std::string& layer) const {
    const auto it = _entitiesByLayer.find(layer);
    return it != _entitiesByLayer.end() ? it->second : EmptyList();
}

EntitySequence EntityCollection::GetEntitiesOccupying(std::int32_t x, std::int32_t y) const {
    EntitySequence result;
    const auto bucket = _entitiesByHashValue.find(CellHash(x, y));
    if (bucket == _entitiesByHashValue.end()) {
        return result;
    }
    const Cell cell = Cell::GetCell(x, y);
    for (const GameEntityPtr& entity : bucket->second) {
        // The module is looked up again, as the entity may have changed since it was filed.
        if (const ISpatialModule* spatial = entity->Spatial();
            spatial != nullptr && spatial->Occupies(cell)) {
            result.push_back(entity);
        }
    }
    return result;
}

void EntityCollection::ReRegisterEntity(const GameEntityPtr& entity) {
    if (!entity || !Contains(*entity)) {
        throw std::logic_error("ReRegisterEntity: the entity is not in the collection");
    }
    Registration& registration = _registrations.find(entity.get())->second;
    // Erasing from the middle of the long kind and layer lists is what a moved group of many
    // entities would pay for; while both keys stay, only the cell buckets change.
    if (_kinds[registration.kind].key != KindKey(*entity) || registration.layer != &LayerList(*entity)) {
        // Unregister destroys the record that registration refers to, so this branch must not use
        // it again.
        Unregister(*entity);
        Register(entity);
        return;
    }
    // The revision moves even if the buckets turn out the same.
    NoteChange();
    NoteTemplateId(*entity);
    std::vector<std::int32_t> buckets = BucketsOf(*entity);
    auto held = [](const std::vector<std::int32_t>& keys, std::int32_t key) {
        return std::find(keys.begin(), keys.end(), key) != keys.end();
    };
    // Only the difference is re-filed: going from buckets 12 and 20 to 20 and 35, the entity
    // leaves 12, keeps its place in 20 and is appended to 35.
    for (const std::int32_t key : registration.buckets) {
        if (!held(buckets, key)) {
            EraseFromBucket(key, *entity);
        }
    }
    for (const std::int32_t key : buckets) {
        if (!held(registration.buckets, key)) {
            _entitiesByHashValue[key].push_back(entity);
        }
    }
    registration.buckets = std::move(buckets);
}

void EntityCollection::OnEntityChanged(const GameEntityPtr& entity) {
    // A message may concern an entity that is not held here, for which ReRegisterEntity would
    // throw.
    if (entity && Contains(*entity)) {
        ReRegisterEntity(entity);
    }
}

EntitySequence EntityCollection::GetEntities() const {
    EntitySequence result;
    result.reserve(_registrations.size());
    ForEach([&](const GameEntityPtr& entity) { result.push_back(entity); });
    return result;
}

void EntityCollection::Dispose() {
    if (_disposed) {
        return;
    }
    // Set before any entity is disposed, so a nested call returns at once.
    _disposed = true;
    // Ended first, so that changes announced during the disposals are not re-indexed.
    for (auto& token : _subscriptionTokens) {
        token.Dispose();
    }
    std::exception_ptr firstError;
    // Runs over a copy, so a disposal may remove entities from the collection.
    for (const GameEntityPtr& entity : GetEntities()) {
        try {
            entity->Dispose();
        } catch (...) {
            if (!firstError) {
                firstError = std::current_exception();
            }
        }
    }
    // Only the first error is passed on, after every entity has had its turn.
    if (firstError) {
        std::rethrow_exception(firstError);
    }
}

} // namespace mirelon::world
