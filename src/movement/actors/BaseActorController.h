#pragma once

#include "kernel/services/MessageSubscriptionToken.h"
#include "movement/IActorController.h"
#include "movement/IAnimationEventsListener.h"
#include "movement/actors/ActorSeams.h"
#include "movement/actors/BodyAnimator.h"
#include "movement/motion/SceneBody.h"
#include "platform/core/Subscription.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneRef.h"
#include "world/seams/IGameEntityView.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <vector>

namespace mirelon::platform {
class SceneObject;
class SkinnedMeshRenderer;
} // namespace mirelon::platform

namespace mirelon::movement {

class MecaWrapper;

// The scene component that moves one character's body: it owns the root-motion driver and the
// animator writer, runs them on one frame in _updateInterval (each controller at its own random
// phase, so a crowd spreads its cost), writes the body's position back into the entity's spatial
// module and plays the poses shown while a context menu is open on the character.
//
// The humans' and the animals' controllers add the driver and writer (their tuning differs) and
// the random stroll paths. A controller is made with its body's scene object: AddComponent<T>(services).
class BaseActorController : public platform::Component,
                            public movement::IActorController,
                            public IAnimationEventsListener,
                            public world::IActorController,
                            public world::IFocusTransformProvider {
public:
    // A grid step of a random path: (grid x, grid y).
    using Step = std::array<int, 2>;
    // The steps of the random paths, in the order they are tried.
    static constexpr std::array<Step, 8> Directions{
        {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 1}, {-1, -1}, {-1, 1}, {1, -1}}};
    static constexpr float DefaultTunable = -1.0f;
    static constexpr float UnsetRotationTolerance = 0.01f;

    ~BaseActorController() override;

    void Awake() final;
    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnLateUpdate(float dt) override;

    // movement::IActorController
    const std::vector<movement::IActorController*>& AvoidanceActorControllers() const override {
        return _avoidance;
    }
    void AvoidanceActorControllers(std::vector<movement::IActorController*> controllers) override {
        _avoidance = std::move(controllers);
    }
    world::Vector3 InitialPositionOffset() const override { return _initialPositionOffset; }
    void InitialPositionOffset(world::Vector3 offset) override { _initialPositionOffset = offset; }
    world::GameEntity* Entity() const override;
    void Entity(world::GameEntity* entity) override;
    MecaDriver* GetMecaDriver() const override { return _mecaDriver.get(); }
    bool IsPriorityPath() const override { return _isPriorityPath; }
    void IsPriorityPath(bool value) override { _isPriorityPath = value; }
    float DefaultMovementSpeed() const override { return _defaultMovementSpeed; }
    void DefaultMovementSpeed(float speed) override { _defaultMovementSpeed = speed; }
    float GetDistanceToTarget() const override;
    void MoveOnPath(Path& path, float posTolerance, bool forceMotion, MotionCallback callback,
                    bool isPriorityPath) override;
    void StopMove() override;
    void ResetTargetRotation() override;
    void SetTargetRotation(platform::Quaternion rot, float tolerance, RotationCallback callback) override;
    void SetTargetPosition(world::Vector3 pos) override;
    void SetLookAtPosition(world::Vector3 targetPosition, float tolerance) override;
    void ForcePosition(world::Vector3 pos) override;
    bool IsTargetRotationReached() const override;
    bool IsTargetPositionReached() const override;
    // The base has no path generator.
    Path GetRandomPath(PathNetwork& pathNetwork, PathGroups pathGroup, int steps) override;
    void TriggerAnimation(const std::string& triggerName, AnimationFinished onAnimFinished) override;
    IAnimator* Animator() const override;
    void Animator(IAnimator* animator) override;
    void SetForceMotion(bool forceMotion) override;
    MotionState GetMotionState() const override;
    // Both contracts' position: the body's world position.
    world::Vector3 GetPosition() const override;
    platform::Quaternion GetRotation() const override;
    world::Vector3 GetForwardDir() const override;
    void ForceRotation(platform::Quaternion rot) override;
    void ForceTargetRotation() override;
    void ForceTargetPosition() override;
    // Freezing sets the playback speed to 0; unfreezing restores the speed it had before.
    void ToggleFreezeMotion(bool value) override;

    // IAnimationEventsListener: the stored callback stays, so every later finished state reaches it.
    void OnAnimationFinished(std::int32_t nameHash) override;

    // world::IFocusTransformProvider: the world positions of the anchors the camera, pins and
    // context menus use; none when the body's template sets no anchor (or it is gone).
    std::optional<world::Vector3> FocusTransform() const override;
    std::optional<world::Vector3> PinTransform() const override;
    void SetFocusTransform(platform::SceneObject* anchor);

    void StartContextMenuPose(bool triggerHappyPose);
    void EndContextMenuPose(bool triggerHappyPose);
    void ApplyParticleSystem(platform::SkinnedMeshRenderer& skinnedMesh, const std::string& templateName);
    // Once, when a skinned mesh of the body first becomes visible or receives its material.
    virtual void ModifyRendererProperties(platform::SkinnedMeshRenderer& /*skinnedMesh*/) {}

    // At each fixed physics step.
    void PhysicsStep();

    // Tunables of the body's template; -1 (DefaultTunable) takes the driver's or writer's value.
    float SteerRatio = DefaultTunable;
    float AheadDistance = DefaultTunable;
    float StopDistance = DefaultTunable;
    float ClipFadeDuration = DefaultTunable;
    float TurnAroundDistanceThreshold = 1.0f;
    float TargetRotationTolerance = UnsetRotationTolerance;
    float TargetRotationMatchingTolerance = 7.0f;

    PathNetwork* GetPathNetwork() const { return _pathNetwork; }
    PathGroups GetPathGroup() const { return _pathGroup; }
    int UpdateInterval() const { return _updateInterval; }
    // Set by the body's template before the first frame; 1 or more.
    void UpdateInterval(int frames);
    const ActorServices& Services() const { return _services; }

protected:
    // Throws std::invalid_argument without a message bus.
    explicit BaseActorController(ActorServices services);

    // The subclass's creation steps, after the base's: they make the driver and the writer.
    virtual void OnAwake() {}
    virtual void UpdateCustomizableProperties();
    virtual void CreateParticleSystem(platform::SkinnedMeshRenderer& skinnedMesh,
                                      const std::string& templateName);
    // The late per-frame step; animals call the base's and nothing more.
    virtual void LateStep();

    // Makes the writer on the body's animator and the driver for this controller and writer,
    // unless they exist.
    void CreateDriverAndWriter(bool alwaysForceRotation);
    // [minInclusive, maxExclusive) from the injected or the controller's own generator.
    std::int32_t Random(std::int32_t minInclusive, std::int32_t maxExclusive);
    // Pieces the random path generators share.
    static int Dot(Step a, Step b) { return a[0] * b[0] + a[1] * b[1]; }
    static Step Negated(Step a) { return {-a[0], -a[1]}; }
    // A planar direction taken to the nearest grid step, halves to the even neighbour.
    static Step RoundToStep(float x, float z);
    // The cell a point stands in: (floor(x), floor(|z|)).
    static world::Cell CellOf(world::Vector3 p);
    static world::Cell Moved(world::Cell cell, Step step) { return cell.Translated(step[0], step[1]); }
    // Some node of the path lies in the cell.
    static bool IsVisited(const Path& path, world::Cell cell);
    // Blocked for the stored path group on the stored network (everything without a network).
    bool IsBlocked(world::Cell cell) const;
    // Binds the animator the body's object has now.
    void RebindAnimator();

    PathNetwork* _pathNetwork = nullptr;
    PathGroups _pathGroup = PathGroups::None;
    AnimationFinished _animationFinishedCallback;
    platform::SceneRef<platform::SceneObject> _self;

private:
    void OnMoveEntityStarted(const world::GameEntity& entity);
    void OnEntityMoved(const world::GameEntity& entity);
    void PlaceForMove(const world::GameEntity& entity);
    void PlayContextMenuAnimation(bool triggerHappyPose);
    void OnContextMenuTurned();
    world::GameEntity* LiveEntity() const;
    void KeepLateRhythm();

    ActorServices _services;
    std::unique_ptr<std::mt19937> _ownRandom;
    int _updateInterval = 3;
    int _updateIntervalOffset = 0;
    float _targetRotationTolerance = UnsetRotationTolerance;
    platform::Quaternion _rotTarget{0.0f, 0.0f, 0.0f, 0.0f};
    std::vector<movement::IActorController*> _avoidance;
    float _defaultMovementSpeed = 1.0f;
    bool _isPriorityPath = false;
    MotionCallback _motionCallback;
    RotationCallback _targetRotationReachedCallback;
    world::Vector3 _initialPositionOffset;
    std::weak_ptr<world::GameEntity> _entity;
    world::GameEntity* _entityRaw = nullptr;
    BodyAnimator _animator;
    IAnimator* _animatorOverride = nullptr;
    std::optional<float> _speedBeforeFreeze;
    std::unique_ptr<SceneBody> _body;
    std::unique_ptr<MecaWrapper> _mecaWrapper;
    std::unique_ptr<MecaDriver> _mecaDriver;
    platform::SceneRef<platform::SceneObject> _focusTransform;
    platform::SceneRef<platform::SceneObject> _pinTransform;
    std::vector<kernel::MessageSubscriptionToken> _tokens;
    // Waits for particle templates still loading; each ends itself once its template is there.
    std::vector<std::shared_ptr<kernel::MessageSubscriptionToken>> _particleTokens;
    platform::Subscription _physicsStep;
    bool _enabledNow = false;

    void JoinPhysicsStep();
    // Sets the driver's forced turn, joining the physics step if the body was left out of it.
    void ForceRotationAlways(bool force);
};

} // namespace mirelon::movement
