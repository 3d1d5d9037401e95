/*
 * Shows enclosures and buildings either as finished or as a construction site, following the state
 * of their entity. Both components find the entity's view, subscribe to its changes on the message
 * bus and then rebuild once themselves; after that, each matching message runs the rebuild again.
 * An enclosure's rebuild clears the old fence, renews the ground meshes and lets the fence walk
 * call back for each piece to place. The subscriptions hold a pointer to the component, so they
 * must end when it is destroyed.
 */
#include "presentation/fences/EnclosureInstanceRenderComponent.h"

#include "kernel/seams/IInputManager.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/ServiceLocator.h"
#include "platform/core/Log.h"
#include "platform/scene/Renderer.h"
#include "platform/scene/SceneObject.h"
#include "presentation/fences/FenceWalk.h"
#include "presentation/fences/IEnclosureVisualSource.h"
#include "presentation/ground/MeshBuilder.h"
#include "world/entities/EntityMessages.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityComponent.h"
#include "world/entities/IRenderModule.h"
#include "world/entities/ISpatialModule.h"

#include <stdexcept>

namespace mirelon::presentation {
namespace {

// An entity without a render module, or whose module has no state, counts as finished.
bool UnderConstruction(const world::GameEntity& entity) {
    const world::IRenderModule* renderer = entity.Renderer();
    return renderer && renderer->State() && *renderer->State() == "construction";
}

kernel::IMessageBus* BusFromLocator() {
    kernel::IServiceLocator* locator = kernel::ServiceLocator::Instance();
    return locator ? locator->GetService<kernel::IMessageBus>() : nullptr;
}

// The message type is broadcast for all entities, so the handler compares the entity with the
// view's current one, read at the time of the message. With a null view the subscription exists
// but never rebuilds.
template <class M>
void SubscribeOne(kernel::IMessageBus& bus, std::vector<kernel::MessageSubscriptionToken>& tokens,
                  const world::GameEntityComponent* view, const std::function<void()>& rebuild) {
    tokens.push_back(bus.Subscribe<M>([view, rebuild](const M& m) {
        if (view && m.Entity() && m.Entity().get() == view->GetGameEntity()) {
            rebuild();
        }
    }));
}

} // namespace

// Appends to the tokens and replaces nothing: a second call without clearing them first would run
// the rebuild twice per message.
void VisualSubscriptions::SubscribeRebuilds(kernel::IMessageBus& bus, const world::GameEntityComponent* view,
                                            std::function<void()> rebuild) {
    SubscribeOne<world::EntityFlippedMessage>(bus, Tokens, view, rebuild);
    SubscribeOne<world::EntityStateChangedMessage>(bus, Tokens, view, rebuild);
    SubscribeOne<world::EntityDeformedMessage>(bus, Tokens, view, rebuild);
    SubscribeOne<world::EntityRotatedMessage>(bus, Tokens, view, rebuild);
}

void EnclosureInstanceRenderComponent::OnStart() {
    _entityComponent = Owner().GetComponent<world::GameEntityComponent>();
    _visualSource = Owner().GetComponentInParent<IEnclosureVisualSource>(true);
    // The flag, not a null test, decides here, so a null input manager passed to SetServices stays
    // null instead of being looked up.
    if (!_servicesGiven) {
        kernel::IServiceLocator* locator = kernel::ServiceLocator::Instance();
        _inputManager = locator ? locator->GetService<kernel::IInputManager>() : nullptr;
        _bus = BusFromLocator();
    }
    if (_bus) {
        _tokens.SubscribeRebuilds(*_bus, _entityComponent, [this] { Rebuild(); });
    }
    // The messages report only later changes, so the first build has to be made here.
    Rebuild();
    const world::GameEntity* entity = _entityComponent ? _entityComponent->GetGameEntity() : nullptr;
    if (entity && entity->CurrentState() == world::GameEntityState::Placing) {
        _entityComponent->TogglePlacementAnimators(true);
    }
}

void EnclosureInstanceRenderComponent::OnDestroy() {
    // The handlers capture this component and must not outlive it.
    _tokens.Tokens.clear();
}

// An object without a mesh filter is left as it is, and the new mesh is dropped.
void EnclosureInstanceRenderComponent::SetMeshSavely(platform::SceneObject& target,
                                                     std::shared_ptr<platform::Mesh> mesh) {
    if (auto* filter = target.GetComponent<platform::MeshFilter>()) {
        filter->ReplaceMesh(std::move(mesh));
    }
}

void EnclosureInstanceRenderComponent::Rebuild() {
    // Cleared before the early returns below, so an enclosure without an entity, or one under
    // construction, shows no fence, and pieces don't pile up over repeated rebuilds.
    if (platform::SceneObject* fences = FenceContainer.Get()) {
        fences->DestroyChildren();
    }
    const world::GameEntity* entity = _entityComponent ? _entityComponent->GetGameEntity() : nullptr;
    if (!entity || !entity->Spatial()) {
        return;
    }
    const world::CellSet& cells = entity->Spatial()->LocalCells();
    if (platform::SceneObject* floor = GroundGameObject.Get()) {
        SetMeshSavely(*floor, MeshBuilder::CreateGroundMeshWithCells(cells.Bounds(), cells));
    }
    platform::SceneObject* surface = SurfaceGameObject.Get();
    if (surface) {
        SetMeshSavely(*surface, MeshBuilder::CreateGroundMeshWithCells(cells.Bounds(), cells));
    }
    // Hidden first in every case; only the construction branch turns it on again.
    if (platform::SceneObject* site = ConstructionSite.Get()) {
        site->SetActive(false);
    }
    if (UnderConstruction(*entity)) {
        if (platform::SceneObject* site = ConstructionSite.Get()) {
            site->SetActive(true);
        }
        // The floor is switched only together with a surface. Without a surface object, the floor
        // keeps its active state in both branches and stays visible during construction if it was
        // visible before.
        if (surface) {
            if (platform::SceneObject* floor = GroundGameObject.Get()) {
                floor->SetActive(false);
            }
            surface->SetActive(false);
        }
        return;
    }
    if (surface) {
        if (platform::SceneObject* floor = GroundGameObject.Get()) {
            floor->SetActive(true);
        }
        surface->SetActive(true);
    }
    // All pieces share one type, so an unknown one throws at the first piece, out through the
    // walk. Catching it here keeps the ground meshes already set.
    try {
        BuildFence(*entity);
    } catch (const std::invalid_argument&) {
        platform::EngineLog::Error("enclosure visual: no fence pieces of the type '" + Type + "'");
    }
}

void EnclosureInstanceRenderComponent::BuildFence(const world::GameEntity& entity) {
    // Called by the walk for each piece. The grid's y becomes the scene's z: a template offset of
    // (0.5, 0, 0.5) for a piece at cell (3, 2) ends at (3.5, 0, 2.5) within the fence container.
    const auto place = [this](const FencePiece& piece) {
        if (!_visualSource) {
            return;
        }
        const auto [dx, dy] = piece.Direction;
        platform::SceneObject* made =
            piece.Kind == FencePieceKind::Edge          ? _visualSource->GetEdge(dx, dy, Type)
            : piece.Kind == FencePieceKind::OuterCorner ? _visualSource->GetOuterCorner(dx, dy, Type)
                                                        : _visualSource->GetInnerCorner(dx, dy, Type);
        if (!made) {
            return;
        }
        if (platform::SceneObject* fences = FenceContainer.Get()) {
            made->SetParent(fences);
        }
        // The templates carry their own offsets within the cell; pieces stand at whole cells.
        made->SetLocalPosition(made->LocalPosition() + platform::Vector3{static_cast<float>(piece.X), 0,
                                                                         static_cast<float>(piece.Y)});
    };
    // The walk calls this for a further separate outline, not for the rim of a hole. The cast
    // gives null in any input mode that does not track integrity, and then nothing happens.
    const auto secondOutline = [this] {
        if (!_inputManager) {
            return;
        }
        if (auto* mode = dynamic_cast<IEnclosureIntegrityMode*>(_inputManager->GetCurrentInputMode())) {
            mode->SetInvalidIntegrity();
        }
    };
    WalkFence(entity.Spatial()->LocalCells(), place, secondOutline);
}

void BuildingInstanceRenderComponent::OnEnable() {
    // The lambda captures nothing and takes the component as a parameter because a coroutine's
    // frame copies its parameters, not the captures. The lambda object is gone when OnEnable
    // returns, long before the wait of 0.4 seconds ends.
    const auto late = [](BuildingInstanceRenderComponent* self) -> platform::Routine {
        auto wait = platform::WaitSeconds(LateInitialisationSeconds);
        co_await wait;
        self->LateInitialize();
    };
    StartRoutine(late(this));
}

void BuildingInstanceRenderComponent::LateInitialize() {
    _entityComponent = Owner().GetComponentInParent<world::GameEntityComponent>(true);
    if (!_bus) {
        _bus = BusFromLocator();
    }
    // Each enabling of the object leads here again, so the subscriptions of the previous round are
    // dropped before new ones are made.
    _tokens.Tokens.clear();
    if (_bus) {
        _tokens.SubscribeRebuilds(*_bus, _entityComponent, [this] { Rebuild(); });
    }
    Rebuild();
}

void BuildingInstanceRenderComponent::OnDestroy() {
    _tokens.Tokens.clear();
}

void BuildingInstanceRenderComponent::Rebuild() {
    // Starts from the finished look and switches to the site only for an entity under
    // construction; without an entity the building mesh stays shown.
    if (platform::SceneObject* site = ConstructionSite.Get()) {
        site->SetActive(false);
    }
    if (BuildingMesh) {
        BuildingMesh->SetEnabled(true);
    }
    const world::GameEntity* entity = _entityComponent ? _entityComponent->GetGameEntity() : nullptr;
    if (entity && UnderConstruction(*entity)) {
        if (platform::SceneObject* site = ConstructionSite.Get()) {
            site->SetActive(true);
        }
        if (BuildingMesh) {
            BuildingMesh->SetEnabled(false);
        }
    }
}

} // namespace mirelon::presentation
