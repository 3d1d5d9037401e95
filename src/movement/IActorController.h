/*
 * Separates callers from the class that moves a body: requests go in as pure virtual calls, and
 * the outcome of a walk, turn or animation comes back through a std::function handed over with the
 * request. Position, rotation and target state can also be polled through the getters. Entities,
 * animators and other controllers cross this interface as raw pointers, which express no
 * ownership. Several getters and setters share one name and differ only in their parameters.
 */
#pragma once

#include "movement/MotionState.h"
#include "movement/Path.h"
#include "movement/PathGroups.h"
#include "platform/scene/Quaternion.h"
#include "world/grid/Vector3.h"

#include <functional>
#include <string>
#include <vector>

namespace mirelon::world {
class GameEntity;
}

namespace mirelon::movement {

// Forward declarations are enough because these types appear below only as pointers or references;
// a source file that calls into them must include their headers itself.
class IAnimator;
class MecaDriver;
class PathNetwork;

// What jobs and behaviours may ask of any walking body. The root-motion driver and the controller
// refer to each other, so the driver is only declared here.
class IActorController {
public:
    using MotionCallback = std::function<void(MotionActionResult)>;
    using RotationCallback = std::function<void()>;
    using AnimationFinished = std::function<void(std::int32_t nameHash)>;

    virtual ~IActorController() = default;

    virtual const std::vector<IActorController*>& AvoidanceActorControllers() const = 0;
    // Taken by value, so later changes to the caller's vector do not reach the controller; the
    // elements are still plain pointers to the same controllers.
    virtual void AvoidanceActorControllers(std::vector<IActorController*> controllers) = 0;
    virtual world::Vector3 InitialPositionOffset() const = 0;
    virtual void InitialPositionOffset(world::Vector3 offset) = 0;
    virtual world::GameEntity* Entity() const = 0;
    virtual void Entity(world::GameEntity* entity) = 0;
    virtual MecaDriver* GetMecaDriver() const = 0;
    virtual bool IsPriorityPath() const = 0;
    virtual void IsPriorityPath(bool value) = 0;
    virtual float DefaultMovementSpeed() const = 0;
    virtual void DefaultMovementSpeed(float speed) = 0;

    virtual float GetDistanceToTarget() const = 0;
    // path is walked by reference and must outlive the walk.
    virtual void MoveOnPath(Path& path, float posTolerance, bool forceMotion, MotionCallback callback,
                            bool isPriorityPath) = 0;
    virtual void StopMove() = 0;
    virtual void ResetTargetRotation() = 0;
    virtual void SetTargetRotation(platform::Quaternion rot, float tolerance, RotationCallback callback) = 0;
    virtual void SetTargetPosition(world::Vector3 pos) = 0;
    virtual void SetLookAtPosition(world::Vector3 targetPosition, float tolerance) = 0;
    virtual void ForcePosition(world::Vector3 pos) = 0;
    virtual bool IsTargetRotationReached() const = 0;
    virtual bool IsTargetPositionReached() const = 0;
    // Path holds unique_ptr nodes and can only be moved, so the caller owns the result. MoveOnPath
    // takes a non-const reference, so store the path in a variable that lasts for the walk.
    virtual Path GetRandomPath(PathNetwork& pathNetwork, PathGroups pathGroup, int steps) = 0;
    virtual void TriggerAnimation(const std::string& triggerName, AnimationFinished onAnimFinished) = 0;
    virtual IAnimator* Animator() const = 0;
    virtual void Animator(IAnimator* animator) = 0;
    virtual void SetForceMotion(bool forceMotion) = 0;
    virtual MotionState GetMotionState() const = 0;
    virtual world::Vector3 GetPosition() const = 0;
    virtual platform::Quaternion GetRotation() const = 0;
    virtual world::Vector3 GetForwardDir() const = 0;
    virtual void ForceRotation(platform::Quaternion rot) = 0;
    virtual void ForceTargetRotation() = 0;
    virtual void ForceTargetPosition() = 0;
    virtual void ToggleFreezeMotion(bool value) = 0;
};

} // namespace mirelon::movement
