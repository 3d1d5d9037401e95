/*
 * Indexes entities in an EntityCollection and answers queries by type, id, layer and cell from it.
 * Adding points the entity at this manager and then indexes it; removal takes it out of the index
 * first and then clears the pointer. Single adds and removes wrap the entity in a sequence and
 * take the batch path. Static entities live in a separate list that the collection queries do not
 * see and Dispose does not touch.
 */
#include "world/entities/SilentEntityManager.h"

#include "platform/core/Log.h"
#include "world/entities/GameEntity.h"
#include "world/entities/IRenderModule.h"
#include "world/entities/ISpatialModule.h"
#include "world/entities/ITemplateNameProviderModule.h"
#include "world/seams/IParkObjectDataProvider.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>

namespace mirelon::world {

SilentEntityManager::SilentEntityManager(kernel::IMessageBus& bus) : _collection(bus) {}

SilentEntityManager::~SilentEntityManager() {
    // Entities that outlive an undisposed manager must not keep pointing at it.
    for (const GameEntityPtr& entity : _collection.GetEntities()) {
        // Compared by address: an entity that now answers to another manager keeps that link.
        if (&entity->EntityManager() != this) {
            continue;
        }
        // An exception leaving a destructor would end the program. Catching per entity also lets
        // the remaining ones be released.
        try {
            entity->SetEntityManager(nullptr);
        } catch (const std::exception& e) {
            platform::EngineLog::Write(platform::LogType::Exception,
                                       std::string("SilentEntityManager: releasing an entity failed: ") +
                                           e.what());
        } catch (...) {
            platform::EngineLog::Write(platform::LogType::Exception,
                                       "SilentEntityManager: releasing an entity failed");
        }
    }
}

// Throws on null, whereas the batch path skips null entries. AddEntities is virtual, so the layer
// and the flag are passed on for overrides even though this class ignores both.
void SilentEntityManager::AddEntity(const GameEntityPtr& ent, bool sendEntityMessage) {
    if (!ent) {
        throw std::invalid_argument("ent");
    }
    const std::string layer = ent->Renderer() != nullptr ? ent->Renderer()->Layer() : std::string();
    AddEntities(EntitySequence{ent}, layer, sendEntityMessage);
}

EntitySequence SilentEntityManager::GetEntitiesOfType(const GameEntityType& type) const {
    return _collection.GetEntitiesOfTypeName(type.TypeString());
}

std::vector<std::string> SilentEntityManager::GetTemplateIds() const {
    return _collection.GetTemplateIds();
}

// Tests the static entities in the order they were added and returns the first that satisfies the
// predicate, or null.
GameEntityPtr
SilentEntityManager::FindStaticEntity(const std::function<bool(const GameEntity&)>& hasModule) const {
    for (const GameEntityPtr& entity : _staticEntities) {
        if (hasModule(*entity)) {
            return entity;
        }
    }
    return nullptr;
}

GameEntityPtr SilentEntityManager::GetGameEntityWithId(std::string_view id) const {
    GameEntityPtr found;
    _collection.ForEach([&](const GameEntityPtr& entity) {
        // ForEach keeps calling after a match, so this check makes the first match win and spares
        // the later entities the id look-up.
        if (found) {
            return;
        }
        const auto* data = entity->Data();
        if (data == nullptr) {
            return;
        }
        // A record not yet saved has no id (Id throws for it): it is no entity with this id.
        try {
            if (data->Id() == id) {
                found = entity;
            }
        } catch (const std::invalid_argument&) {
        }
    });
    return found;
}

// Results are grouped in the order of the given types. A type listed twice contributes its
// entities twice.
EntitySequence SilentEntityManager::GetEntitiesOfTypes(std::span<const GameEntityType> types) const {
    EntitySequence result;
    for (const GameEntityType& type : types) {
        const EntitySequence& kind = _collection.GetEntitiesOfTypeName(type.TypeString());
        result.insert(result.end(), kind.begin(), kind.end());
    }
    return result;
}

EntitySequence SilentEntityManager::GetGroundEntities(Cell cell) const {
    return GetLayerEntitiesAt(cell, LAYER_GROUND);
}

EntitySequence SilentEntityManager::GetPathEntities(Cell cell) const {
    return GetLayerEntitiesAt(cell, LAYER_PATH);
}

EntitySequence SilentEntityManager::GetNonGroundEntitiesAt(Cell cell, bool ignoreAgents) const {
    EntitySequence result = GetLayerEntitiesAt(cell, LAYER_GAME_OBJECT);
    if (ignoreAgents) {
        return result;
    }
    // Characters occupy no footprint; they are found by their one cell.
    for (const GameEntityPtr& agent : _collection.GetEntitiesOfRendererLayer(LAYER_AGENT)) {
        // An agent without a spatial module has no cell to compare and is left out.
        if (const ISpatialModule* spatial = agent->Spatial();
            spatial != nullptr && spatial->GetCell() == cell) {
            result.push_back(agent);
        }
    }
    return result;
}

// Filters a local list of the cell's occupants, so the erase leaves the index as it was. An entity
// without a renderer matches no layer, not even an empty name.
EntitySequence SilentEntityManager::GetLayerEntitiesAt(Cell cell, std::string_view layerName) const {
    EntitySequence result = _collection.GetEntitiesOccupying(cell.X(), cell.Y());
    std::erase_if(result, [&](const GameEntityPtr& entity) {
        return entity->Renderer() == nullptr || entity->Renderer()->Layer() != layerName;
    });
    return result;
}

// Selects by type alone; the render layer is not looked at. Entities that provide no type are
// dropped, and an empty type list gives an empty result because none_of is then true for every
// occupant.
EntitySequence
SilentEntityManager::GetNonGroundEntitiesAtOfTypes(Cell cell, std::span<const GameEntityType> types) const {
    EntitySequence result = _collection.GetEntitiesOccupying(cell.X(), cell.Y());
    std::erase_if(result, [&](const GameEntityPtr& entity) {
        const auto* named = entity->GetModule<ITemplateNameProviderModule>();
        if (named == nullptr) {
            return true;
        }
        const GameEntityType kind = named->GameEntityType();
        return std::none_of(types.begin(), types.end(),
                            [&](const GameEntityType& type) { return type == kind; });
    });
    return result;
}

void SilentEntityManager::RemoveEntity(const GameEntityPtr& entity, bool soft) {
    RemoveEntities(EntitySequence{entity}, false, soft);
}

EntitySequence SilentEntityManager::GetEntitiesOfRendererLayer(std::string_view layer) const {
    return _collection.GetEntitiesOfRendererLayer(std::string(layer));
}

EntitySequence SilentEntityManager::GetEntities() const {
    return _collection.GetEntities();
}

void SilentEntityManager::AddEntities(const EntitySequence& entities, std::string_view, bool) {
    AddSilently(entities);
}

// Unlike removal, this stops at the first exception: entities before it stay added, those after it
// are not reached. An entity whose Add throws already points at this manager.
void SilentEntityManager::AddSilently(const EntitySequence& entities) {
    for (const GameEntityPtr& entity : entities) {
        if (!entity) {
            continue;
        }
        entity->SetEntityManager(this);
        _collection.Add(entity);
    }
}

void SilentEntityManager::RemoveEntities(const EntitySequence& entities, bool isPreview, bool soft) {
    RemoveSilently(entities, isPreview, soft);
}

void SilentEntityManager::RemoveSilently(const EntitySequence& entities, bool isPreview, bool soft) {
    // A copy: the caller may pass a live query result of this manager.
    const EntitySequence removed = entities;
    // Keeps the first failure until the loop is done. If the second and third of four entities
    // throw, the first and fourth are still fully removed, the second's error is rethrown and the
    // third's is dropped.
    std::exception_ptr firstError;
    for (const GameEntityPtr& entity : removed) {
        if (!entity) {
            continue;
        }
        // One try covers all steps of an entity, so a throw skips its remaining steps, disposal
        // included. Disposal comes last, once the entity has left the index and lost its manager.
        try {
            _collection.Remove(*entity);
            entity->SetEntityManager(nullptr);
            if (isPreview) {
                entity->SetCurrentState(GameEntityState::Placing);
            }
            if (!soft) {
                entity->Dispose();
            }
        } catch (...) {
            if (!firstError) {
                firstError = std::current_exception();
            }
        }
    }
    if (firstError) {
        std::rethrow_exception(firstError);
    }
}

// Duplicates are kept; an entity added twice has to be removed twice.
void SilentEntityManager::AddStaticEntity(const GameEntityPtr& entity) {
    _staticEntities.push_back(entity);
}

// Erases only the first matching entry; an entity not in the list is ignored.
void SilentEntityManager::RemoveStaticEntity(const GameEntityPtr& entity) {
    const auto it = std::find(_staticEntities.begin(), _staticEntities.end(), entity);
    if (it != _staticEntities.end()) {
        _staticEntities.erase(it);
    }
}

// Returns a copy, so a caller can add or remove static entities while iterating over it.
EntitySequence SilentEntityManager::GetStaticEntities() const {
    return _staticEntities;
}

platform::Routine SilentEntityManager::Spawn() {
    co_await platform::NextFrame();
}

void SilentEntityManager::Dispose() {
    if (_disposed) {
        return;
    }
    // Set before the collection is disposed, so a nested call made during disposal returns at
    // once.
    _disposed = true;
    _collection.Dispose();
}

} // namespace mirelon::world
