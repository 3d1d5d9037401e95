/*
 * Drives one scene body along paths and towards target positions and facings, and ties it to a
 * game entity. Awake binds the animator, makes the body wrapper and subscribes to the entity's
 * move messages, so it must run before CreateDriverAndWriter, which builds the driver and the
 * writer on those parts. From then on each late step that is due passes the tunables down, updates
 * the driver, lets the writer act on it and copies the resulting position to the entity's spatial
 * module. Context menu poses borrow the same turning machinery, switching jobs and animator flags
 * on the way in and out.
 */
#include "movement/actors/BaseActorController.h"

#include "content/resources/ResourceMessages.h"
#include "kernel/services/IMessageBus.h"
#include "movement/AnimationTriggerComponent.h"
#include "movement/PathNetwork.h"
#include "movement/agents/AgentModule.h"
#include "movement/animators/AnimationFinishedBehaviour.h"
#include "movement/jobs/SpecialAnimationJob.h"
#include "movement/motion/MecaDriver.h"
#include "movement/motion/MecaWrapper.h"
#include "movement/motion/MotionMath.h"
#include "platform/core/Log.h"
#include "platform/core/RandomSeed.h"
#include "platform/scene/Renderer.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "world/entities/EntityMessages.h"
#include "world/entities/GameEntity.h"
#include "world/entities/ISpatialModule.h"

#include <cmath>
#include <stdexcept>

namespace mirelon::movement {
namespace {

// The body's animator, set to move its object by the clips' root motion: that is how a body walks.
platform::Animator* WalkingAnimator(platform::SceneObject& body) {
    platform::Animator* animator = body.GetComponent<platform::Animator>();
    // A body without an animator yields null, which the callers pass on to Bind as it is.
    if (animator != nullptr) {
        animator->ApplyRootMotion(true);
    }
    return animator;
}

} // namespace

namespace {

platform::Quaternion YawRotation(float degrees) {
    return platform::Quaternion::Euler(0.0f, degrees, 0.0f);
}

} // namespace

BaseActorController::BaseActorController(ActorServices services) : _services(std::move(services)) {
    // The check reads the member because the parameter has already been moved from. Awake and
    // ApplyParticleSystem use the bus without testing it, so a controller must not exist without
    // one.
    if (_services.bus == nullptr) {
        throw std::invalid_argument("an actor controller needs the message bus");
    }
}

BaseActorController::~BaseActorController() = default;

std::int32_t BaseActorController::Random(std::int32_t minInclusive, std::int32_t maxExclusive) {
    // An injected source gets the range unchanged and has to deal with an empty one itself; the
    // guard below covers the own generator only.
    if (_services.random) {
        return _services.random(minInclusive, maxExclusive);
    }
    // The own generator is made on first use, so controllers with an injected source never pay for
    // one.
    if (!_ownRandom) {
        _ownRandom = std::make_unique<std::mt19937>(platform::NextRandomSeed());
    }
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    // The distribution includes both ends, hence the minus one: Random(0, 4) gives 0 to 3. It is
    // undefined when the lower end exceeds the upper, which is why an empty range returned
    // earlier.
    return std::uniform_int_distribution<std::int32_t>(minInclusive, maxExclusive - 1)(*_ownRandom);
}

void BaseActorController::UpdateInterval(int frames) {
    // The interval is a divisor in LateStep, so zero must never be stored; a rejected value leaves
    // both the interval and its offset as they were.
    if (frames < 1) {
        platform::EngineLog::Error("An actor's update interval must be 1 or more; kept " +
                                   std::to_string(_updateInterval));
        return;
    }
    _updateInterval = frames;
    // The offset has to stay below the interval, so it is drawn again for each new one. Bodies
    // with equal intervals are thereby spread over different frames.
    _updateIntervalOffset = Random(0, _updateInterval);
    KeepLateRhythm();
}

// The late step runs one frame in _updateInterval: the scene's pass skips the others unasked.
void BaseActorController::KeepLateRhythm() {
    SetLateUpdateRhythm(static_cast<std::uint32_t>(_updateInterval),
                        static_cast<std::uint32_t>(_updateIntervalOffset));
}

void BaseActorController::Awake() {
    // An interval of 1 can only draw offset 0, which makes the body step in every frame.
    _updateIntervalOffset = Random(0, _updateInterval);
    KeepLateRhythm();
    _self = Owner().Ref();
    _defaultMovementSpeed = 1.0f;
    _pathGroup = PathGroups::None;
    _animator.Bind(WalkingAnimator(Owner()));
    _targetRotationReachedCallback = nullptr;
    _body = std::make_unique<SceneBody>(Owner());

    // The bus delivers these messages for all entities, so each handler compares the message's
    // entity with its own. LiveEntity is asked at delivery, which lets the entity be set or
    // changed after Awake.
    _tokens.push_back(_services.bus->Subscribe<world::MoveEntityStartedMessage>(
        [this](const world::MoveEntityStartedMessage& message) {
            if (message.Entity() && message.Entity().get() == LiveEntity()) {
                OnMoveEntityStarted(*message.Entity());
            }
        }));
    _tokens.push_back(
        _services.bus->Subscribe<world::EntityMovedMessage>([this](const world::EntityMovedMessage& message) {
            if (message.Entity() && message.Entity().get() == LiveEntity()) {
                OnEntityMoved(*message.Entity());
            }
        }));
    // An animator on a child of the body reports its state ends up the hierarchy.
    RegisterMethod("OnAnimationFinished", [this](const platform::MethodArgument& argument) {
        OnAnimationFinished(static_cast<std::int32_t>(argument.number));
    });
    // The hook for subclasses comes last so that it finds the animator, the body wrapper and the
    // subscriptions in place.
    OnAwake();
}

void BaseActorController::OnStart() {
    // A body built without a state-end reporter on its own animator gets one; a template that
    // brings its own keeps it alone, so each state end is reported once.
    if (Owner().GetComponent<platform::Animator>() != nullptr &&
        Owner().GetComponent<AnimationFinishedBehaviour>() == nullptr) {
        Owner().AddComponent<AnimationFinishedBehaviour>();
    }
}

void BaseActorController::OnEnable() {
    _enabledNow = true;
    // A driver that never forces the body's turn has nothing to do in the physics step; most
    // bodies are animals, whose drivers never do.
    if (!_mecaDriver || _mecaDriver->AlwaysForceRotation()) {
        JoinPhysicsStep();
    }
}

void BaseActorController::OnDisable() {
    _enabledNow = false;
    _physicsStep.Dispose();
}

void BaseActorController::JoinPhysicsStep() {
    // Both OnEnable and ForceRotationAlways may ask for the step; the test keeps the body from
    // being stepped twice in one physics frame.
    if (!_physicsStep.Active()) {
        _physicsStep =
            Owner().Graph().Loop().OnStage(platform::FrameStage::FixedUpdate, [this] { PhysicsStep(); });
    }
}

// Needs an existing driver, which callers must make sure of. Switching on while enabled joins the
// physics step that OnEnable may have skipped; when disabled, the next OnEnable sees the driver's
// new setting and joins. Switching off leaves a running subscription in place until the body is
// disabled.
void BaseActorController::ForceRotationAlways(bool force) {
    _mecaDriver->AlwaysForceRotation(force);
    if (force && _enabledNow) {
        JoinPhysicsStep();
    }
}

void BaseActorController::OnDestroy() {
    // The bus handlers and the physics step hold a bare this, so their subscriptions are dropped
    // here, before the controller goes away.
    _tokens.clear();
    _particleTokens.clear();
    _physicsStep.Dispose();
}

void BaseActorController::CreateDriverAndWriter(bool alwaysForceRotation) {
    // The writer is made first because the driver keeps working through it. Each part is created
    // once, so a second call changes nothing and its alwaysForceRotation is ignored.
    if (!_mecaWrapper) {
        _mecaWrapper =
            std::make_unique<MecaWrapper>(_animator, *_body, Owner().Graph().Loop(), _services.loadingScreen);
    }
    if (!_mecaDriver) {
        _mecaDriver = std::make_unique<MecaDriver>(*this, *_mecaWrapper, alwaysForceRotation);
    }
}

world::GameEntity* BaseActorController::Entity() const {
    return LiveEntity();
}

world::GameEntity* BaseActorController::LiveEntity() const {
    // The raw pointer is handed out only while the weak one shows that the entity still lives, so
    // callers ask again each time instead of keeping the result.
    return _entity.expired() ? nullptr : _entityRaw;
}

void BaseActorController::Entity(world::GameEntity* entity) {
    _entityRaw = entity;
    // The entity must already be owned by a shared_ptr: otherwise weak_from_this gives an empty
    // pointer and LiveEntity reports no entity at all.
    _entity = entity != nullptr ? entity->weak_from_this() : std::weak_ptr<world::GameEntity>();
}

void BaseActorController::OnLateUpdate(float /*dt*/) {
    LateStep();
}

void BaseActorController::LateStep() {
    const std::uint64_t frame = Owner().Graph().Loop().FrameCount();
    // With interval 4 and offset 1 the step runs in frames 3, 7 and 11. The test matches the
    // rhythm given to the scene, so a call that arrives in another frame does nothing.
    if ((frame + static_cast<std::uint64_t>(_updateIntervalOffset)) %
            static_cast<std::uint64_t>(_updateInterval) !=
        0) {
        return;
    }
    if (!_mecaDriver || !_mecaWrapper) {
        return;
    }
    // The writer must never reach an animator component removed from the body.
    if (!_animator.IsCurrent(Owner())) {
        _animator.Bind(WalkingAnimator(Owner()));
    }
    // The order matters: the tunables reach the driver before it plans, and the writer then reads
    // the driver's fresh result.
    UpdateCustomizableProperties();
    _mecaDriver->Update();
    _mecaWrapper->Update(*_mecaDriver);

    world::GameEntity* entity = LiveEntity();
    // An entity being placed gets its cell from the player's move, so the body must not write its
    // own position back. The turn callback waits too, as this return skips it.
    if (entity == nullptr || entity->Spatial() == nullptr ||
        entity->CurrentState() == world::GameEntityState::Placing) {
        return;
    }
    const world::Vector3 position = GetPosition();
    // The offset that PlaceForMove adds is taken off again: with an offset of 0.5, a body at x 3.5
    // reports 3.
    entity->Spatial()->MoveTo(position.x - _initialPositionOffset.x, position.z - _initialPositionOffset.z);
    if (_targetRotationReachedCallback && IsTargetRotationReached()) {
        // The callback is taken out before it is called, so it runs once, and a new turn it
        // requests with its own callback is not wiped afterwards.
        const RotationCallback callback = std::exchange(_targetRotationReachedCallback, nullptr);
        callback();
    }
}

void BaseActorController::UpdateCustomizableProperties() {
    // A negative tunable means unset: it first takes over the value in use and, once it is 0 or
    // more, is written down on each due step. A SteerRatio of -1 with a writer at 0.5 becomes 0.5
    // and is passed on from then on. Lasting changes therefore belong in the tunable. The three
    // blocks below work alike.
    if (SteerRatio >= 0.0f) {
        _mecaWrapper->SteerRatio(SteerRatio);
    } else {
        SteerRatio = _mecaWrapper->SteerRatio();
    }
    if (StopDistance >= 0.0f) {
        _mecaDriver->StopDistance(StopDistance);
    } else {
        StopDistance = _mecaDriver->StopDistance();
    }
    if (AheadDistance >= 0.0f) {
        _mecaDriver->AheadDistance(AheadDistance);
    } else {
        AheadDistance = _mecaDriver->AheadDistance();
    }
    if (ClipFadeDuration >= 0.0f) {
        _mecaDriver->CurrentClipFadeTime(ClipFadeDuration);
    } else {
        ClipFadeDuration = _mecaDriver->CurrentClipFadeTime();
    }
    _mecaDriver->TurnAroundDistanceThreshold(TurnAroundDistanceThreshold);
}

void BaseActorController::PhysicsStep() {
    if (_mecaDriver) {
        _mecaDriver->PhysicsStep();
    }
}

float BaseActorController::GetDistanceToTarget() const {
    return _mecaDriver ? _mecaDriver->GetDistanceToGoal() : 0.0f;
}

void BaseActorController::MoveOnPath(Path& path, float posTolerance, bool forceMotion,
                                     MotionCallback callback, bool isPriorityPath) {
    // A path already close enough, or a body without a driver, counts as success at once. The
    // callback then runs inside this call, and the stored callback and the priority flag keep
    // their earlier values.
    if (!_mecaDriver || _mecaDriver->IsPathWithinSkipTolerance(path, posTolerance)) {
        if (callback) {
            callback(MotionActionResult::Success);
        }
        return;
    }
    // Copied here because the next line moves the callback into the driver.
    _motionCallback = callback;
    _mecaDriver->Start(path, std::move(callback));
    _mecaDriver->SetStopDistance(posTolerance, forceMotion);
    _isPriorityPath = isPriorityPath;
}

void BaseActorController::StopMove() {
    if (_mecaDriver) {
        _mecaDriver->Abort();
        _mecaDriver->ClearTarget();
    }
}

void BaseActorController::ResetTargetRotation() {
    _targetRotationReachedCallback = nullptr;
    _targetRotationTolerance = TargetRotationTolerance;
}

void BaseActorController::SetTargetRotation(platform::Quaternion rot, float tolerance,
                                            RotationCallback callback) {
    _rotTarget = rot;
    // A template that leaves the tunable at its default lets each caller choose.
    _targetRotationTolerance =
        TargetRotationTolerance == UnsetRotationTolerance ? tolerance : TargetRotationTolerance;
    if (_mecaDriver) {
        _mecaDriver->SetTargetRotation(rot, tolerance, TargetRotationMatchingTolerance);
    }
    // Replaces the callback of an earlier request, even with null, so a caller whose turn is
    // overtaken is not told. LateStep calls the new one when the angle is within tolerance.
    _targetRotationReachedCallback = std::move(callback);
}

void BaseActorController::SetTargetPosition(world::Vector3 pos) {
    if (!_mecaDriver) {
        return;
    }
    _mecaDriver->SetTargetPosition(pos, 0.0f);
    // A body under way also has its active path joined to the new position, so that path and
    // target agree.
    if (Path* path = _mecaDriver->ActivePath()) {
        path->JoinBack(pos);
    }
}

void BaseActorController::SetLookAtPosition(world::Vector3 targetPosition, float tolerance) {
    world::Vector3 viewpoint = GetPosition();
    if (_mecaDriver != nullptr) {
        if (const Path* path = _mecaDriver->ActivePath(); path != nullptr && !path->Nodes().empty()) {
            // The facing is worked out from where the walk ends, not from where the body is now.
            // For a body at (0, 0) walking to (4, 0), a target at (4, 3) gives the direction (0,
            // 3) instead of (4, 3).
            viewpoint = path->Nodes().back()->TargetPosition();
        }
    }
    // Height is left out so that the body only turns about the vertical axis and does not tilt.
    const world::Vector3 direction{targetPosition.x - viewpoint.x, 0.0f, targetPosition.z - viewpoint.z};
    SetTargetRotation(LookRotation(direction), tolerance, nullptr);
}

void BaseActorController::ForcePosition(world::Vector3 pos) {
    if (_self) {
        Owner().SetPosition(pos);
    }
}

void BaseActorController::ForceRotation(platform::Quaternion rot) {
    if (_self) {
        Owner().SetRotation(rot);
    }
}

void BaseActorController::ForceTargetRotation() {
    // Nothing happens while the driver has no target, so a finished or cleared request cannot snap
    // the body.
    if (_mecaDriver && _mecaDriver->TargetRotation()) {
        ForceRotation(*_mecaDriver->TargetRotation());
    }
}

void BaseActorController::ForceTargetPosition() {
    if (_mecaDriver && _mecaDriver->TargetPosition()) {
        ForcePosition(*_mecaDriver->TargetPosition());
    }
}

bool BaseActorController::IsTargetRotationReached() const {
    return Angle(_rotTarget, GetRotation()) <= _targetRotationTolerance;
}

bool BaseActorController::IsTargetPositionReached() const {
    // Without a target there is nothing left to reach, so waiting callers are let through.
    if (!_mecaDriver || !_mecaDriver->TargetPosition()) {
        return true;
    }
    return PlanarDistance(*_mecaDriver->TargetPosition(), GetPosition()) < 0.09f;
}

Path BaseActorController::GetRandomPath(PathNetwork& /*pathNetwork*/, PathGroups /*pathGroup*/,
                                        int /*steps*/) {
    // The base knows no way to choose a path; a subclass whose actors stroll must override this.
    throw std::logic_error("GetRandomPath is not implemented by this actor controller");
}

void BaseActorController::TriggerAnimation(const std::string& triggerName, AnimationFinished onAnimFinished) {
    // Overwrites the previous callback even when the new one is empty, so the earlier caller hears
    // of no further state ends.
    _animationFinishedCallback = std::move(onAnimFinished);
    if (_self && !_animator.IsCurrent(Owner())) {
        platform::EngineLog::Warning("Prefab changed!");
        _animator.Bind(WalkingAnimator(Owner()));
    }
    _animator.SetTrigger(triggerName);
}

IAnimator* BaseActorController::Animator() const {
    // Null stands for an unbound animator, and callers test for it. The cast lets a const
    // controller hand out its animator for changes.
    return _animator.IsBound() ? const_cast<BodyAnimator*>(&_animator) : nullptr;
}

void BaseActorController::Animator(IAnimator* animator) {
    _animator.Substitute(animator);
}

void BaseActorController::SetForceMotion(bool forceMotion) {
    if (_mecaDriver) {
        _mecaDriver->ForceMotion(forceMotion);
    }
}

MotionState BaseActorController::GetMotionState() const {
    return _mecaWrapper ? _mecaWrapper->MotionState() : MotionState::Idle;
}

world::Vector3 BaseActorController::GetPosition() const {
    return _self ? Owner().Position() : world::Vector3{};
}

platform::Quaternion BaseActorController::GetRotation() const {
    return _self ? Owner().Rotation() : platform::Quaternion::Identity();
}

world::Vector3 BaseActorController::GetForwardDir() const {
    return GetRotation() * world::Vector3{0.0f, 0.0f, 1.0f};
}

void BaseActorController::ToggleFreezeMotion(bool value) {
    if (value) {
        // Only the first freeze records the speed. Were a second one to record it as well, it
        // would store 0 and the body would stay still after being released.
        if (!_speedBeforeFreeze) {
            _speedBeforeFreeze = _animator.Speed();
        }
        _animator.Speed(0.0f);
        return;
    }
    if (_speedBeforeFreeze) {
        _animator.Speed(*_speedBeforeFreeze);
        _speedBeforeFreeze.reset();
    }
}

void BaseActorController::OnAnimationFinished(std::int32_t nameHash) {
    // The callback stays stored after the call and hears each later state end too, so it has to
    // check the name hash if it waits for one particular state.
    if (_animationFinishedCallback) {
        // A copy: the callback may store the next one.
        const AnimationFinished callback = _animationFinishedCallback;
        callback(nameHash);
    }
}

std::optional<world::Vector3> BaseActorController::FocusTransform() const {
    const platform::SceneObject* anchor = _focusTransform.Get();
    return anchor != nullptr ? std::optional<world::Vector3>(anchor->Position()) : std::nullopt;
}

std::optional<world::Vector3> BaseActorController::PinTransform() const {
    const platform::SceneObject* anchor = _pinTransform.Get();
    return anchor != nullptr ? std::optional<world::Vector3>(anchor->Position()) : std::nullopt;
}

void BaseActorController::SetFocusTransform(platform::SceneObject* anchor) {
    _focusTransform = anchor != nullptr ? anchor->Ref() : platform::SceneRef<platform::SceneObject>();
}

void BaseActorController::OnMoveEntityStarted(const world::GameEntity& entity) {
    if (entity.Spatial() == nullptr) {
        return;
    }
    Owner().SetLocalPosition(_initialPositionOffset);
    const platform::Quaternion yaw = YawRotation(static_cast<float>(entity.Spatial()->Rotation()));
    Owner().SetLocalRotation(yaw);
    // StopMove clears the driver's target, so it must come before PlaceForMove and
    // SetTargetRotation, which set new ones.
    StopMove();
    PlaceForMove(entity);
    SetTargetRotation(yaw, UnsetRotationTolerance, nullptr);
}

void BaseActorController::OnEntityMoved(const world::GameEntity& entity) {
    // While the entity is still being placed, the body follows it to each new cell. Once it is put
    // down, the target is dropped so that the body is free to walk again.
    if (entity.CurrentState() == world::GameEntityState::Placing) {
        Owner().SetLocalPosition(_initialPositionOffset);
        PlaceForMove(entity);
    } else if (_mecaDriver) {
        _mecaDriver->ClearTarget();
    }
}

void BaseActorController::PlaceForMove(const world::GameEntity& entity) {
    if (entity.Spatial() == nullptr) {
        return;
    }
    const world::Cell cell = entity.Spatial()->GetCell();
    // The cell's Y becomes the scene's z. With an offset of 0.5 on both axes, cell (3, 7) gives
    // the target (3.5, 0, 7.5).
    SetTargetPosition({_initialPositionOffset.x + static_cast<float>(cell.X()), 0.0f,
                       _initialPositionOffset.z + static_cast<float>(cell.Y())});
}

void BaseActorController::StartContextMenuPose(bool triggerHappyPose) {
    world::GameEntity* entity = LiveEntity();
    if (entity == nullptr || !_mecaDriver || !_mecaWrapper || !_animator.IsBound()) {
        return;
    }
    // The state is set before the turn begins because OnContextMenuTurned gives up unless it finds
    // the entity selected.
    entity->SetCurrentState(world::GameEntityState::Selected);
    auto* agent = entity->GetModule<AgentModule>();
    if (agent == nullptr) {
        return;
    }
    // The current job is cancelled, stopped and removed before the new turn is requested, so that
    // it cannot keep steering the body.
    _mecaDriver->ForceMotion(false);
    agent->CancelCurrentJob();
    if (const std::shared_ptr<IBehaviourJob> job = agent->CurrentJob()) {
        job->Stop(entity, this);
    }
    StopMove();
    agent->CurrentJob(nullptr);

    // Without a camera the character keeps its facing (reached at once).
    const platform::Quaternion facing =
        _services.camera != nullptr ? YawRotation(_services.camera->Yaw() - 170.0f) : GetRotation();
    // The callback may wait for many frames, so it holds a scene reference and does nothing once
    // the controller is gone.
    const auto self = platform::RefTo(*this);
    SetTargetRotation(facing, UnsetRotationTolerance, [self] {
        if (auto* controller = self.Get()) {
            controller->OnContextMenuTurned();
        }
    });
    PlayContextMenuAnimation(triggerHappyPose);
}

void BaseActorController::OnContextMenuTurned() {
    world::GameEntity* entity = LiveEntity();
    // The menu may have closed during the turn; the pose then must not start.
    if (entity == nullptr || entity->CurrentState() != world::GameEntityState::Selected) {
        return;
    }
    auto* agent = entity->GetModule<AgentModule>();
    if (!entity->HasModule<IAdvisorRole>() || agent == nullptr) {
        _animator.SetBool("Idle", true);
        return;
    }
    // The forced turn is switched off for the length of the pose. It comes back either in the
    // job's callback, when the selection has ended by then, or after the closing clip set up in
    // EndContextMenuPose.
    ForceRotationAlways(false);
    const auto self = platform::RefTo(*this);
    auto job = std::make_shared<SpecialAnimationJob>(
        "WaveLookUp",
        [self] {
            auto* controller = self.Get();
            world::GameEntity* owner = controller != nullptr ? controller->LiveEntity() : nullptr;
            if (owner == nullptr) {
                return;
            }
            // The state is read when the job calls back, since the selection may have ended in the
            // meantime; only an entity still selected goes on to the looking-up idle.
            if (owner->CurrentState() != world::GameEntityState::Selected) {
                controller->_animator.SetBool("LookUpIdle", false);
                controller->ForceRotationAlways(true);
            } else {
                controller->_animator.SetBool("LookUpIdle", true);
            }
        },
        nullptr);
    agent->AddBehaviourJob(job, false);
    agent->CurrentJob(job);
    job->Start(entity, this);
}

void BaseActorController::PlayContextMenuAnimation(bool triggerHappyPose) {
    world::GameEntity* entity = LiveEntity();
    auto* animal = entity != nullptr ? entity->GetModule<IAnimalActorData>() : nullptr;
    // Only entities with animal data have these animations; for others the method does nothing.
    if (animal == nullptr) {
        return;
    }
    if (AnimationTriggerComponent* toy = animal->FirstToyTrigger()) {
        toy->SetTrigger("InterruptPlay");
    }
    if (triggerHappyPose && _animator.IsBound()) {
        _animator.SetTrigger("Happy");
    }
}

void BaseActorController::EndContextMenuPose(bool triggerHappyPose) {
    world::GameEntity* entity = LiveEntity();
    if (entity == nullptr) {
        return;
    }
    // The state from before the change is kept, because the camera test below depends on it.
    // Placing and petting continue after the menu closes, and petting also keeps the camera's
    // rotation lock.
    const world::GameEntityState state = entity->CurrentState();
    if (state != world::GameEntityState::Placing && state != world::GameEntityState::Pet) {
        entity->SetCurrentState(world::GameEntityState::Default);
    }
    if (state != world::GameEntityState::Pet && _services.camera != nullptr) {
        _services.camera->ReleaseRotationLock();
    }
    StopMove();

    auto* agent = entity->GetModule<AgentModule>();
    auto* animal = entity->GetModule<IAnimalActorData>();
    // An unmet need takes precedence: the sad trigger is fired, the idle flag is cleared, and the
    // advisor's closing steps are skipped.
    if (animal != nullptr && animal->HasActiveNeed()) {
        if (agent != nullptr && agent->Controller() != nullptr &&
            agent->Controller()->Animator() != nullptr) {
            agent->Controller()->Animator()->SetTrigger("TriggerSad");
        }
        _animator.SetBool("Idle", false);
        PlayContextMenuAnimation(triggerHappyPose);
        return;
    }
    if (entity->HasModule<IAdvisorRole>()) {
        if (agent != nullptr) {
            agent->CancelCurrentJob();
        }
        const std::int32_t lookUpIdleOut = platform::Animator::StringToHash("LookUpIdleOut");
        // Waits for the closing clip by its hash, so that other state ends do not bring the forced
        // turn back early. It is stored before the flag that starts the way out is cleared.
        _animationFinishedCallback = [this, lookUpIdleOut](std::int32_t nameHash) {
            if (nameHash == lookUpIdleOut && _mecaDriver) {
                ForceRotationAlways(true);
            }
        };
        _animator.SetBool("LookUpIdle", false);
    }
    PlayContextMenuAnimation(triggerHappyPose);
}

void BaseActorController::ApplyParticleSystem(platform::SkinnedMeshRenderer& skinnedMesh,
                                              const std::string& templateName) {
    if (_services.templates == nullptr) {
        return;
    }
    if (_services.templates->IsLoaded(templateName)) {
        CreateParticleSystem(skinnedMesh, templateName);
        return;
    }
    const auto mesh = platform::RefTo(skinnedMesh);
    auto token = std::make_shared<kernel::MessageSubscriptionToken>();
    // The handler holds its token weakly: a shared one would make the subscription own itself and
    // never be released.
    const std::weak_ptr<kernel::MessageSubscriptionToken> weak = token;
    *token = _services.bus->Subscribe<content::ResourceMessage>(
        [this, mesh, templateName, weak](const content::ResourceMessage& message) {
            if (message.SpriteName() != templateName) {
                return;
            }
            // The mesh may vanish while the template loads; the handler then creates nothing but
            // still ends its subscription.
            if (auto* live = mesh.Get()) {
                CreateParticleSystem(*live, templateName);
            }
            if (const auto held = weak.lock()) {
                held->Dispose();
            }
        });
    _particleTokens.push_back(std::move(token));
    // Loading starts after subscribing, so that a template which is ready at once is still
    // noticed.
    _services.templates->Load(templateName);
}

void BaseActorController::CreateParticleSystem(platform::SkinnedMeshRenderer& skinnedMesh,
                                               const std::string& templateName) {
    if (_services.templates != nullptr) {
        _services.templates->Instantiate(templateName, skinnedMesh.Owner());
    }
}

BaseActorController::Step BaseActorController::RoundToStep(float x, float z) {
    // Under the default rounding mode halves go to the even neighbour: 0.5 becomes 0, 1.5 becomes
    // 2 and -0.7 becomes -1.
    return {static_cast<int>(std::nearbyint(x)), static_cast<int>(std::nearbyint(z))};
}

void BaseActorController::RebindAnimator() {
    if (_self) {
        _animator.Bind(WalkingAnimator(Owner()));
    }
}

bool BaseActorController::IsBlocked(world::Cell cell) const {
    // Without a path network each cell counts as blocked, so a search finds nowhere to go instead
    // of crossing unknown ground.
    return _pathNetwork == nullptr || _pathNetwork->IsCellBlocked(cell, _pathGroup);
}

world::Cell BaseActorController::CellOf(world::Vector3 p) {
    return world::Cell::GetCell(static_cast<std::int64_t>(std::floor(p.x)),
                                static_cast<std::int64_t>(std::floor(std::abs(p.z))));
}

bool BaseActorController::IsVisited(const Path& path, world::Cell cell) {
    for (const auto& node : path.Nodes()) {
        const world::Vector3 at = node->TargetPosition();
        // Whole cells are compared, not points, so a node anywhere inside the cell counts: one at
        // (2.7, 3.2) marks cell (2, 3) as visited.
        if (static_cast<std::int32_t>(std::floor(at.x)) == cell.X() &&
            static_cast<std::int32_t>(std::floor(at.z)) == cell.Y()) {
            return true;
        }
    }
    return false;
}

} // namespace mirelon::movement
