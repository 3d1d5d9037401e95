/*
 * Links a scene object to its game entity: it finds the actor, the focus provider and the
 * animators below the object, and switches animators off while the object is out of view. A stale
 * view is refreshed lazily, either at the end of the frame or sooner, when a method that relies on
 * the found parts calls ApplyPendingRefresh. VisibilityComponent passes visibility reports up to
 * the view, which acts on them only if its entity may be culled. The entity should be set before
 * OnStart, because the initial cull depends on what SetGameEntity decided.
 */
#include "world/entities/GameEntityComponent.h"

#include "kernel/services/IMessageBus.h"
#include "kernel/services/ServiceLocator.h"
#include "platform/anim/Animator.h"
#include "platform/scene/SceneObject.h"
#include "world/entities/EntityViewRefresher.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityListeners.h"
#include "world/entities/PinModule.h"
#include "world/factories/placement/PlacementRoles.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

namespace mirelon::world {
namespace {

bool IsToy(const std::string& objectType) {
    std::string lower = objectType;
    // Case is ignored, so "Toy" and "TOY" match but "toys" does not. The lambda takes unsigned
    // char because std::tolower is undefined for negative char values.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower == "toy";
}

// The animator that moves an actor: on the actor's own object or below it.
platform::Animator* ActorAnimator(IActorController& actor) {
    // The actor interface is cross-cast to a component; an actor that is not one yields null, and
    // no animator is switched.
    auto* component = dynamic_cast<platform::Component*>(&actor);
    return component ? component->Owner().GetComponentInChildren<platform::Animator>(true) : nullptr;
}

} // namespace

void GameEntityComponent::SetGameEntity(std::shared_ptr<GameEntity> entity) {
    // Held weakly: the view does not keep its entity alive, so each later use locks it and copes
    // with null.
    _gameEntity = entity;
    // Cleared first, so a view given another entity does not inherit the old answer.
    _mayCull = false;
    if (!entity) {
        return;
    }
    if (entity->HasModule<IAnimalDataProvider>()) {
        _mayCull = true;
    } else if (auto* object = entity->GetModule<IEnclosureObjectDataProvider>()) {
        _mayCull = IsToy(object->EnclosureObjectType());
    }
}

IActorController* GameEntityComponent::Actor() {
    ApplyPendingRefresh();
    if (!_actor) {
        _actor =
            platform::WatchedPtr<IActorController>(Owner().GetComponentInChildren<IActorController>(true));
    }
    return _actor.Get();
}

void GameEntityComponent::SetActor(IActorController* actor) {
    // A due refresh must run before the assignment, or it would replace this actor with the one it
    // finds. The next refresh still searches anew.
    ApplyPendingRefresh();
    _actor = platform::WatchedPtr<IActorController>(actor);
}

IFocusTransformProvider* GameEntityComponent::FocusTransformProvider() {
    ApplyPendingRefresh();
    if (!_focusTransformProvider) {
        _focusTransformProvider = platform::WatchedPtr<IFocusTransformProvider>(
            Owner().GetComponentInChildren<IFocusTransformProvider>(true));
    }
    return _focusTransformProvider.Get();
}

void GameEntityComponent::SetFocusTransformProvider(IFocusTransformProvider* provider) {
    ApplyPendingRefresh();
    _focusTransformProvider = platform::WatchedPtr<IFocusTransformProvider>(provider);
}

void GameEntityComponent::SetOnScreen(bool onScreen) {
    ApplyPendingRefresh();
    // Tested after the pending refresh, which may just have turned _mayCull on.
    if (!_mayCull || onScreen == _onScreen) {
        return;
    }
    _onScreen = onScreen;
    CullElement(onScreen);
}

void GameEntityComponent::CollectAnimators() {
    _animators.emplace();
    for (platform::Animator* animator : Owner().GetComponentsInChildren<platform::Animator>(true)) {
        _animators->push_back(platform::RefTo(*animator));
    }
}

void GameEntityComponent::CullElement(bool onScreen) {
    // Human actors and entities being placed keep their animators as they are. With the entity
    // gone, neither exemption is checked.
    if (const std::shared_ptr<GameEntity> entity = _gameEntity.lock()) {
        if (_actor && _actor->IsHumanActor()) {
            return;
        }
        if (entity->CurrentState() == GameEntityState::Placing) {
            return;
        }
    }
    // An actor's own animator is the only one switched; the collected list serves views without an
    // actor.
    if (IActorController* actor = _actor.Get()) {
        if (platform::Animator* animator = ActorAnimator(*actor)) {
            animator->SetEnabled(onScreen);
        }
        return;
    }
    // An empty list is searched again, as animators may have been added since.
    if (!_animators || _animators->empty()) {
        CollectAnimators();
    }
    for (const auto& animator : *_animators) {
        if (animator) {
            animator->SetEnabled(onScreen);
        }
    }
}

void GameEntityComponent::TogglePlacementAnimators(bool active) {
    ApplyPendingRefresh();
    if (_mayCull) {
        return;
    }
    // One destroyed entry is enough to rebuild the list, so the first animator used below is a
    // live one.
    if (!_animators || std::any_of(_animators->begin(), _animators->end(),
                                   [](const auto& animator) { return animator.Destroyed(); })) {
        CollectAnimators();
    }
    if (!_animators->empty()) {
        _animators->front()->SetEnabled(active);
    }
}

void GameEntityComponent::ApplyPendingRefresh() {
    if (_refreshPending) {
        RefreshComponents();
    }
}

void GameEntityComponent::RefreshComponents() {
    // The flag is cleared before Update, which looks at the view's flags, and before the searches,
    // so an accessor called back from here does not start a second refresh.
    if (_refreshPending) {
        _refreshPending = false;
        if (_refresher) {
            _refresher->Update(*this); // stale again at the next change
        }
    }
    _actor = platform::WatchedPtr<IActorController>(Owner().GetComponentInChildren<IActorController>());
    _focusTransformProvider = platform::WatchedPtr<IFocusTransformProvider>(
        Owner().GetComponentInChildren<IFocusTransformProvider>());
    const std::shared_ptr<GameEntity> entity = _gameEntity.lock();
    if (_focusTransformProvider && entity) {
        if (auto* pin = entity->GetModule<PinModule>()) {
            pin->RefreshPinPosition();
        }
    }
    // A VisibilityComponent can only turn culling on; a yes from SetGameEntity is never withdrawn
    // here.
    if (!_mayCull) {
        if (auto* visibility = Owner().GetComponentInChildren<VisibilityComponent>()) {
            _mayCull = visibility->MayCull();
        }
    }
}

void GameEntityComponent::OnDragOver(const void* draggedItem) {
    // The locked pointer keeps the entity alive for the whole pass. A handler that adds or removes
    // modules meanwhile gets std::logic_error from the entity.
    if (const std::shared_ptr<GameEntity> entity = _gameEntity.lock()) {
        entity->ForEachModule<IEntityDragOverHandler>(
            [draggedItem](IEntityDragOverHandler& handler) { handler.HandleDragOver(draggedItem); });
    }
}

void GameEntityComponent::OnHeldDown() {
    if (const std::shared_ptr<GameEntity> entity = _gameEntity.lock()) {
        entity->ForEachModule<IEntityHeldDownHandler>(
            [](IEntityHeldDownHandler& handler) { handler.EntityHeldDown(std::nullopt); });
    }
}

// Covers a view destroyed without OnDestroy: the refresher stores plain pointers and would
// otherwise keep a dangling one.
GameEntityComponent::~GameEntityComponent() {
    LeaveRefresher();
}

void GameEntityComponent::OnStart() {
    // Comes first because it may set _mayCull, which the cull at the end reads.
    RefreshComponents();
    if (!_bus) {
        if (auto* locator = kernel::ServiceLocator::Instance()) {
            _bus = locator->GetService<kernel::IMessageBus>();
        }
    }
    if (_bus) {
        // Any entity's state change may add or remove parts of this visual (an enclosure's toy, a
        // building's stage), so the anchors are found again whichever entity the message names.
        EntityViewRefresher::Of(Owner().Graph(), *_bus).Register(*this);
    }
    // A cullable view starts as off screen, with its animators stopped, until OnBecameVisible
    // reports otherwise.
    if (_mayCull && _onScreen) {
        _onScreen = false;
        CullElement(false);
    }
}

void GameEntityComponent::OnDisable() {
    // A deactivated object's routines stop; a view only disabled keeps its end-of-frame refresh.
    if (_refresher && !Owner().ActiveInHierarchy()) {
        _refresher->CancelEndOfFrame(*this);
    }
}

void GameEntityComponent::OnDestroy() {
    LeaveRefresher();
}

void GameEntityComponent::LeaveRefresher() {
    if (_refresher) {
        _refresher->Unregister(*this);
    }
}

// The provider is searched for even if an accessor already applied the refresh earlier in the
// frame, so children added or removed since then are taken into account.
void GameEntityComponent::RefreshAtEndOfFrame() {
    ApplyPendingRefresh();
    _focusTransformProvider = platform::WatchedPtr<IFocusTransformProvider>(
        Owner().GetComponentInChildren<IFocusTransformProvider>());
}

GameEntityComponent* VisibilityComponent::EntityView() {
    // The parents are searched only once the remembered view is destroyed, not on every report.
    if (_entityComponent.Destroyed()) {
        if (auto* found = Owner().GetComponentInParent<GameEntityComponent>()) {
            _entityComponent = platform::RefTo(*found);
        }
    }
    return _entityComponent.Get();
}

void VisibilityComponent::OnBecameVisible() {
    GameEntityComponent* view = EntityView();
    // Repeated reports stop here, before SetOnScreen would apply a due refresh.
    if (view && view->MayCull() && !view->OnScreen()) {
        view->SetOnScreen(true);
    }
}

void VisibilityComponent::OnBecameInvisible() {
    GameEntityComponent* view = EntityView();
    if (view && view->MayCull() && view->OnScreen()) {
        view->SetOnScreen(false);
    }
}

} // namespace mirelon::world
