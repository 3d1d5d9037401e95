/*
 * Runs a petting session as an input mode. Start moves the camera to the animal, locks its
 * rotation and launches a delayed hint. Pointer movement arrives in OnCurrentCellSet, where the
 * first stroke starts a timer that ends the mode through the input manager. Commit and cancel both
 * finish in CleanUp, which undoes what Start set up. The animal and its entity are held weakly, so
 * the code looks them up again where it uses them and copes when they are gone. The flags
 * _started, _didPet and _committing tie the two coroutines to the input callbacks.
 */
#include "features/petting/PetInputMode.h"

#include "features/enclosures/AnimalDataProvider.h"
#include "input/modes/InputManager.h"
#include "kernel/messages/HudMessages.h"
#include "kernel/services/IMessageBus.h"
#include "movement/actors/BaseActorController.h"
#include "park/records/VOParkObjectTemplate.h"
#include "park/simulation/ParkSimulator.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/loop/RoutineHost.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Physics.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "presentation/camera/CameraComponent.h"
#include "presentation/camera/CameraMessages.h"
#include "presentation/effects/Effects.h"
#include "presentation/effects/IEffect.h"
#include "ui/menus/StandardContextMenu.h"
#include "ui/widgets/WorldGUIUtils.h"
#include "ui/windows/EndHighlightMessage.h"
#include "ui/windows/StartHighlightMessage.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityComponent.h"
#include "world/entities/ISpatialModule.h"
#include "world/entities/WeakModule.h"
#include "world/factories/GameObjectDefinition.h"
#include "world/factories/placement/PlacementMessages.h"
#include "world/grid/CellExtensions.h"
#include "world/seams/IGameEntityView.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace mirelon::features {

namespace {

// Null when the entity has no view or one of another type, so callers have to cope with null.
platform::SceneObject* ViewObject(const world::GameEntity& entity) {
    auto* view = dynamic_cast<world::GameEntityComponent*>(entity.EntityComponent());
    return view != nullptr ? &view->Owner() : nullptr;
}

} // namespace

PetInputMode::PetInputMode(AnimalDataProvider& animal, PetModeServices services, bool setLastZoom)
    : _animal(world::WeakModuleOf(animal)), _animalId(animal.Id()), _services(std::move(services)),
      _setLastZoom(setLastZoom) {
    // An animal without an owner leaves _entity empty: Entity() then yields null, and the mode
    // runs without focus, entity state or pointing hand.
    if (world::GameEntity* owner = animal.Owner()) {
        _entity = owner->shared_from_this();
    }
}

// Both coroutines go on using this object after their waits, so they are stopped before its
// members are destroyed.
PetInputMode::~PetInputMode() {
    _pointerRoutine.Stop();
    _commitRoutine.Stop();
    // The simulator may be gone by now (at shutdown): a started mode left it in its clean-up.
}

// The strong pointer keeps the entity alive for as long as the caller holds it.
std::shared_ptr<world::GameEntity> PetInputMode::Entity() const {
    // The entity without its animal module is a disposed one.
    return _animal.expired() ? nullptr : _entity.lock();
}

bool PetInputMode::RoutinesRunning() const {
    return _pointerRoutine.Running() || _commitRoutine.Running();
}

void PetInputMode::Start() {
    if (_services.Simulator != nullptr) {
        _services.Simulator->RegisterSimulationListener(*this);
    }
    _started = true;
    // Cleared before the pointer routine starts, because that routine polls it.
    _rotationReached = false;
    // Comes before the zoom message below, so the distance is worked out from the zoom the camera
    // had before that request.
    Focus(true);
    const world::GameEntity* entity = Entity().get();
    const auto* definition = entity != nullptr ? entity->GetModule<world::GameObjectDefinition>() : nullptr;
    const float zoom = definition != nullptr ? definition->ZoomFactor : 1.0f;
    if (_services.Bus != nullptr) {
        _services.Bus->Publish(presentation::ZoomCameraMessage(
            _sender, presentation::ZoomType::FIXEDVALUE, zoom, true, platform::Vector3{}, _setLastZoom));
    }
    if (_services.Graph != nullptr) {
        if (auto* camera = presentation::CameraComponent::Find(*_services.Graph)) {
            // The lock stays on until CleanUp releases it, so an exit that skipped CleanUp would
            // leave the camera locked.
            camera->SetLockRotation(true);
        }
    }
    // Without a routine host there is no hint and no timed commit; the mode then lasts until
    // something else stops it.
    if (_services.Routines != nullptr) {
        _pointerRoutine = _services.Routines->Start(PointerRoutine());
    }
    if (auto owner = Entity()) {
        owner->SetCurrentState(world::GameEntityState::Pet);
    }
    ReachRotation();
    if (_services.Bus != nullptr) {
        _services.Bus->Publish(kernel::TogglePetInterfaceMessage(_sender, true));
    }
    // Reset at the start and not in CleanUp, so each session begins with its full allowance of
    // hearts.
    _particleEffectsCount = 0;
    platform::EngineLog::Info("[Petting] petting animal " + _animalId + " started");
}

void PetInputMode::ReachRotation() {
    // The headless actor turns at once: the pose starts with the turn.
    _rotationReached = true;
}

// Aims at the centre of the occupied cells and prefers the view's own focus point when it offers
// one. With no entity or no cells the camera is left alone, which also keeps the average below
// from dividing by zero.
void PetInputMode::Focus(bool tween) {
    const std::shared_ptr<world::GameEntity> entity = Entity();
    const world::ISpatialModule* spatial = entity ? entity->Spatial() : nullptr;
    if (spatial == nullptr || spatial->OccupiedCells().Count() == 0) {
        return;
    }
    platform::Vector3 point;
    for (const world::Cell& cell : spatial->OccupiedCells()) {
        point = point + world::CellExtensions::ToWorldPos(cell);
    }
    // The mean of the cell positions: cells at x = 2 and x = 4 give x = 3.
    point = point * (1.0f / static_cast<float>(spatial->OccupiedCells().Count()));
    if (point.x == 0.0f && point.y == 0.0f && point.z == 0.0f) {
        return;
    }
    const presentation::CameraComponent* camera =
        _services.Graph != nullptr ? presentation::CameraComponent::Find(*_services.Graph) : nullptr;
    // The camera aims where the head will be once the animal has turned to face it.
    if (world::IGameEntityView* view = entity->EntityComponent()) {
        const world::IFocusTransformProvider* provider = view->FocusTransformProvider();
        if (const std::optional<platform::Vector3> focus =
                provider ? provider->FocusTransform() : std::nullopt) {
            point = *focus;
            const auto* actor = dynamic_cast<const movement::BaseActorController*>(view->Actor());
            // The prediction needs both the actor's and the camera's heading; if either is
            // missing, the unturned focus point is used as it is.
            if (actor != nullptr && camera != nullptr) {
                point = ui::StandardContextMenu::PreCalculate(point, actor->GetPosition(),
                                                              actor->GetRotation().EulerAngles().y,
                                                              camera->Owner().Rotation().EulerAngles().y);
            }
        }
    }
    float zoom = 1.0f;
    if (camera != nullptr) {
        // During a tween the current zoom is only a passing value, so the zoom it is heading for
        // counts.
        zoom = camera->Tweening() ? camera->TargetZoom() : camera->Zoom();
    }
    if (_services.Bus != nullptr) {
        // The third argument shrinks as the zoom grows and never reaches zero: zoom 0.7 gives 2 *
        // 0.3 = 0.6, zoom 1 or more gives 2 * 0.01 = 0.02.
        _services.Bus->Publish(world::FocusTransformMessage(
            _sender, point, 2.0f * std::max(0.01f, 1.0f - zoom), false, tween, false));
    }
}

// Start reports the turn as reached before the first wait is over, so the loop passes without
// polling and the hand appears after 2 + 1 = 3 seconds.
platform::Routine PetInputMode::PointerRoutine() {
    co_await platform::WaitSeconds(PointerDelaySeconds);
    while (!_rotationReached) {
        co_await platform::WaitSeconds(TurnPollSeconds);
    }
    co_await platform::WaitSeconds(PointerAfterTurnSeconds);
    // The state may have changed during the waits: a player who already strokes needs no hint, and
    // an ended mode must not put a hand on screen.
    if (!_didPet && _started) {
        SpawnPointer();
    }
}

platform::Routine PetInputMode::CommitRoutine() {
    co_await platform::WaitSeconds(CommitDelaySeconds);
    // The commit below cleans up while this routine still runs: it must not stop itself.
    _committing = true;
    // Stopping leads back into CommitInternal and CleanUp, where _committing is read and cleared
    // again.
    if (_services.Input != nullptr) {
        _services.Input->StopInputMode(kernel::InputModeStop::Commit);
    }
}

void PetInputMode::SpawnPointer() {
    _pointerShown = true;
    const std::shared_ptr<world::GameEntity> entity = Entity();
    platform::SceneObject* view = entity ? ViewObject(*entity) : nullptr;
    if (_services.Bus == nullptr || view == nullptr) {
        return;
    }
    // Two screen points for the hand, one unit below the view's position and at the position
    // itself. They are computed once, so they no longer fit after the camera has zoomed.
    std::vector<platform::Vector2> positions;
    if (_services.Graph != nullptr) {
        const platform::Vector3 at = view->Position();
        positions.push_back(ui::WorldGUIUtils::WorldToScreenPosition(
            *_services.Graph, at + platform::Vector3{0, -1, 0}, "UI_Ingame"));
        positions.push_back(ui::WorldGUIUtils::WorldToScreenPosition(*_services.Graph, at, "UI_Ingame"));
    }
    _services.Bus->Publish(ui::StartHighlightMessage(_sender, view->Ref(), false, std::move(positions),
                                                     ui::PositionTweenType::PingPong, -1.0f, std::nullopt));
}

// The end message goes out even when no hand is shown, and with an empty reference when the view
// is gone, so callers need not check first.
void PetInputMode::EndPointer() {
    _pointerShown = false;
    const std::shared_ptr<world::GameEntity> entity = Entity();
    platform::SceneObject* view = entity ? ViewObject(*entity) : nullptr;
    if (_services.Bus != nullptr) {
        _services.Bus->Publish(ui::EndHighlightMessage(
            view != nullptr ? view->Ref() : platform::SceneRef<platform::SceneObject>{}, _sender, true,
            std::nullopt));
    }
}

// Tries the ray first and the cell second. A ray that hits nothing or some other object does not
// rule a stroke out: the cell test still decides, as it does without a graph or a main camera.
bool PetInputMode::DefaultStroke(world::Cell cell) const {
    const std::shared_ptr<world::GameEntity> entity = Entity();
    if (!entity) {
        return false;
    }
    if (_services.Graph != nullptr) {
        const platform::Input& input = _services.Graph->Extension<platform::Input>();
        const platform::Touch* touch = input.TouchCount() > 0 ? input.GetTouch(0) : nullptr;
        const platform::Vector2 pointer = touch != nullptr ? touch->position : input.MousePosition();
        if (const platform::Camera* camera = platform::Camera::Main(*_services.Graph)) {
            const auto hit = platform::Raycast(*_services.Graph, camera->ScreenPointToRay(pointer));
            if (hit && hit->object != nullptr) {
                // The hit object may be a child of the animal's view, so the search goes up
                // through its parents.
                if (auto* view = hit->object->GetComponentInParent<world::GameEntityComponent>();
                    view != nullptr && view->GetGameEntity() == entity.get()) {
                    return true;
                }
            }
        }
    }
    const world::ISpatialModule* spatial = entity->Spatial();
    return spatial != nullptr && spatial->Occupies(cell);
}

// Only a change of cell can count as a stroke, so a pointer resting on the animal raises no
// further hearts.
void PetInputMode::OnCurrentCellSet(std::optional<world::Cell> cell, bool changed) {
    if (!_started || !changed || !cell) {
        return;
    }
    const bool strokes = _services.Strokes ? _services.Strokes(*cell) : DefaultStroke(*cell);
    if (!strokes) {
        return;
    }
    // The timer starts once and later strokes do not extend it: strokes at 0, 1 and 2 seconds
    // raise two hearts and still commit at 3 seconds.
    if (!_didPet) {
        if (_services.Routines != nullptr) {
            _commitRoutine = _services.Routines->Start(CommitRoutine());
        }
        EndPointer();
    }
    _didPet = true;
    if (_particleEffectsCount >= MaxHearts) {
        return;
    }
    ++_particleEffectsCount;
    platform::EngineLog::Info("[Petting] hearts over animal " + _animalId + " (" +
                              std::to_string(_particleEffectsCount) + " of " + std::to_string(MaxHearts) +
                              ")");
    const std::shared_ptr<world::GameEntity> entity = Entity();
    const std::shared_ptr<AnimalDataProvider> animal = _animal.lock();
    // An animal that is already gone falls to the big hearts.
    const bool small = animal != nullptr && animal->Template().FootPrint == "footprint_1";
    if (_services.Bus != nullptr) {
        auto effect = std::make_shared<presentation::ParticleEffect>(
            platform::Vector3{}, platform::Vector3{}, small ? "HeartsSmallParticles" : "HeartsBigParticles",
            platform::Vector3{0, -1, 0}, platform::Vector3{-90, 0, 0}, entity ? ViewObject(*entity) : nullptr,
            platform::Vector3{});
        _services.Bus->Publish(presentation::EffectMessage(_sender, std::move(effect)));
    }
}

void PetInputMode::SetDown(bool down, world::Cell cell, bool scrolling, bool colliderHit) {
    InputMode::SetDown(down, cell, scrolling, colliderHit);
}

// The hand's screen points are fixed when it is spawned, so it is ended and spawned anew. Clearing
// the flag makes several zooms between two ticks cost one respawn.
void PetInputMode::UpdateSimulation() {
    if (!CameraZoomed) {
        return;
    }
    EndPointer();
    SpawnPointer();
    CameraZoomed = false;
}

void PetInputMode::CommitInternal() {
    if (auto owner = Entity()) {
        owner->SetCurrentState(world::GameEntityState::Default);
    }
    // Without the callback the park counts as the player's own. In a friend's park both branches
    // below are skipped, yet CleanUp still runs.
    const bool own = !_services.IsOwnPark || _services.IsOwnPark();
    const std::shared_ptr<AnimalDataProvider> animal = _animal.lock();
    if (own && animal == nullptr) {
        platform::EngineLog::Warning("[Petting] animal " + _animalId + " is gone: no petting sent");
    } else if (own && Entity()) {
        // Asked before sending, so the answer describes the task as it stood before this petting.
        const bool byTime =
            _services.TimedPettingDue && _services.TimedPettingDue(animal->AnimalTemplateId());
        if (_services.SendPetting) {
            _services.SendPetting(*animal, byTime);
        }
        platform::EngineLog::Info("[Petting] animal " + _animalId + " petted" +
                                  (byTime ? " (timed task)" : ""));
    }
    CleanUp();
}

void PetInputMode::CancelInternal() {
    if (auto owner = Entity()) {
        owner->SetCurrentState(world::GameEntityState::Default);
        platform::EngineLog::Info("[Petting] petting animal " + _animalId + " cancelled");
    }
    CleanUp();
}

// Shared end of commit and cancel. It clears the session flags, so strokes that still arrive are
// ignored until the next Start.
void PetInputMode::CleanUp() {
    // A mode that never started is not registered as a listener, so there is nothing to take back.
    if (_started && _services.Simulator != nullptr) {
        _services.Simulator->DeregisterSimulationListener(*this);
    }
    if (_services.Graph != nullptr) {
        if (auto* camera = presentation::CameraComponent::Find(*_services.Graph)) {
            camera->SetLockRotation(false);
        }
    }
    EndPointer();
    if (_services.Bus != nullptr) {
        _services.Bus->Publish(kernel::TogglePetInterfaceMessage(_sender, false));
    }
    _started = false;
    _didPet = false;
    _rotationReached = false;
    if (_services.Bus != nullptr) {
        _services.Bus->Publish(presentation::ZoomCameraMessage(_sender, presentation::ZoomType::REVERT,
                                                               RevertZoom, true, platform::Vector3{}, true));
    }
    // On a cancel the pending timer has to go, or it would later commit whatever mode the input
    // manager is running by then.
    if (!_committing) {
        _commitRoutine.Stop();
    }
    _committing = false;
    _pointerRoutine.Stop();
}

} // namespace mirelon::features
