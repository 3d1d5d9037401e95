/*
 * Keeps a map from path entity to scene object in step with the bus. Removals destroy the object,
 * updates rebuild it, a park switch clears the map and fills it again, and height messages move
 * the object. Drawing goes through AddGameEntity, which rejects entities it cannot or should not
 * show before it creates anything. Init must have run before messages have any effect, and
 * OnDestroy ends the subscriptions.
 */
#include "presentation/paths/PathRenderComponent.h"

#include "kernel/services/IMessageBus.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/ParkSwitchedMessage.h"
#include "park/paths/PathDataProviderModule.h"
#include "park/paths/PathMessages.h"
#include "platform/scene/Renderer.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "world/entities/EntityMessages.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/IEntityManager.h"
#include "world/entities/ISpatialModule.h"

#include <algorithm>

namespace mirelon::presentation {

// An entry whose object was destroyed also yields null, because DestroyObject empties the
// reference but leaves the entry.
platform::SceneObject* PathRenderComponent::ObjectForEntity(const world::GameEntity& entity) const {
    const auto found = _objects.find(&entity);
    return found != _objects.end() ? found->second.Object.Get() : nullptr;
}

void PathRenderComponent::OnStart() {
    // A bus set beforehand allows an immediate start; otherwise Init waits until the services can
    // be had.
    if (_services.Bus != nullptr) {
        Init();
        return;
    }
    RenderServices::InitWhenAvailable(*this, [this] { Init(); });
}

void PathRenderComponent::Init() {
    // Only the bus is tested, so services set with a bus but no instance service are kept as they
    // are, and AddGameEntity then skips its park check.
    if (_services.Bus == nullptr) {
        _services = RenderServices::FromLocator();
    }
    kernel::IMessageBus& bus = *_services.Bus;
    // Added tiles are drawn once their shape is announced.
    _subscriptions.push_back(bus.Subscribe<world::EntitiesRemovedMessage>(
        [this](const world::EntitiesRemovedMessage& m) { OnEntitiesRemoved(m.Entities()); }));
    _subscriptions.push_back(bus.Subscribe<world::EntitiesUpdatedMessage>(
        [this](const world::EntitiesUpdatedMessage& m) { OnEntitiesUpdated(m.Entities()); }));
    _subscriptions.push_back(bus.Subscribe<park::ParkSwitchedMessage>(
        [this](const park::ParkSwitchedMessage& m) { OnParkSwitched(m.New()); }));
    _subscriptions.push_back(
        bus.Subscribe<park::PathTileHeightMessage>([this](const park::PathTileHeightMessage& m) {
            if (m.Entity()) {
                OnHeight(*m.Entity(), m.Height());
            }
        }));
    // Nothing is drawn here: tiles that already exist wait for their next update message or a park
    // switch.
    _objects.clear();
}

void PathRenderComponent::OnDestroy() {
    // The handlers capture this, so the subscriptions must not outlive the component.
    _subscriptions.clear();
}

// Leaves the map alone, so callers may use it while iterating and must erase or overwrite the
// entry themselves. An object that is already gone only has its reference reset.
void PathRenderComponent::DestroyObject(Entry& entry) {
    if (platform::SceneObject* object = entry.Object.Get()) {
        object->Graph().Destroy(*object);
    }
    entry.Object = {};
}

void PathRenderComponent::ClearAll() {
    for (auto& [entity, entry] : _objects) {
        DestroyObject(entry);
    }
    _objects.clear();
}

void PathRenderComponent::OnEntitiesRemoved(const std::vector<std::shared_ptr<world::GameEntity>>& entities) {
    for (const auto& entity : entities) {
        // A null entity is treated like one without an entry and skipped.
        const auto found = entity ? _objects.find(entity.get()) : _objects.end();
        if (found != _objects.end()) {
            DestroyObject(found->second);
            _objects.erase(found);
        }
    }
}

void PathRenderComponent::OnEntitiesUpdated(const std::vector<std::shared_ptr<world::GameEntity>>& entities) {
    for (const auto& entity : entities) {
        if (!entity) {
            continue;
        }
        if (const auto found = _objects.find(entity.get()); found != _objects.end()) {
            // The old object must go first, since AddGameEntity overwrites the entry and with it
            // the only reference kept here. If AddGameEntity then rejects the tile, the entry
            // stays with an empty reference.
            DestroyObject(found->second);
        }
        AddGameEntity(entity);
    }
}

void PathRenderComponent::OnParkSwitched(park::Instance* newInstance) {
    // Clearing comes before the null test, so a switch to no park leaves no tiles behind.
    ClearAll();
    if (newInstance == nullptr) {
        return;
    }
    for (const auto& entity :
         newInstance->EntityManager().GetEntitiesOfType(world::GameEntityTypes::PATHS())) {
        AddGameEntity(entity);
    }
}

void PathRenderComponent::AddGameEntity(const std::shared_ptr<world::GameEntity>& entity) {
    const auto* tile = entity ? entity->GetModule<park::PathDataProviderModule>() : nullptr;
    if (tile == nullptr || entity->Spatial() == nullptr) {
        return;
    }
    // Tiles of a park that is not shown (the own park's during a visit) stay undrawn.
    const world::IEntityManager* current =
        _services.Instances != nullptr ? _services.Instances->CurrentEntityManager() : nullptr;
    // Without an instance service or a current manager there is nothing to compare with, and the
    // tile is drawn.
    if (current != nullptr && &entity->EntityManager() != current) {
        return;
    }
    const park::PathTileType type = tile->TileType();
    const std::optional<park::PathGroundType> surface = tile->Template().PathGroundType;
    const auto prefab = std::find_if(PathPrefabs.begin(), PathPrefabs.end(),
                                     [type](const PathPrefabHolder& h) { return h.TileType == type; });
    const auto material =
        std::find_if(PathMaterials.begin(), PathMaterials.end(), [&](const PathMaterialHolder& h) {
            return surface.has_value() && h.GroundType == *surface;
        });
    // A tile without a surface matches no material, so it ends here just like one whose shape has
    // no template.
    if (prefab == PathPrefabs.end() || prefab->Prefab.empty() || material == PathMaterials.end() ||
        !material->Material) {
        return;
    }
    platform::SceneObject* object = Owner().Graph().Instantiate(prefab->Prefab, &Owner());
    if (object == nullptr) {
        return;
    }
    if (auto* renderer = object->GetComponentInChildren<platform::MeshRenderer>(true)) {
        renderer->SetSharedMaterial(material->Material);
    }
    const world::ISpatialModule& spatial = *entity->Spatial();
    const float height = entity->CurrentState() == world::GameEntityState::Placing
                             ? park::PathDataProviderModule::PlacingHeight
                             : 0.0f;
    const platform::Vector3 local = object->LocalPosition();
    // The grid's Y becomes the scene's z, and the template's own offset is kept. With a template
    // at (0, 0, 0), a tile at X 8, Y 4 that is not being placed lands at (8, 0, 4).
    object->SetLocalPosition({local.x + spatial.X(), local.y + height, local.z + spatial.Y()});
    // Stored only once the object exists, so a rejected tile gains no new entry.
    _objects[entity.get()] = Entry{entity, object->Ref()};
}

void PathRenderComponent::OnHeight(const world::GameEntity& entity, float height) {
    if (platform::SceneObject* object = ObjectForEntity(entity)) {
        const platform::Vector3 local = object->LocalPosition();
        // The height is assigned, not added, so repeated messages do not pile up.
        object->SetLocalPosition({local.x, height, local.z});
    }
}

} // namespace mirelon::presentation
