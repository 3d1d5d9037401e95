/*
 * Shows the entities of one render layer as scene objects under its owner and fills those objects
 * with the entities' visuals. Bus messages drive it: added entities queue in _toAdd until an
 * update creates their objects, moves rewrite transforms, and removals take visual, object and
 * record away. _objectsByEntity links an entity to its object and holds the entity weakly. Objects
 * whose prefab or material is not loaded wait under the resource's name until the repository's
 * message arrives. Init has to come first, because it resolves the services and subscribes.
 */
#include "presentation/EntityRenderComponent.h"

#include "content/resources/GameObjectPool.h"
#include "content/resources/IResourceManager.h"
#include "content/resources/Repositories.h"
#include "content/resources/ResourceMessages.h"
#include "content/resources/SwitchToOwnParkMessage.h"
#include "content/resources/WorldSpaceLoadIndicator.h"
#include "kernel/messages/InitializationMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IUpdater.h"
#include "movement/IActorController.h"
#include "movement/actors/BaseActorController.h"
#include "movement/agents/AgentModule.h"
#include "movement/jobs/IJobProvider.h"
#include "movement/jobs/SpecialAnimationJob.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/Instance.h"
#include "park/instances/ParkSwitchedMessage.h"
#include "park/paths/EntranceConnectionModule.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/scene/Quaternion.h"
#include "platform/scene/Renderer.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "presentation/IVisitorFacilityModule.h"
#include "presentation/SceneVisual.h"
#include "presentation/VisualStateComponent.h"
#include "server/seams/IPlacementInputMode.h"
#include "server/seams/SwitchToOtherUserParkMessage.h"
#include "world/entities/EntityMessages.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityComponent.h"
#include "world/entities/GameObjectOffsetComponent.h"
#include "world/entities/IEntityManager.h"
#include "world/entities/ISpatialModule.h"
#include "world/entities/MeshRenderModule.h"
#include "world/entities/SpatialModule.h"
#include "world/entities/VisualGameEntityBinding.h"
#include "world/factories/GameObjectDefinition.h"
#include "world/factories/placement/PlacementRoles.h"
#include "world/seams/IGameEntityView.h"

#include <algorithm>
#include <utility>

namespace mirelon::presentation {
namespace {

// An entity without a renderer or without a state counts as grown. "_baby" may stand anywhere in
// the state, so "red_baby_low" is a baby as well.
bool IsBabyState(const world::GameEntity& entity) {
    const world::IRenderModule* renderer = entity.Renderer();
    return renderer && renderer->State() && renderer->State()->find("_baby") != std::string::npos;
}

// Decides between the two ways of creating an object in CreateGOForEntity. An entity without a
// definition is not an enclosure.
bool IsEnclosure(const world::GameEntity& entity) {
    const auto* definition = entity.GetModule<world::GameObjectDefinition>();
    return definition && definition->Type == "enclosure";
}

// Compares addresses, not contents. A base part can lie at another address than the whole object,
// so the static type the caller passes matters. A null repository matches no message.
template <class T> bool IsFrom(const kernel::MessageBase& message, const T* repository) {
    return repository && message.Sender().get() == static_cast<const void*>(repository);
}

} // namespace

// Leaving the updater happens in OnDestroy: when the whole graph is torn down (no hooks run) the
// container that owns the updater may already be gone, and nothing updates any more.
EntityRenderComponent::~EntityRenderComponent() = default;

// Services that were set before the start are used at once; otherwise Init is put off until the
// render services are available, and nothing is subscribed until then.
void EntityRenderComponent::OnStart() {
    if (_services.Bus) {
        Init();
        return;
    }
    RenderServices::InitWhenAvailable(*this, [this] { Init(); });
}

// The message handlers capture this, so the subscriptions go before the rest of the state. The
// updater is only asked to forget the component if Init has run, since that is where it was added.
void EntityRenderComponent::OnDestroy() {
    _subscriptions.clear();
    if (_initialised && _services.Updater) {
        _services.Updater->RemoveUpdatable(this);
    }
    _initialised = false;
    _visualStateComponents.clear();
}

// The services must be resolved before Subscribe, which dereferences the bus without a check. A
// component without an updater still hears messages, but TimedUpdate is then not registered and
// queued entities wait.
void EntityRenderComponent::Init() {
    if (!_services.Bus) {
        _services = RenderServices::FromLocator();
    }
    Subscribe();
    _initialised = true;
    if (_services.Updater) {
        SetUpdater(_services.Updater);
    }
}

void EntityRenderComponent::Subscribe() {
    kernel::IMessageBus& bus = *_services.Bus;
    _subscriptions.push_back(bus.Subscribe<world::EntitiesAddedMessage>(
        [this](const world::EntitiesAddedMessage& m) { OnEntitiesAdded(m.Layer(), m.Entities()); }));
    _subscriptions.push_back(bus.Subscribe<world::EntityMovedMessage>(
        [this](const world::EntityMovedMessage& m) { UpdatePositionOfEntity(m.Entity()); }));
    _subscriptions.push_back(
        bus.Subscribe<world::EntityRotatedMessage>([this](const world::EntityRotatedMessage& m) {
            // UpdateTransformOfEntity never turns the object of an enclosure container, so a new
            // transform would not show the rotation; the visuals are replaced instead.
            if (m.Entity() && m.Entity()->HasModule<world::IEnclosureContainerModule>()) {
                RemoveAndRecreateVisuals(m.Entity());
            } else {
                UpdatePositionOfEntity(m.Entity());
            }
        }));
    _subscriptions.push_back(
        bus.Subscribe<world::EntitiesRemovedMessage>([this](const world::EntitiesRemovedMessage& m) {
            for (const EntityPtr& entity : m.Entities()) {
                RemoveGameEntity(entity);
            }
        }));
    _subscriptions.push_back(
        bus.Subscribe<world::EntityStateChangedMessage>([this](const world::EntityStateChangedMessage& m) {
            // State changes count only while the own park is the current one. Without an instance
            // manager they are ignored.
            if (_services.Instances && _services.Instances->IsOwn()) {
                RemoveAndRecreateVisuals(m.Entity());
                UpdatePositionOfEntity(m.Entity());
            }
        }));
    _subscriptions.push_back(bus.Subscribe<world::EntityDeformedMessage>(
        [this](const world::EntityDeformedMessage& m) { RemoveAndRecreateVisuals(m.Entity()); }));
    _subscriptions.push_back(
        bus.Subscribe<content::ResourceMessage>([this](const content::ResourceMessage& m) {
            // Prefab and material requests share one waiting map keyed by name, so the sending
            // repository tells which of the two kinds has arrived.
            if (IsFrom(m, static_cast<content::AssetRepository<platform::Prefab>*>(_services.Prefabs))) {
                UpdateGameObjectsWaitingForPrefab(m.SpriteName());
            }
            if (IsFrom(m, static_cast<content::AssetRepository<platform::Material>*>(_services.Materials))) {
                UpdateGameObjectsWaitingForMaterial(m.SpriteName());
            }
        }));
    _subscriptions.push_back(bus.Subscribe<park::ParkSwitchedMessage>(
        [this](const park::ParkSwitchedMessage& m) { OnParkSwitched(m); }));
    _subscriptions.push_back(bus.Subscribe<kernel::DeInitializeApplicationMessage>(
        [this](const kernel::DeInitializeApplicationMessage&) { OnDeInitializeApp(); }));
    // Undoes the hiding in OnSwitchToFriendPark. Entities queued while the owner was inactive get
    // their objects in the next update.
    _subscriptions.push_back(bus.Subscribe<content::SwitchToOwnParkMessage>(
        [this](const content::SwitchToOwnParkMessage&) { Owner().SetActive(true); }));
    _subscriptions.push_back(bus.Subscribe<server::SwitchToOtherUserParkMessage>(
        [this](const server::SwitchToOtherUserParkMessage&) { OnSwitchToFriendPark(); }));
}

void EntityRenderComponent::SetUpdater(kernel::IUpdater* updater) {
    if (updater) {
        updater->AddUpdatable(this);
    }
}

// An entity without a renderer belongs to no layer and is therefore not shown.
bool EntityRenderComponent::RenderLayerMatches(const world::GameEntity& entity) const {
    return entity.Renderer() && entity.Renderer()->Layer() == _layerName;
}

// Only queues: the objects are made in the next TimedUpdate. The queue holds weak references, so
// an entity that dies before then simply drops out. The layer is checked on the message first and
// then again on each entity's own renderer.
void EntityRenderComponent::OnEntitiesAdded(const std::string& layer,
                                            const std::vector<EntityPtr>& entities) {
    if (layer != _layerName) {
        return;
    }
    for (const EntityPtr& entity : entities) {
        if (entity && RenderLayerMatches(*entity)) {
            _toAdd.push_back(entity);
        }
    }
}

// Turns the weak queue into strong pointers, in the same order and without the dead ones, so that
// the entities stay alive while the caller works through them.
std::vector<EntityRenderComponent::EntityPtr> EntityRenderComponent::Queued() const {
    std::vector<EntityPtr> queued;
    for (const EntityRef& ref : _toAdd) {
        if (EntityPtr entity = ref.lock()) {
            queued.push_back(std::move(entity));
        }
    }
    return queued;
}

// The map is keyed by the entity's address, which a later entity may be given once the first is
// gone. A record whose entity has expired therefore counts as absent, so the newcomer is not taken
// for one that is already shown.
const EntityRenderComponent::Shown* EntityRenderComponent::FindShown(const world::GameEntity& entity) const {
    auto it = _objectsByEntity.find(&entity);
    if (it == _objectsByEntity.end() || it->second.Entity.expired()) {
        return nullptr;
    }
    return &it->second;
}

// While the owner is inactive the queue is kept rather than dropped, and it is worked off in the
// first update after the owner becomes active again.
bool EntityRenderComponent::TimedUpdate(float, bool) {
    if (_toAdd.empty() || !Owner().ActiveInHierarchy()) {
        return true;
    }
    const std::vector<EntityPtr> queued = Queued();
    // Emptied before the loop, so that an entity queued while the others are being created stays
    // for the next update instead of being cleared with them.
    _toAdd.clear();
    for (const EntityPtr& entity : queued) {
        AddGameEntity(entity);
    }
    return true;
}

// An entity that is already shown is skipped, so queueing it twice gives one object. A null object
// is not always a failure: for an enclosure the work goes on in OnEnclosureInstantiated when the
// load ends.
void EntityRenderComponent::AddGameEntity(const EntityPtr& entity) {
    if (!entity || FindShown(*entity)) {
        return;
    }
    if (platform::SceneObject* object = CreateGOForEntity(entity)) {
        AddGameEntityAsync(entity, *object);
    }
}

// Second half of adding, reached directly from AddGameEntity or later from the enclosure callback.
// The object must already be bound to the entity by BindBaseObject.
void EntityRenderComponent::AddGameEntityAsync(const EntityPtr& entity, platform::SceneObject& object) {
    if (FindShown(*entity)) {
        return;
    }
    // Replaces a stale record that a dead entity left under the same address; a plain insert would
    // keep the old one.
    _objectsByEntity.insert_or_assign(entity.get(), Shown{entity, object.Ref()});
    // The parent is set before the transform, because UpdateTransformOfEntity writes local values,
    // which are meant in the owner's space.
    object.SetParent(&Owner());
    UpdateTransformOfEntity(entity, object);
    StartRoutine(RecreateVisuals(object.Ref(), entity));
    AddGameEntityComponents(entity, object);
}

// Links both ways: the component learns its entity, and the entity learns its component.
// RemoveGameEntity undoes the second link. An entity without a renderer gives the object an empty
// name.
void EntityRenderComponent::BindBaseObject(platform::SceneObject& object, const EntityPtr& entity) {
    object.SetName(entity->Renderer() ? entity->Renderer()->PrefabName() : std::string());
    object.SetStatic(true);
    if (auto* view = object.GetComponent<world::GameEntityComponent>()) {
        view->SetGameEntity(entity);
        entity->SetEntityComponent(view);
    }
}

// Returns the finished object for ordinary entities. For enclosures it starts a load and returns
// null, and the callback finishes the job.
platform::SceneObject* EntityRenderComponent::CreateGOForEntity(const EntityPtr& entity) {
    platform::SceneGraph& graph = Owner().Graph();
    if (IsEnclosure(*entity)) {
        const auto* data = entity->GetModule<world::IEnclosureDataProvider>();
        // An enclosure type "forest" gives "enclosure_forest.prefab"; an entity without the data
        // provider gives "enclosure_.prefab".
        const std::string address = "enclosure_" + (data ? data->EnclosureType() : std::string()) + ".prefab";
        // The load can end after this component is gone. The callback holds this as a raw pointer
        // and may use it only while the token lives; the entity is held weakly, so a pending load
        // does not keep it alive.
        std::weak_ptr<const bool> alive = _alive;
        EntityRef ref = entity;
        graph.Extension<platform::AsyncInstantiator>().InstantiateAsync(
            address, nullptr, [this, alive, ref](const platform::InstantiateOperation& operation) {
                if (!alive.expired()) {
                    OnEnclosureInstantiated(ref, operation);
                } else if (operation.Result) {
                    // With the component gone nobody else would take the new object over, so the
                    // callback destroys it.
                    operation.Result->Graph().Destroy(*operation.Result);
                }
            });
        return nullptr;
    }
    platform::SceneObject* object = graph.Instantiate(_basePrefab, nullptr);
    if (!object) {
        return nullptr;
    }
    BindBaseObject(*object, entity);
    return object;
}

void EntityRenderComponent::OnEnclosureInstantiated(const EntityRef& ref,
                                                    const platform::InstantiateOperation& operation) {
    // A failed load is logged and leaves no record, so the enclosure counts as not shown and can
    // be queued again.
    if (operation.Status != platform::AsyncStatus::Succeeded || !operation.Result) {
        platform::EngineLog::Error(operation.DebugName + " failed hard " + operation.Exception);
        return;
    }
    platform::SceneObject& result = *operation.Result;
    // A second load started while the first was under way (the enclosure was queued again), or the
    // enclosure left the park meanwhile: the late visual has no entity to show and would leak.
    const EntityPtr entity = ref.lock();
    if (!entity || FindShown(*entity) || entity->Disposed()) {
        result.Graph().Destroy(result);
        return;
    }
    // Same order as for ordinary entities: bind first, then record and place.
    BindBaseObject(result, entity);
    AddGameEntityAsync(entity, result);
}

// Works for queued and for shown entities alike.
void EntityRenderComponent::RemoveGameEntity(const EntityPtr& entity) {
    // An entity added and removed before the next update must not get an object afterwards. Dead
    // references are swept out in the same pass.
    std::erase_if(_toAdd, [&entity](const EntityRef& ref) {
        const EntityPtr queued = ref.lock();
        return !queued || queued == entity;
    });
    auto it = _objectsByEntity.find(entity.get());
    if (it == _objectsByEntity.end()) {
        return;
    }
    // The visual goes first, while the object above it and the entity's render module are both
    // still there.
    RemoveVisuals(entity);
    if (platform::SceneObject* object = it->second.Object.Get()) {
        // The entity may meanwhile be linked to the component of another object; that link is left
        // alone.
        if (entity->EntityComponent() == object->GetComponent<world::GameEntityComponent>()) {
            entity->SetEntityComponent(nullptr);
        }
        object->Graph().Destroy(*object);
    }
    _objectsByEntity.erase(it);
}

// Null when the entity has no live record, and also when the record is there but its object is
// gone, so callers check a single result.
platform::SceneObject* EntityRenderComponent::GetGameObjectByEntity(const world::GameEntity& entity) const {
    const Shown* shown = FindShown(entity);
    return shown ? shown->Object.Get() : nullptr;
}

void EntityRenderComponent::UpdatePositionOfEntity(const EntityPtr& entity) {
    if (!entity) {
        return;
    }
    if (platform::SceneObject* object = GetGameObjectByEntity(*entity)) {
        UpdateTransformOfEntity(entity, *object);
    }
}

// Maps the entity's flat position onto the ground plane: X stays x, Y becomes z, and the height is
// 0, so an entity at (3, 5) puts its object at (3, 0, 5). Without a spatial module the object
// stays as it is.
void EntityRenderComponent::UpdateTransformOfEntity(const EntityPtr& entity, platform::SceneObject& object) {
    const world::ISpatialModule* spatial = entity->Spatial();
    if (!spatial) {
        return;
    }
    const platform::Vector3 target{spatial->X(), 0.0f, spatial->Y()};
    const platform::Vector3 d = target - object.LocalPosition();
    // Compares squared lengths, so 1e-10 stands for a distance of 0.00001; smaller differences do
    // not rewrite the position.
    if (d.x * d.x + d.y * d.y + d.z * d.z >= 1e-10f) {
        object.SetLocalPosition(target);
    }
    const float s = spatial->Scale();
    object.SetLocalScale({s, s, s});
    // An enclosure's cells are kept turned already, and its floor and fences are laid on them in
    // the object's space: turning the object as well would turn them a second time.
    if (!entity->HasModule<world::IEnclosureContainerModule>() &&
        !entity->HasModule<world::IEnclosureDataProvider>() &&
        !entity->HasModule<world::IAnimalDataProvider>()) {
        // Animals are left out as well: their object takes position and scale from the spatial
        // module, but no rotation.
        object.SetLocalRotation(
            platform::Quaternion::Euler(0.0f, static_cast<float>(spatial->Rotation()), 0.0f));
    }
    // Offsets get the rotation even where the object itself is not turned.
    for (auto* offset : object.GetComponentsInChildren<world::GameObjectOffsetComponent>(true)) {
        offset->AdjustOffset(static_cast<float>(spatial->Rotation()));
    }
}

// Takes away only the visual; the base object, its record and the link to the entity remain.
// Entities whose renderer is not a mesh module, or has no instance, are left alone, so a repeated
// call does nothing.
void EntityRenderComponent::RemoveVisuals(const EntityPtr& entity) {
    auto* module = dynamic_cast<world::MeshRenderModule*>(entity->Renderer());
    if (!module || !module->PrefabInstance()) {
        return;
    }
    auto* visual = dynamic_cast<SceneVisual*>(module->PrefabInstance());
    // Cleared before the instance is destroyed, so that the module does not go on pointing at a
    // dead visual.
    module->SetPrefabInstance(nullptr);
    if (!visual) {
        return;
    }
    // The template is read from the visual, so this has to come before the instance is destroyed.
    if (_services.Pool) {
        _services.Pool->DestroyPrefabPool(visual->Template());
    }
    visual->Detach();
    platform::SceneObject& instance = visual->Owner();
    // The visual is a component of this instance and goes with it: neither pointer may be used
    // after this call.
    instance.Graph().DestroyImmediate(instance);
}

// Only entities that already have an object are touched, so a message about one that is still
// queued has no effect here.
void EntityRenderComponent::RemoveAndRecreateVisuals(const EntityPtr& entity) {
    if (!entity) {
        return;
    }
    platform::SceneObject* object = GetGameObjectByEntity(*entity);
    if (!object) {
        return;
    }
    RemoveVisuals(entity);
    StartRoutine(RecreateVisuals(object->Ref(), entity));
}

void EntityRenderComponent::UpdateStateOfEntity(const EntityPtr& entity) {
    RemoveAndRecreateVisuals(entity);
    UpdatePositionOfEntity(entity);
}

platform::Routine EntityRenderComponent::RecreateVisuals(platform::SceneRef<platform::SceneObject>,
                                                         EntityRef) {
    co_await platform::NextFrame();
}

// Prefab and material are settled independently, since either may be loaded first. A material
// applied while there is no visual yet is remembered by ApplyMaterial and put on by ApplyPrefab.
// Only a missing prefab shows a load indicator, because a missing material leaves the visual
// itself in place.
void EntityRenderComponent::TryToApplyPrefab(platform::SceneObject& object, const EntityPtr& entity,
                                             const std::string& prefabName,
                                             const std::optional<std::string>& materialName) {
    if (_services.Prefabs && _services.Prefabs->Contains(prefabName)) {
        ApplyPrefab(object, entity, _services.Prefabs->GetEntry(prefabName));
    } else {
        QueryResourceForGameObject(object, prefabName, true);
    }
    if (materialName) {
        if (_services.Materials && _services.Materials->Contains(*materialName)) {
            ApplyMaterial(object, _services.Materials->GetEntry(*materialName));
        } else {
            QueryResourceForGameObject(object, *materialName, false);
        }
    }
}

void EntityRenderComponent::QueryResourceForGameObject(platform::SceneObject& object, const std::string& name,
                                                       bool showLoadIndicator) {
    // An object rebuilt while its template loads waits once: twice, it would get two visuals.
    auto& waiting = _gameObjectsWaitingForResources[name];
    if (std::none_of(waiting.begin(), waiting.end(), [&](const auto& ref) { return ref.Get() == &object; })) {
        waiting.push_back(object.Ref());
    }
    if (_services.Resources) {
        // The object is listed before the load is requested, so a message sent from within this
        // call already finds it. Such a message may also erase the map entry, so the reference
        // waiting must not be used from here on.
        _services.Resources->LoadResource(name);
    }
    if (showLoadIndicator) {
        ShowLoadIndicator(object, name);
    }
}

// Hangs the indicator under the waiting object. Without an entity, a definition or occupied cells
// it floats 1.2 above the object's origin.
void EntityRenderComponent::ShowLoadIndicator(platform::SceneObject& object, const std::string& name) {
    platform::SceneGraph& graph = object.Graph();
    platform::SceneObject& indicator = graph.CreateObject("WorldSpaceLoadIndicator", &object);
    graph.CreateObject("Indicator", &graph.CreateObject("Canvas", &indicator));
    indicator.SetLocalScale(platform::Vector3::One());
    platform::Vector3 position{0.0f, 1.2f, 0.0f};
    const world::GameEntityComponent* view = object.GetComponentInParent<world::GameEntityComponent>(true);
    const world::GameEntity* entity = view ? view->GetGameEntity() : nullptr;
    if (const auto* definition = entity ? entity->GetModule<world::GameObjectDefinition>() : nullptr) {
        // Only a baby animal uses the baby cells, and only if the definition has them; otherwise
        // the normal occupation counts.
        const bool baby = entity->HasModule<world::IAnimalDataProvider>() && IsBabyState(*entity);
        const std::optional<world::CellSet>& cells =
            baby && definition->BabyOccupation ? definition->BabyOccupation : definition->Occupation;
        if (cells) {
            const world::Rectangle2D bounds = cells->Bounds();
            // Half the bounds puts it over the middle of the area: 4 by 2 cells give (2, 1.2, 1).
            position = {static_cast<float>(bounds.Width) * 0.5f, 1.2f,
                        static_cast<float>(bounds.Height) * 0.5f};
        }
    }
    indicator.SetLocalPosition(position);
    if (_services.Bus) {
        indicator.AddComponent<content::WorldSpaceLoadIndicator>(*_services.Bus, graph.Loop(), name);
    }
    _loadIndicator = indicator.Ref();
}

// Puts a pooled instance of the template under the entity's object and connects it with the
// entity: render module, binding, offsets, actor, and a material that arrived earlier. The entity
// must not be null. It may come without a renderer or spatial module, and both are then created
// here.
void EntityRenderComponent::ApplyPrefab(platform::SceneObject& object, const EntityPtr& entity,
                                        const std::shared_ptr<platform::Prefab>& prefab) {
    // The new module is built on the bus, so this branch needs the services to be resolved.
    if (!entity->Renderer()) {
        auto module = std::make_shared<world::MeshRenderModule>(*_services.Bus);
        module->SetLayer("GameObject");
        entity->SetRenderer(module);
    }
    // Without a pool or an instance nothing further happens, and a remembered material goes on
    // waiting.
    platform::SceneObject* instance = _services.Pool ? _services.Pool->GetPrefabInstance(prefab) : nullptr;
    if (!instance) {
        return;
    }
    instance->SetName(prefab->Name());
    CustomizePrefab(*instance, entity);
    // Parented before position and scale are set, so that both are relative to the entity's
    // object. The instance sits at its origin; the template's own position is handed to the actor
    // below as an offset.
    instance->SetParent(&object);
    instance->SetLocalPosition({});

    float scale = 1.0f;
    if (entity->HasModule<world::IAnimalDataProvider>() && IsBabyState(*entity)) {
        const auto* definition = entity->GetModule<world::GameObjectDefinition>();
        if (definition && !definition->Components.empty() && definition->Components.front()) {
            // Read from the definition's first component, whichever variant is being shown. Grown
            // animals and other entities keep scale 1.
            scale = definition->Components.front()->BabyScale;
        }
    }
    instance->SetLocalScale({scale, scale, scale});

    if (auto* module = dynamic_cast<world::MeshRenderModule*>(entity->Renderer())) {
        auto* visual = instance->GetComponent<SceneVisual>();
        // An instance that already carries a SceneVisual keeps it; a second one would leave it
        // unclear which belongs to the render module.
        if (!visual) {
            visual = &instance->AddComponent<SceneVisual>(prefab);
        }
        visual->Attach(module);
    }
    if (auto* binding = instance->GetComponent<world::VisualGameEntityBinding>()) {
        // Lets go of whatever entity the binding held before the new one is set.
        binding->ClearEntity();
        binding->SetEntity(entity);
    }
    if (!entity->Spatial()) {
        // The rotation is read right below, so a spatial module has to exist by then.
        entity->SetSpatial(std::make_shared<world::SpatialModule>(entity.get()));
    }
    const float rotation = static_cast<float>(entity->Spatial()->Rotation());
    // UpdateTransformOfEntity may have run before this instance existed, so its offsets have not
    // seen the rotation yet.
    for (auto* offset : instance->GetComponentsInChildren<world::GameObjectOffsetComponent>(true)) {
        offset->AdjustOffset(rotation);
    }
    auto* view = object.GetComponentInParent<world::GameEntityComponent>(true);
    if (auto* actor = instance->GetComponent<movement::IActorController>()) {
        actor->InitialPositionOffset(prefab->Position());
        actor->Entity(entity.get());
        if (auto* animal = entity->GetModule<world::IAnimalDataProvider>()) {
            // The view may still name the actor of the visual this one replaces, which is being
            // destroyed: the pose is refreshed on the new one.
            if (auto* body = dynamic_cast<world::IActorController*>(actor);
                view != nullptr && body != nullptr) {
                view->SetActor(body);
            }
            animal->RefreshAnimations();
        }
    }
    if (entity->CurrentState() == world::GameEntityState::Placing) {
        for (auto* animator : instance->GetComponentsInChildren<platform::Animator>(true)) {
            animator->SetEnabled(true);
        }
    }
    // The material may have arrived before the visual; ApplyMaterial then kept it under this
    // object.
    auto waiting = std::find_if(_materialsWaitingForGameObject.begin(), _materialsWaitingForGameObject.end(),
                                [&object](const auto& entry) { return entry.first.Get() == &object; });
    if (waiting != _materialsWaitingForGameObject.end()) {
        const std::shared_ptr<platform::Material> material = waiting->second;
        // Copied and erased before it is applied. ApplyMaterial remembers the material again if
        // this visual has no skinned renderer either, and with the old entry still in the list it
        // would not add a new one.
        _materialsWaitingForGameObject.erase(waiting);
        ApplyMaterial(object, material);
    }
    // Shops and ticket offices are worked at their action spots and reached over the entrance
    // path, which both depend on the visual.
    if (view != nullptr && entity->HasModule<presentation::IVisitorFacilityModule>()) {
        if (auto* jobs = entity->GetModule<movement::IJobProvider>()) {
            // The spots are reset first, because the entrance is checked at them.
            jobs->ResetActionSpots();
        }
        if (auto* entrance = entity->GetModule<park::EntranceConnectionModule>()) {
            entrance->CheckEntranceConnection();
        }
    }
}

// The material goes to the first skinned renderer found below the object. If there is none, the
// material is kept until ApplyPrefab brings a visual.
void EntityRenderComponent::ApplyMaterial(platform::SceneObject& object,
                                          const std::shared_ptr<platform::Material>& material) {
    if (auto* renderer = object.GetComponentInChildren<platform::SkinnedMeshRenderer>(true)) {
        renderer->SetSharedMaterial(material);
        // Comes after the material, so that the actor's changes are made to the renderer as it
        // will be drawn.
        if (auto* actor = object.GetComponentInChildren<movement::BaseActorController>(true)) {
            actor->ModifyRendererProperties(*renderer);
        }
        return;
    }
    // One entry per object: a material that is already waiting stays, and a further one is not
    // added.
    const bool remembered =
        std::any_of(_materialsWaitingForGameObject.begin(), _materialsWaitingForGameObject.end(),
                    [&object](const auto& entry) { return entry.first.Get() == &object; });
    if (!remembered) {
        _materialsWaitingForGameObject.emplace_back(object.Ref(), material);
    }
}

// Only visuals bound to an entity are collected. Setup runs before a component enters the list, so
// the list holds components that are already set up.
void EntityRenderComponent::CollectVisualStates(platform::SceneObject& object) {
    if (!object.GetComponentInChildren<world::VisualGameEntityBinding>(true)) {
        return;
    }
    for (auto* state : object.GetComponentsInChildren<VisualStateComponent>(true)) {
        state->Setup();
        _visualStateComponents.push_back(platform::RefTo(*state));
    }
}

// Finishes what QueryResourceForGameObject began, for the objects that wait for this name. A name
// nobody waits for is ignored.
void EntityRenderComponent::UpdateGameObjectsWaitingForPrefab(const std::string& name) {
    auto it = _gameObjectsWaitingForResources.find(name);
    if (it == _gameObjectsWaitingForResources.end()) {
        return;
    }
    // Moved out and erased before the loop: a new request for the same name then starts a fresh
    // entry instead of changing the list being walked.
    const std::vector<platform::SceneRef<platform::SceneObject>> waiting = std::move(it->second);
    _gameObjectsWaitingForResources.erase(it);
    if (!_services.Prefabs || !_services.Prefabs->Contains(name)) {
        return;
    }
    const std::shared_ptr<platform::Prefab> prefab = _services.Prefabs->GetEntry(name);
    for (const auto& ref : waiting) {
        // The object may have been destroyed during the load; its reference then gives null.
        platform::SceneObject* object = ref.Get();
        if (!object) {
            continue;
        }
        // The waiting list holds objects only, so the entity is found through the view on the
        // object or above it.
        auto* view = object->GetComponentInParent<world::GameEntityComponent>(true);
        if (!view || !view->GameEntityPtr()) {
            platform::EngineLog::Error("No gameEntityComponent for go: " + object->Name());
            continue;
        }
        const EntityPtr entity = view->GameEntityPtr();
        ApplyPrefab(*object, entity, prefab);
        // Has to follow ApplyPrefab, since the components to be picked up come with the new
        // visual.
        view->RefreshComponents();
        // The new visual has not been culled yet, so a view that is off screen passes its state on
        // to it.
        if (!view->OnScreen()) {
            view->CullElement(false);
        }
        CollectVisualStates(*object);
        // A visual that arrives late brings its own action spots (where the entrance is checked) and
        // moves the object's outline.
        if (auto* jobs = entity->GetModule<movement::IJobProvider>()) {
            jobs->ResetActionSpots();
        }
        if (auto* entrance = entity->GetModule<park::EntranceConnectionModule>()) {
            entrance->CheckEntranceConnection();
        }
        if (auto* moving = CurrentMoveMode()) {
            moving->RenewArrows();
        }
    }
}

// Null without an input service, without a current mode, and in modes that do not move an entity;
// the cast passes a null mode through.
server::IMoveEntityInputMode* EntityRenderComponent::CurrentMoveMode() const {
    kernel::IInputMode* mode = _services.Input ? _services.Input->GetCurrentInputMode() : nullptr;
    return dynamic_cast<server::IMoveEntityInputMode*>(mode);
}

// Like the prefab case, but needs no entity. An object whose visual is still loading is served
// too: ApplyMaterial then remembers the material for it.
void EntityRenderComponent::UpdateGameObjectsWaitingForMaterial(const std::string& name) {
    auto it = _gameObjectsWaitingForResources.find(name);
    if (it == _gameObjectsWaitingForResources.end()) {
        return;
    }
    const std::vector<platform::SceneRef<platform::SceneObject>> waiting = std::move(it->second);
    _gameObjectsWaitingForResources.erase(it);
    if (!_services.Materials || !_services.Materials->Contains(name)) {
        return;
    }
    const std::shared_ptr<platform::Material> material = _services.Materials->GetEntry(name);
    for (const auto& ref : waiting) {
        if (platform::SceneObject* object = ref.Get()) {
            ApplyMaterial(*object, material);
        }
    }
}

void EntityRenderComponent::ClearChildren() {
    // A copy, so that the walk does not depend on the owner's own list while children are being
    // destroyed.
    const std::vector<platform::SceneObject*> children = Owner().Children();
    for (platform::SceneObject* child : children) {
        if (child->ActiveInHierarchy()) {
            child->Graph().Destroy(*child);
        }
    }
    Owner().DetachChildren();
}

// Only the agent layer is hidden here; layers of other names stay active and change their contents
// in OnParkSwitched.
void EntityRenderComponent::OnSwitchToFriendPark() {
    if (_layerName != "Agent") {
        return;
    }
    Owner().SetActive(false);
    // A hidden agent hears no animation end, so a special animation would hold it for the whole
    // visit.
    if (!_services.Instances) {
        return;
    }
    // Asks the own park's instance rather than the objects shown here, so agents still waiting in
    // the queue are reached too.
    for (const EntityPtr& entity :
         _services.Instances->Own().EntityManager().GetEntitiesOfRendererLayer("Agent")) {
        auto* agent = entity ? entity->GetModule<movement::AgentModule>() : nullptr;
        // The cast gives null for other kinds of job, which therefore go on untouched.
        if (auto* job =
                agent ? dynamic_cast<movement::SpecialAnimationJob*>(agent->CurrentJob().get()) : nullptr) {
            job->Complete();
        }
    }
}

// Replaces the contents of the layer with the entities of the new park. The agent layer takes part
// only if the old and the new park are both the own one, so a visit elsewhere leaves its objects
// in place.
void EntityRenderComponent::OnParkSwitched(const park::ParkSwitchedMessage& message) {
    if (_layerName == "Agent" &&
        (!message.Old() || !message.Old()->IsOwn() || !message.New() || !message.New()->IsOwn())) {
        return;
    }
    // Collected first, because RemoveGameEntity erases from the map that would otherwise be
    // walked. The strong pointers also keep the entities alive until their turn.
    std::vector<EntityPtr> shown;
    shown.reserve(_objectsByEntity.size());
    for (const auto& [key, entry] : _objectsByEntity) {
        if (EntityPtr entity = entry.Entity.lock()) {
            shown.push_back(std::move(entity));
        }
    }
    for (const EntityPtr& entity : shown) {
        RemoveGameEntity(entity);
    }
    // Catches objects whose entity has already died and which the loop above could not reach.
    ClearChildren();
    _objectsByEntity.clear();
    _toAdd.clear();
    // With no new park the layer stays empty.
    if (!message.New()) {
        return;
    }
    for (const EntityPtr& entity : message.New()->EntityManager().GetEntities()) {
        if (entity && RenderLayerMatches(*entity)) {
            _toAdd.push_back(entity);
        }
    }
    // Unlike newly added entities, these do not wait for the next update: they are created within
    // this message, even if the owner is inactive. Enclosures still arrive later through their
    // load.
    const std::vector<EntityPtr> queued = Queued();
    _toAdd.clear();
    for (const EntityPtr& entity : queued) {
        AddGameEntity(entity);
    }
}

// Drops the objects and the lists in one go. The subscriptions and the place in the updater stay
// until OnDestroy.
void EntityRenderComponent::OnDeInitializeApp() {
    ClearChildren();
    _objectsByEntity.clear();
    _toAdd.clear();
    // With the waiting lists gone, a resource message that still arrives finds nobody to serve.
    _gameObjectsWaitingForResources.clear();
    _materialsWaitingForGameObject.clear();
    _visualStateComponents.clear();
}

} // namespace mirelon::presentation
