#pragma once

#include "kernel/services/MessageSubscriptionToken.h"
#include "park/paths/PathTileType.h"
#include "park/records/VOParkObjectTemplate.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneRef.h"
#include "presentation/RenderServices.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::platform {
class Material;
class SceneObject;
} // namespace mirelon::platform
namespace mirelon::world {
class GameEntity;
}
namespace mirelon::park {
class Instance;
}

namespace mirelon::presentation {

// The render layer names of ground and path entities.
enum class GroundType { Ground = 0, Path = 1 };

// The stored template (by name in the scene graph) of one tile shape; it carries a mesh renderer.
struct PathPrefabHolder {
    park::PathTileType TileType = park::PathTileType::Enclosed;
    std::string Prefab;
};

// The material of one surface, shared by every tile of that surface.
struct PathMaterialHolder {
    park::PathGroundType GroundType = park::PathGroundType::Sand;
    std::shared_ptr<platform::Material> Material;
};

// Draws the park's path tiles: one object per tile, copied from the template of its shape and
// worn in the material of its surface. It acts on bus messages only: a tile is drawn when its
// shape is announced (EntitiesUpdatedMessage) and at every park switch, never on being added.
class PathRenderComponent : public platform::Component {
public:
    using EntityRef = std::weak_ptr<world::GameEntity>;

    std::vector<PathPrefabHolder> PathPrefabs;
    std::vector<PathMaterialHolder> PathMaterials;

    // Used instead of the locator when set before the component starts (the bus and the instance
    // service are what it needs).
    void SetServices(RenderServices services) { _services = std::move(services); }

    // The tile's object; null when it has none (not drawn, or being redrawn).
    platform::SceneObject* ObjectForEntity(const world::GameEntity& entity) const;
    // Entities with an entry, drawn or not.
    std::size_t EntryCount() const { return _objects.size(); }

    void AddGameEntity(const std::shared_ptr<world::GameEntity>& entity);

    void OnStart() override;
    void OnDestroy() override;

private:
    struct Entry {
        EntityRef Entity;
        platform::SceneRef<platform::SceneObject> Object;
    };

    void Init();
    void DestroyObject(Entry& entry);
    void ClearAll();
    void OnEntitiesRemoved(const std::vector<std::shared_ptr<world::GameEntity>>& entities);
    void OnEntitiesUpdated(const std::vector<std::shared_ptr<world::GameEntity>>& entities);
    void OnParkSwitched(park::Instance* newInstance);
    void OnHeight(const world::GameEntity& entity, float height);

    RenderServices _services;
    // The scene never owns an entity; keys are only compared.
    std::map<const world::GameEntity*, Entry> _objects;
    std::vector<kernel::MessageSubscriptionToken> _subscriptions;
};

} // namespace mirelon::presentation
