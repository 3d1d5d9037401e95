/*
 * Drives an animal's body: its animation speed, its walks over the grid, its running and its shiny
 * look. Animals made behind a loading screen stand frozen until it hides or a window closes.
 * Trigger contacts fill a list of actors to avoid, and GetRandomPath and NextDirection read that
 * list to build a short escape, with _avoidanceTicks counting the failures. A timer ticking once a
 * second and the finished walk clips share _runTimer, which decides when a run starts.
 * GetRandomPath has to run once before contacts count, as it supplies the path network they need.
 */
#include "movement/actors/AnimalActorController.h"

#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/services/GameConstantKeys.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "movement/PathNetwork.h"
#include "movement/agents/AgentModule.h"
#include "movement/motion/IBodyTransform.h"
#include "movement/motion/MecaDriver.h"
#include "movement/motion/MotionMath.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/loop/RoutineHost.h"
#include "platform/scene/MaterialOverrides.h"
#include "platform/scene/ParticleSystem.h"
#include "platform/scene/Renderer.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "world/entities/GameEntity.h"
#include "world/factories/GameObjectDefinition.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace mirelon::movement {

namespace {

// The limit is on the squared length, so vectors shorter than 0.00001 count as zero, the same
// length below which UnitFrom gives up.
bool IsZero(world::Vector3 v) {
    return v.x * v.x + v.y * v.y + v.z * v.z < 1e-10f;
}

// Points from the first position towards the second. Positions that coincide give the zero vector
// instead of a division by zero, and callers read that as having no direction.
world::Vector3 UnitFrom(world::Vector3 from, world::Vector3 to) {
    const world::Vector3 d = to - from;
    const float length = Length(d);
    return length < 0.00001f ? world::Vector3{} : d * (1.0f / length);
}

} // namespace

AnimalActorController::~AnimalActorController() = default;

void AnimalActorController::OnAwake() {
    CreateDriverAndWriter(false);
    AvoidanceActorControllers({});
    _avoidedObjects.clear();
    _avoidanceTicks = 0;

    const ActorServices& services = Services();
    if (services.loadingScreen != nullptr && services.loadingScreen->IsVisible()) {
        if (IAnimator* animator = Animator()) {
            // Set directly rather than through SetAnimationSpeed, and exactly 0, because
            // OnLoadingScreenHidden wakes only an animal whose speed is still 0.
            animator->Speed(0.0f);
        }
        _loadingToken = services.bus->Subscribe<kernel::LoadingScreenHiddenMessage>(
            [this](const kernel::LoadingScreenHiddenMessage&) { OnLoadingScreenHidden(); });
    } else {
        SetAnimationSpeed(1.0f);
    }
    if (services.windows != nullptr) {
        _windowToken = services.windows->OnWindowClosed([this] {
            SetAnimationSpeed(1.0f);
            // One closed window is enough: it wakes an animal that OnLoadingScreenHidden left
            // frozen behind an open window, and later closings no longer reach it.
            _windowToken.Dispose();
        });
    }

    // Without the constants the animal never runs; the rest of its life is unaffected.
    _timeToRun = std::numeric_limits<float>::infinity();
    const kernel::IGameConstants* constants = services.constants;
    if (constants != nullptr && constants->HasConstant(kernel::constkeys::AnimalNeededSpaceToRunFactor) &&
        constants->HasConstant(kernel::constkeys::AnimalTimeToRun)) {
        _neededSpaceToRunFactor = constants->GetNumber(kernel::constkeys::AnimalNeededSpaceToRunFactor);
        _timeToRun = constants->GetNumber(kernel::constkeys::AnimalTimeToRun);
    } else {
        platform::EngineLog::Error(
            "Animal running needs the game constants animal_needed_space_to_run_factor "
            "and animal_time_to_run; animals will not run");
    }
    _lowMemoryMode = services.lowMemoryMode;
    PlaceShadow();
}

// The routines run on the graph's host and the subscriptions capture this, so none of them ends
// with the body by itself; they are stopped before the base class tears down.
void AnimalActorController::OnDestroy() {
    _timer.Stop();
    for (auto& delay : _delays) {
        delay.Stop();
    }
    _windowToken.Dispose();
    _loadingToken.Dispose();
    BaseActorController::OnDestroy();
}

void AnimalActorController::Entity(world::GameEntity* entity) {
    BaseActorController::Entity(entity);
    // Renewed with every entity and null without one, in which case IsRoomy has no answer and a
    // timer already running does nothing.
    _animalDataProvider = entity != nullptr ? entity->GetModule<IAnimalActorData>() : nullptr;
    // The Running test keeps a second entity from starting a second timer, which would make
    // _runTimer count twice as fast.
    if (_animalDataProvider != nullptr && _animalDataProvider->DinoRun() && !_timer.Running()) {
        StartTimer();
    }
}

void AnimalActorController::StartTimer() {
    // On the graph's own host: the timer goes on while the body is inactive, and ends with it.
    const auto Tick = [](platform::SceneRef<AnimalActorController> self) -> platform::Routine {
        // The reference is a parameter, so it lives in the coroutine's frame; a lambda capture
        // would be gone once StartTimer returns. It is resolved anew after each wait, since the
        // body may be destroyed in between.
        while (true) {
            co_await platform::WaitSeconds(1.0f);
            AnimalActorController* controller = self.Get();
            if (controller == nullptr) {
                co_return;
            }
            controller->OnTimerTick();
        }
    };
    _timer = Owner().Graph().GlobalRoutines().Start(Tick(platform::RefTo(*this)));
}

void AnimalActorController::SetShadow(platform::SceneObject* shadow, platform::SceneObject* target) {
    _shadowObject = shadow != nullptr ? shadow->Ref() : platform::SceneRef<platform::SceneObject>();
    _shadowTarget = target != nullptr ? target->Ref() : platform::SceneRef<platform::SceneObject>();
    PlaceShadow();
}

// Takes x and z from the target and keeps the shadow's own height, so the shadow stays at its
// level whatever the target's height. Does nothing until both objects are set.
void AnimalActorController::PlaceShadow() {
    platform::SceneObject* shadow = _shadowObject.Get();
    platform::SceneObject* target = _shadowTarget.Get();
    if (shadow == nullptr || target == nullptr) {
        return;
    }
    const world::Vector3 under = target->Position();
    shadow->SetPosition({under.x, shadow->Position().y, under.z});
}

AnimalActorController::Placement AnimalActorController::GetShadowPlacement() const {
    const platform::SceneObject* shadow = _shadowObject.Get();
    if (shadow == nullptr) {
        return {{}, platform::Quaternion::Identity(), {1, 1, 1}};
    }
    return {shadow->Position(), shadow->Rotation(), shadow->LocalScale()};
}

void AnimalActorController::SetAnimationSpeed(float speed) {
    IAnimator* animator = Animator();
    if (animator == nullptr) {
        return;
    }
    // Animals get slightly different speeds so that they do not move in step: Random excludes its
    // upper bound, so a speed of 1 becomes 0.80 to 1.19. Zero gets no jitter and remains a full
    // stop.
    const float jitter = speed > 0.0f ? static_cast<float>(Random(-20, 20)) / 100.0f : 0.0f;
    animator->Speed(speed + jitter);
}

void AnimalActorController::DelayedSetAnimationSpeed(float delay, float speed) {
    const auto Wait = [](platform::SceneRef<AnimalActorController> self, float seconds,
                         float value) -> platform::Routine {
        co_await platform::WaitSeconds(seconds);
        if (AnimalActorController* controller = self.Get()) {
            controller->SetAnimationSpeed(value);
        }
    };
    // Finished waits are dropped here, so the list holds only those OnDestroy may still have to
    // stop. Several waits can be pending at once, and the last to fire sets the speed.
    std::erase_if(_delays, [](const platform::RoutineHandle& handle) { return !handle.Running(); });
    _delays.push_back(Owner().Graph().GlobalRoutines().Start(Wait(platform::RefTo(*this), delay, speed)));
}

void AnimalActorController::OnLoadingScreenHidden() {
    // The body may have been rebuilt meanwhile.
    RebindAnimator();
    const IActorWindows* windows = Services().windows;
    // The animal stays frozen here; the window subscription made in OnAwake wakes it.
    if (windows != nullptr && windows->IsAnyWindowOpen()) {
        return;
    }
    IAnimator* animator = Animator();
    // The subscription outlives this call, so a later loading screen gets here too; animals
    // already moving keep their speed.
    if (animator == nullptr || animator->Speed() != 0.0f) {
        return;
    }
    // Animals made during loading wake one by one within 1.4 seconds.
    DelayedSetAnimationSpeed(static_cast<float>(Random(1, 15)) / 10.0f, 1.0f);
}

// Contacts count only once a path network is known, which also lets OnTriggerEnter use
// _pathNetwork without a test. An animal being placed, selected or petted, or busy with a
// minigame, ignores them; one without an agent module does not.
bool AnimalActorController::ReactsToContact() const {
    if (_pathNetwork == nullptr) {
        return false;
    }
    world::GameEntity* entity = Entity();
    if (entity == nullptr) {
        return false;
    }
    const world::GameEntityState state = entity->CurrentState();
    if (state == world::GameEntityState::Placing || state == world::GameEntityState::Selected ||
        state == world::GameEntityState::Pet) {
        return false;
    }
    const auto* agent = entity->GetModule<AgentModule>();
    return agent == nullptr || !agent->MinigameInProgress();
}

void AnimalActorController::SetIdle(bool idle) {
    const auto* agent = Entity() != nullptr ? Entity()->GetModule<AgentModule>() : nullptr;
    // The agent's controller may be another object than this one, and the flag then goes to its
    // animator.
    movement::IActorController* controller =
        agent != nullptr && agent->Controller() != nullptr ? agent->Controller() : this;
    if (IAnimator* animator = controller->Animator()) {
        animator->SetBool("Idle", idle);
    }
}

void AnimalActorController::OnTriggerEnter(platform::TriggerVolume& other) {
    auto* otherController = other.Owner().GetComponent<movement::IActorController>();
    if (otherController == nullptr || otherController == this || !ReactsToContact()) {
        return;
    }
    std::vector<movement::IActorController*> avoided = AvoidanceActorControllers();
    // A repeated contact with a listed actor adds no second entry, yet it still resets the
    // failures and looks for a new escape. The scene reference stored beside the pointer is what
    // later tells whether the actor was destroyed.
    if (std::find(avoided.begin(), avoided.end(), otherController) == avoided.end()) {
        avoided.push_back(otherController);
        AvoidanceActorControllers(std::move(avoided));
        _avoidedObjects.emplace_back(otherController, other.Owner().Ref());
    }
    _avoidanceTicks = 0;
    // The actor stays on the list, but a priority path is not given up for it.
    if (IsPriorityPath()) {
        return;
    }
    Path escape = GetRandomPath(*_pathNetwork, _pathGroup, 5);
    // The path always holds its starting node, so a size of 1 means that no step away was found
    // and the animal waits in place.
    if (escape.Nodes().size() <= 1) {
        SetIdle(true);
        return;
    }
    SetIdle(false);
    // Replaced, not restarted: the walk's callback stays and hears when the escape ends.
    _avoidancePath = std::move(escape);
    GetMecaDriver()->ReplacePath(_avoidancePath);
}

void AnimalActorController::OnTriggerExit(platform::TriggerVolume& other) {
    auto* otherController = other.Owner().GetComponent<movement::IActorController>();
    if (otherController == nullptr) {
        return;
    }
    // The actor is removed before ReactsToContact is asked, so it leaves both lists even while the
    // animal ignores contacts.
    std::vector<movement::IActorController*> avoided = AvoidanceActorControllers();
    std::erase(avoided, otherController);
    AvoidanceActorControllers(std::move(avoided));
    std::erase_if(_avoidedObjects, [&](const auto& entry) { return entry.first == otherController; });
    if (ReactsToContact()) {
        SetIdle(false);
    }
}

// Gives the unit vector from the first avoided actor to the point, or zero when there is nothing
// to flee. Pointers are only compared until the scene references have shown that their objects
// still exist. One destroyed actor empties the whole list, and the living ones return with their
// next contact.
world::Vector3 AnimalActorController::GetAvoidanceDirection(world::Vector3 point) {
    const std::vector<movement::IActorController*>& avoided = AvoidanceActorControllers();
    const bool vanished = std::any_of(avoided.begin(), avoided.end(), [&](movement::IActorController* actor) {
        if (actor == nullptr) {
            return true;
        }
        const auto it = std::find_if(_avoidedObjects.begin(), _avoidedObjects.end(),
                                     [&](const auto& entry) { return entry.first == actor; });
        return it != _avoidedObjects.end() && it->second.Destroyed();
    });
    if (vanished) {
        AvoidanceActorControllers({});
        _avoidedObjects.clear();
    }
    if (AvoidanceActorControllers().empty()) {
        ++_avoidanceTicks;
        return {};
    }
    return UnitFrom(AvoidanceActorControllers().front()->GetPosition(), point);
}

// Builds a walk of at most the given number of steps, so 5 steps give up to 6 nodes. The network
// and group of the first call are kept, and later arguments do not replace them. The heading
// starts as the body's facing, or away from the first avoided actor, and is followed from cell to
// cell by NextDirection.
Path AnimalActorController::GetRandomPath(PathNetwork& pathNetwork, PathGroups pathGroup, int steps) {
    if (_pathNetwork == nullptr) {
        _pathNetwork = &pathNetwork;
    }
    if (_pathGroup == PathGroups::None) {
        _pathGroup = pathGroup;
    }
    Path path;
    const world::Vector3 body = GetPosition();
    // Snaps to the centre of the cell, so that whole steps lead from centre to centre: x = 3.7
    // becomes 3.5 and x = -0.2 becomes -0.5.
    world::Vector3 p{std::floor(body.x) + 0.5f, std::floor(body.y), std::floor(body.z) + 0.5f};
    path.JoinBack(p);
    world::Vector3 a = AvoidanceActorControllers().empty() ? GetForwardDir() : GetAvoidanceDirection(body);
    if (IsZero(a)) {
        return path;
    }
    Step f = RoundToStep(a.x, a.z);
    for (int i = 0; i < steps; ++i) {
        Step n = NextDirection(p, f, path);
        if (n == Step{0, 0}) {
            // Each dead end counts towards FailedAttemptLimit, after which NextDirection stops
            // holding out for a step away from the actors.
            ++_avoidanceTicks;
            break;
        }
        // Turning back is accepted only as the first step; further on it would retrace the walk,
        // so the path ends there.
        if (i > 0 && Dot(f, n) < 0) {
            break;
        }
        p = p + world::Vector3{static_cast<float>(n[0]), 0.0f, static_cast<float>(n[1])};
        path.JoinBack(p);
        if (!AvoidanceActorControllers().empty()) {
            // While avoiding, the heading is taken anew from the cell just reached, not from the
            // step taken, so the path keeps bending away from the actor.
            a = GetAvoidanceDirection(p);
            if (IsZero(a)) {
                break;
            }
            n = RoundToStep(a.x, a.z);
        }
        f = n;
    }
    return path;
}

// Chooses a free step in three stages: a random one with a forward part, then the first such step
// in table order, then one at right angles to the heading. What follows when these fail depends on
// whether the animal is avoiding someone. A zero step means that there is nowhere to go.
BaseActorController::Step AnimalActorController::NextDirection(world::Vector3 p, Step f, const Path& path) {
    const world::Cell cell = CellOf(p);
    Step d = Directions[static_cast<std::size_t>(Random(0, 7))];
    if (Dot(f, d) < 0) {
        // A pick pointing backwards is mirrored to point forwards: with heading (1, 0), (-1, 1)
        // becomes (1, -1). A pick at right angles has a product of 0 and is left to the scan
        // below.
        d = Negated(d);
    }
    const world::Cell pick = Moved(cell, d);
    if (Dot(f, d) > 0 && !IsVisited(path, pick) && !IsBlocked(pick)) {
        return d;
    }
    std::vector<Step> perpendicular;
    for (const Step& e : Directions) {
        if (Dot(f, e) < 0) {
            continue;
        }
        const world::Cell next = Moved(cell, e);
        if (IsVisited(path, next) || IsBlocked(next)) {
            continue;
        }
        if (Dot(f, e) != 0) {
            return e;
        }
        perpendicular.push_back(e);
    }
    const std::vector<movement::IActorController*>& avoided = AvoidanceActorControllers();
    // Past the limit the animal moves as if nobody were near, so it cannot stay stuck between
    // actors for good. A new contact sets the count back to 0.
    const bool avoiding = !avoided.empty() && _avoidanceTicks < FailedAttemptLimit;
    if (!perpendicular.empty()) {
        if (!avoiding) {
            return perpendicular[static_cast<std::size_t>(
                Random(0, static_cast<std::int32_t>(perpendicular.size())))];
        }
        for (const Step& candidate : perpendicular) {
            // A sideways step passes only if it leads towards none of the avoided actors; a
            // product of 0, moving straight across, is still accepted.
            const bool away =
                std::all_of(avoided.begin(), avoided.end(), [&](movement::IActorController* actor) {
                    const world::Vector3 from = UnitFrom(actor->GetPosition(), p);
                    return static_cast<float>(candidate[0]) * from.x +
                               static_cast<float>(candidate[1]) * from.z >=
                           0.0f;
                });
            if (away) {
                return candidate;
            }
        }
        return {0, 0};
    }
    // With no free step ahead or sideways, an avoiding animal stays put, while any other turns
    // round.
    return avoiding ? Step{0, 0} : Negated(f);
}

// Empty when the animal's data or its enclosure is missing, which the two callers treat
// differently. The comparison is strict: with a factor of 2 and a needed space of 10, a space of
// 20 is not roomy and 21 is.
std::optional<bool> AnimalActorController::IsRoomy() const {
    if (_animalDataProvider == nullptr) {
        return std::nullopt;
    }
    const std::optional<std::int32_t> space = _animalDataProvider->EnclosureSpace();
    if (!space) {
        return std::nullopt;
    }
    return _neededSpaceToRunFactor * static_cast<float>(_animalDataProvider->NeededSpace()) <
           static_cast<float>(*space);
}

void AnimalActorController::OnTimerTick() {
    // An unknown answer stops the count just as a cramped enclosure does, and _runTimer keeps its
    // value meanwhile.
    if (!_self || IsRoomy() != std::optional<bool>(true)) {
        return;
    }
    // A negative _runTimer means that no walk is being timed; from 0 on it counts ticks of one
    // second.
    if (_runTimer >= 0) {
        ++_runTimer;
    }
    if (_timeToRun <= static_cast<float>(_runTimer)) {
        if (IAnimator* animator = Animator()) {
            animator->SetTrigger("Run");
            // Reset only once the trigger is set, so a run is asked for once per count, and
            // without an animator the next tick tries again.
            _runTimer = -1;
        }
    }
}

void AnimalActorController::OnAnimationFinished(std::int32_t nameHash) {
    BaseActorController::OnAnimationFinished(nameHash);
    if (_animalDataProvider == nullptr || !_animalDataProvider->DinoRun()) {
        return;
    }
    std::optional<bool> roomy = IsRoomy();
    if (!roomy) {
        platform::EngineLog::Info("oh noes, there is something wrong with this dino and probably its "
                                  "EnclosureEntity. maybe due to a previous bug");
        // Here an unknown enclosure passes as roomy, so a count may be started, but OnTimerTick
        // will not advance it until the space is known.
        roomy = true;
    }
    if (!*roomy) {
        return;
    }
    static const std::int32_t walkStates[] = {platform::Animator::StringToHash("Walk"),
                                              platform::Animator::StringToHash("WalkTurnLeft"),
                                              platform::Animator::StringToHash("WalkTurnRight")};
    if (std::find(std::begin(walkStates), std::end(walkStates), nameHash) != std::end(walkStates)) {
        // Only a stopped count starts at 0; finishing further walk clips in a row lets the seconds
        // add up.
        if (_runTimer < 0) {
            _runTimer = 0;
        }
        return;
    }
    // Any other finished clip breaks the walk, so the count stops and a Run trigger not yet used
    // is withdrawn.
    _runTimer = -1;
    if (IAnimator* animator = Animator()) {
        animator->ResetTrigger("Run");
    }
}

void AnimalActorController::ModifyRendererProperties(platform::SkinnedMeshRenderer& skinnedMesh) {
    if (_animalDataProvider == nullptr || !_animalDataProvider->IsShiny()) {
        return;
    }
    platform::SceneObject& meshObject = skinnedMesh.Owner();
    auto* overrides = meshObject.GetComponent<platform::MaterialOverrides>();
    if (overrides == nullptr) {
        overrides = &meshObject.AddComponent<platform::MaterialOverrides>();
    }
    overrides->SetFloat("_Fresnel", 1.0f);
    overrides->EnableKeyword("FRESNEL_EFFECT");
    // A body may have several skinned meshes: each gets the material change, but only the first
    // gets the particles.
    if (!_hasParticleEffect) {
        _hasParticleEffect = true;
        ApplyParticleSystem(skinnedMesh, ShinyParticles);
    }
}

// The scale enters squared because area grows that way, so half the size gives a quarter of the
// particles. Clamping happens in double, before the cast, as a value too large for the integer
// would make the cast undefined. Low memory then divides the clamped count by four, rounding down:
// 50 becomes 12.
std::int32_t AnimalActorController::ShinyParticleCount(float meshSurfaceArea, float scale,
                                                       bool lowMemoryMode) {
    const double computed = std::floor(double(meshSurfaceArea) * SHINY_PARTICLE_DENSITY * scale * scale);
    auto count =
        static_cast<std::int32_t>(std::clamp(computed, double(MIN_PARTICLE_RATE), double(MAX_PARTICLE_RATE)));
    if (lowMemoryMode) {
        count >>= 2;
    }
    return count;
}

void AnimalActorController::CreateParticleSystem(platform::SkinnedMeshRenderer& skinnedMesh,
                                                 const std::string& templateName) {
    IActorTemplates* templates = Services().templates;
    if (templates == nullptr) {
        return;
    }
    platform::SceneObject* instance = templates->Instantiate(templateName, skinnedMesh.Owner());
    if (instance == nullptr) {
        return;
    }
    // Only a baby whose definition has a first component is scaled; otherwise the count is that of
    // full size.
    float scale = 1.0f;
    if (_animalDataProvider != nullptr && _animalDataProvider->IsBaby() && Entity() != nullptr) {
        const auto* definition = Entity()->GetModule<world::GameObjectDefinition>();
        if (definition != nullptr && !definition->Components.empty() && definition->Components.front()) {
            scale = definition->Components.front()->BabyScale;
        }
    }
    const std::int32_t count = ShinyParticleCount(MeshSurfaceArea, scale, _lowMemoryMode);
    for (auto* system : instance->GetComponentsInChildren<platform::ParticleSystem>(true)) {
        system->SetMaxParticles(count);
        system->SetEmissionRate(static_cast<float>(count));
        system->SetShapeMesh(&skinnedMesh);
    }
}

} // namespace mirelon::movement
