#pragma once

#include "kernel/services/IUpdatable.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "platform/scene/AsyncInstantiation.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneRef.h"
#include "presentation/RenderServices.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace mirelon::platform {
class Material;
class Prefab;
class SceneObject;
} // namespace mirelon::platform

namespace mirelon::world {
class GameEntity;
}

namespace mirelon::park {
class ParkSwitchedMessage;
}

namespace mirelon::server {
class IMoveEntityInputMode;
}

namespace mirelon::presentation {

class VisualStateComponent;

// The view of one render layer of the park: gives every entity of the layer a scene object under
// this component's object, keeps it where the entity's spatial module says, attaches the entity's
// visual (a pooled template instance, or for an enclosure a template instantiated asynchronously
// by address) and rebuilds everything when the shown park changes. The choice of visual is left
// to a derived class (RecreateVisuals).
class EntityRenderComponent : public platform::Component, public kernel::IUpdatable {
public:
    using EntityPtr = std::shared_ptr<world::GameEntity>;
    // The scene never owns an entity: the park's entity manager does. Were the last reference in a
    // scene object, tearing the scene down would run the entity's disposal after the services it
    // talks to are gone.
    using EntityRef = std::weak_ptr<world::GameEntity>;

    explicit EntityRenderComponent(std::string layerName) : _layerName(std::move(layerName)) {}
    ~EntityRenderComponent() override;

    const std::string& LayerName() const { return _layerName; }
    // The base object made for every entity that is not an enclosure: a template of the graph
    // carrying a GameEntityComponent.
    void SetGameObjectBasePrefab(std::string templateName) { _basePrefab = std::move(templateName); }
    // Used instead of the locator when set before the component starts.
    void SetServices(RenderServices services) { _services = std::move(services); }

    virtual void Init();
    void SetUpdater(kernel::IUpdater* updater) override;
    bool TimedUpdate(float dtime, bool calledFromBackground) override;

    void AddGameEntity(const EntityPtr& entity);
    void AddGameEntityAsync(const EntityPtr& entity, platform::SceneObject& object);
    void RemoveGameEntity(const EntityPtr& entity);
    platform::SceneObject* GetGameObjectByEntity(const world::GameEntity& entity) const;
    // Null when the object arrives asynchronously (an enclosure).
    platform::SceneObject* CreateGOForEntity(const EntityPtr& entity);
    void UpdatePositionOfEntity(const EntityPtr& entity);
    virtual void UpdateTransformOfEntity(const EntityPtr& entity, platform::SceneObject& object);
    void RemoveVisuals(const EntityPtr& entity);
    void RemoveAndRecreateVisuals(const EntityPtr& entity);
    void UpdateStateOfEntity(const EntityPtr& entity);

    void TryToApplyPrefab(platform::SceneObject& object, const EntityPtr& entity,
                          const std::string& prefabName, const std::optional<std::string>& materialName);
    void ApplyPrefab(platform::SceneObject& object, const EntityPtr& entity,
                     const std::shared_ptr<platform::Prefab>& prefab);
    void ApplyMaterial(platform::SceneObject& object, const std::shared_ptr<platform::Material>& material);
    void QueryResourceForGameObject(platform::SceneObject& object, const std::string& name,
                                    bool showLoadIndicator);
    void ShowLoadIndicator(platform::SceneObject& object, const std::string& name);
    void UpdateGameObjectsWaitingForPrefab(const std::string& name);
    void UpdateGameObjectsWaitingForMaterial(const std::string& name);

    // The entities queued for the next update, in order.
    std::vector<EntityPtr> Queued() const;
    std::size_t ShownCount() const { return _objectsByEntity.size(); }
    platform::SceneObject* LoadIndicator() const { return _loadIndicator.Get(); }

    void OnStart() override;
    void OnDestroy() override;

protected:
    // Chooses and applies the visual; here it only waits a frame.
    virtual platform::Routine RecreateVisuals(platform::SceneRef<platform::SceneObject> object,
                                              EntityRef entity);
    virtual void AddGameEntityComponents(const EntityPtr& /*entity*/, platform::SceneObject& /*object*/) {}
    virtual void CustomizePrefab(platform::SceneObject& /*instance*/, const EntityPtr& /*entity*/) {}
    virtual void OnParkSwitched(const park::ParkSwitchedMessage& message);

    const RenderServices& Services() const { return _services; }
    void CollectVisualStates(platform::SceneObject& object);
    std::vector<platform::SceneRef<VisualStateComponent>>& VisualStateComponents() {
        return _visualStateComponents;
    }

private:
    struct Shown {
        EntityRef Entity;
        platform::SceneRef<platform::SceneObject> Object;
    };

    void Subscribe();
    void OnEntitiesAdded(const std::string& layer, const std::vector<EntityPtr>& entities);
    void OnEnclosureInstantiated(const EntityRef& entity, const platform::InstantiateOperation& operation);
    // The live entry of an entity; a stale one (its entity gone without a removal) is dropped.
    const Shown* FindShown(const world::GameEntity& entity) const;
    void BindBaseObject(platform::SceneObject& object, const EntityPtr& entity);
    void ClearChildren();
    void OnSwitchToFriendPark();
    void OnDeInitializeApp();
    bool RenderLayerMatches(const world::GameEntity& entity) const;
    // The current input mode when it moves an object; null otherwise or without an input service.
    server::IMoveEntityInputMode* CurrentMoveMode() const;

    std::string _layerName;
    std::string _basePrefab = "GameObjectBase";
    RenderServices _services;
    bool _initialised = false;
    std::vector<EntityRef> _toAdd;
    std::unordered_map<const world::GameEntity*, Shown> _objectsByEntity;
    std::map<std::string, std::vector<platform::SceneRef<platform::SceneObject>>>
        _gameObjectsWaitingForResources;
    std::vector<std::pair<platform::SceneRef<platform::SceneObject>, std::shared_ptr<platform::Material>>>
        _materialsWaitingForGameObject;
    std::vector<platform::SceneRef<VisualStateComponent>> _visualStateComponents;
    platform::SceneRef<platform::SceneObject> _loadIndicator;
    std::vector<kernel::MessageSubscriptionToken> _subscriptions;
    std::shared_ptr<const bool> _alive = std::make_shared<const bool>(true);
};

} // namespace mirelon::presentation
