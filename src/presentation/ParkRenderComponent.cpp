#include "presentation/ParkRenderComponent.h"

#include "movement/IActorController.h"
#include "movement/agents/AgentModule.h"
#include "platform/core/Event.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Physics.h"
#include "platform/scene/Renderer.h"
#include "platform/scene/SceneObject.h"
#include "presentation/IForeignParkTappable.h"
#include "presentation/ParkScene.h"
#include "presentation/VisualStateComponent.h"
#include "world/entities/GameEntity.h"
#include "world/entities/IRenderModule.h"
#include "world/entities/ISpatialModule.h"
#include "world/factories/GameObjectDefinition.h"
#include "world/factories/placement/PlacementRoles.h"

#include <algorithm>
#include <utility>

namespace mirelon::presentation {
namespace {

bool IsEnclosure(const world::GameEntity& entity) {
    const auto* definition = entity.GetModule<world::GameObjectDefinition>();
    return definition != nullptr && definition->Type == "enclosure";
}

// Sets a box only when it changes, so a figure standing still keeps its collider's bounds.
template <class Box> void FitBox(Box& box, platform::Vector3 centre, platform::Vector3 size) {
    if (!(box.Center() == centre)) {
        box.SetCenter(centre);
    }
    if (!(box.Size() == size)) {
        box.SetSize(size);
    }
}

} // namespace

void ParkRenderComponent::Init() {
    EntityRenderComponent::Init();
    auto objects = std::make_shared<ObjectComponentFactory>(*this);
    _componentFactories["object"] = objects;
    _componentFactories["animatedobject"] = objects;
    _componentFactories["ground"] = std::make_shared<GroundComponentFactory>();
    _componentFactories["agent"] = objects;
}

bool ParkRenderComponent::TimedUpdate(float dtime, bool calledFromBackground) {
    EntityRenderComponent::TimedUpdate(dtime, calledFromBackground);
    for (const auto& state : VisualStateComponents()) {
        if (VisualStateComponent* component = state.Get()) {
            component->UpdateVisualState();
        }
    }
    FollowWalkingBodies();
    return true;
}

void ParkRenderComponent::UpdateTransformOfEntity(const EntityPtr& entity, platform::SceneObject& object) {
    EntityRenderComponent::UpdateTransformOfEntity(entity, object);
    auto* footprint = object.GetComponent<platform::MeshRenderer>();
    if (!footprint || !entity->Spatial()) {
        return;
    }
    footprint->SetColour(FootprintColour(*entity));
    // The tools dragged over the park aim at animals or at troughs by these bodies' layers.
    if (entity->HasModule<world::IAnimalDataProvider>()) {
        object.SetLayer(platform::LayerMask::NameToLayer("Animal"));
    } else if (const auto* member = entity->GetModule<world::IEnclosureObjectDataProvider>();
               member != nullptr && member->EnclosureObjectType() == "Feeding") {
        object.SetLayer(platform::LayerMask::NameToLayer("EnclosureObjectFood"));
    }
    // Objects tapped in a visited park lie on the one layer the pointer tests there.
    if (entity->HasModule<presentation::IForeignParkTappable>()) {
        object.SetLayer(presentation::ForeignParkTappableLayer);
    }
    if (LayerName() != "Agent") {
        if (auto* collider = object.GetComponent<platform::BoxCollider>()) {
            collider->SetEnabled(TappedByItsBox(*entity));
        }
        // An enclosure shows its cells through its floor; a box over its rectangle would also
        // cover the cells outside its shape.
        footprint->SetEnabled(!IsEnclosure(*entity));
    }
    FitToPlace(*entity, object);
}

bool ParkRenderComponent::TappedByItsBox(const world::GameEntity& entity) const {
    // Paths and an enclosure's open ground are tapped through the ground beneath them, which finds
    // the enclosure by its cells and the path by its tile; a box over an enclosure's rectangle
    // would also cover cells outside its shape.
    return LayerName() == "Agent" || (LayerName() == "GameObject" && !IsEnclosure(entity));
}

void ParkRenderComponent::FitToPlace(const world::GameEntity& entity, platform::SceneObject& object) const {
    auto* footprint = object.GetComponent<platform::MeshRenderer>();
    const world::ISpatialModule* spatial = entity.Spatial();
    if (!footprint || !spatial) {
        return;
    }
    auto* collider = object.GetComponent<platform::BoxCollider>();
    if (LayerName() == "Agent") {
        // A figure is drawn where its body stands, which its spatial place follows.
        const platform::Vector3 feet = object.InverseTransformPoint({spatial->X(), 0.0f, spatial->Y()});
        FitBox(*footprint, feet + platform::Vector3{0.0f, 2.0f, 0.0f}, {0.6f, 0.1f, 0.6f});
        if (collider != nullptr) {
            FitBox(*collider, feet + platform::Vector3{0.0f, 0.5f, 0.0f}, {0.6f, 1.0f, 0.6f});
        }
        return;
    }
    const world::CellSet& cells = spatial->OccupiedCells();
    if (cells.Empty()) {
        FitBox(*footprint, {0.5f, 0.5f, 0.5f}, platform::Vector3::One());
        if (collider != nullptr) {
            FitBox(*collider, {0.5f, 0.5f, 0.5f}, platform::Vector3::One());
        }
        return;
    }
    const world::Rectangle2D r = cells.Bounds();
    const float w = static_cast<float>(r.Width);
    const float h = static_cast<float>(r.Height);
    const float lift = LayerName() == "Path" ? 0.0f : 0.5f;
    const platform::Vector3 centre = object.InverseTransformPoint(
        {static_cast<float>(r.X) + w / 2, lift, static_cast<float>(r.Y) + h / 2});
    const bool quarterTurn = (((spatial->Rotation() % 360) + 360) % 180) == 90;
    const float s = spatial->Scale() > 0.0f ? spatial->Scale() : 1.0f;
    FitBox(*footprint, centre, {(quarterTurn ? h : w) / s, 0.1f, (quarterTurn ? w : h) / s});
    if (collider != nullptr && TappedByItsBox(entity)) {
        // The footprint from the ground up to one unit, so a slanted view's ray meets it.
        FitBox(*collider,
               object.InverseTransformPoint(
                   {static_cast<float>(r.X) + w / 2, 0.5f, static_cast<float>(r.Y) + h / 2}),
               {(quarterTurn ? h : w) / s, 1.0f / s, (quarterTurn ? w : h) / s});
    }
}

void ParkRenderComponent::FollowWalkingBodies() {
    // The base object stays where the figure was shown while its body walks away; its footprint
    // and tap target go with the body, so a tap meets the figure where it is drawn. A walker is
    // looked at when its spatial place changed or it got a new visual (whose body is put under
    // the base right after); one that cannot be fitted yet is looked at again in each frame.
    bool sweep = std::exchange(_sweepWalkers, false);
    for (Walker* walker : std::exchange(_dueWalkers, {})) {
        walker->Due = false;
        switch (Follow(*walker)) {
        case Followed::Gone:
            walker->Gone = true;
            sweep = true;
            break;
        case Followed::Waiting:
            MarkDue(*walker);
            break;
        case Followed::Fitted:
            break;
        }
    }
    if (!sweep) {
        return;
    }
    // Walkers whose body or entity went without a word are dropped here too.
    for (const auto& walker : _walkers) {
        walker->Gone = walker->Gone || Left(*walker);
    }
    std::erase_if(_dueWalkers, [](const Walker* walker) { return walker->Gone; });
    std::erase_if(_walkers, [](const auto& walker) { return walker->Gone; });
}

bool ParkRenderComponent::Left(const Walker& walker) {
    const platform::SceneObject* body = walker.Body.Get();
    return body == nullptr || body->DestroyRequested() || walker.Entity.expired();
}

ParkRenderComponent::Followed ParkRenderComponent::Follow(Walker& walker) {
    if (Left(walker)) {
        return Followed::Gone;
    }
    platform::SceneObject* body = walker.Body.Get();
    const EntityPtr entity = walker.Entity.lock();
    world::ISpatialModule* spatial = entity->Spatial();
    if (spatial != walker.Watched) {
        walker.Watched = spatial;
        walker.PlaceWatch = spatial != nullptr
                                ? spatial->PlaceChanged().Subscribe([this, &walker] { MarkDue(walker); })
                                : platform::Subscription();
    }
    if (spatial == nullptr) {
        return Followed::Waiting;
    }
    platform::SceneObject* base = body->Parent();
    const FittedPlace place{spatial->X(), spatial->Y(), spatial->Rotation(), spatial->Scale(), base};
    if (walker.Fitted == place) {
        return Followed::Fitted;
    }
    if (base != nullptr && base == GetGameObjectByEntity(*entity)) {
        FitToPlace(*entity, *base);
        walker.Fitted = place;
        return Followed::Fitted;
    }
    return Followed::Waiting;
}

void ParkRenderComponent::MarkDue(Walker& walker) {
    if (!walker.Due && !walker.Gone) {
        walker.Due = true;
        _dueWalkers.push_back(&walker);
    }
}

platform::Routine ParkRenderComponent::RecreateVisuals(platform::SceneRef<platform::SceneObject> object,
                                                       EntityRef ref) {
    const std::function<bool()> loaded = Services().ManifestLoadingFinished;
    if (loaded && !loaded()) {
        auto ready = platform::WaitUntil([loaded] { return loaded(); });
        co_await ready;
    }
    const EntityPtr entity = ref.lock();
    platform::SceneObject* target = object.Get();
    const auto* definition = entity ? entity->GetModule<world::GameObjectDefinition>() : nullptr;
    if (!definition || !target) {
        co_return;
    }
    const std::optional<std::string> state =
        entity->Renderer() ? entity->Renderer()->State() : std::optional<std::string>();
    const std::optional<VisualChoice> choice =
        ChooseVisual(*definition, state, entity->HasModule<world::IAnimalDataProvider>());
    if (choice) {
        PrepareToCreateComponent(*target, entity, choice->Component, choice->Material);
    }
}

void ParkRenderComponent::CustomizePrefab(platform::SceneObject& instance, const EntityPtr& entity) {
    movement::IActorController* actor = instance.GetComponentInChildren<movement::IActorController>(true);
    if (auto* agent = entity->GetModule<movement::AgentModule>()) {
        agent->Controller(actor);
    }
    if (actor == nullptr) {
        return;
    }
    // A pooled body comes back for another figure.
    auto known = std::find_if(_walkers.begin(), _walkers.end(), [&instance](const auto& walker) {
        return !walker->Gone && walker->Body.Get() == &instance;
    });
    Walker* walker = nullptr;
    if (known != _walkers.end()) {
        walker = known->get();
        walker->Entity = entity;
        walker->Fitted.reset();
    } else {
        walker = _walkers.emplace_back(std::make_unique<Walker>()).get();
        walker->Entity = entity;
        walker->Body = instance.Ref();
        _sweepWalkers = true; // keeps the list to the living
    }
    MarkDue(*walker);
}

void ParkRenderComponent::PrepareToCreateComponent(platform::SceneObject& gameObject, const EntityPtr& entity,
                                                   const VisualComponent& component,
                                                   const std::optional<std::string>& material) {
    auto it = _componentFactories.find(component.Type);
    if (it != _componentFactories.end()) {
        it->second->CreateComponent(gameObject, entity, component, material);
    }
}

void ParkRenderComponent::CreateComponent(platform::SceneObject& gameObject, const EntityPtr& entity,
                                          const VisualComponent& component,
                                          const std::optional<std::string>& material) {
    gameObject.SetLocalScale(platform::Vector3::One());
    TryToApplyPrefab(gameObject, entity, component.Skin, material);
    CollectVisualStates(gameObject);
}

} // namespace mirelon::presentation
