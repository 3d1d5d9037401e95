/*
 * Stands in for the animator, the body pose and the actor controller in movement tests, recording
 * calls in public fields that tests read and write directly. The controller fake does no walking
 * of its own: MoveOnPath stores the walk, and the test ends it with Finish or StopMove, which call
 * the stored callback. Animations work alike, with TriggerAnimation keeping the finish callback
 * until a test calls it. Paths and animators are held as plain pointers, so their owners must keep
 * them alive while they are in use.
 */
#pragma once

#include "movement/IActorController.h"
#include "movement/IAnimator.h"
#include "movement/Path.h"
#include "movement/motion/IBodyTransform.h"
#include "movement/motion/MotionMath.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::testing {

// An animator that remembers the last value of every parameter and the triggers fired.
class FakeAnimator : public movement::IAnimator {
public:
    float Speed() const override { return speed; }
    void Speed(float value) override { speed = value; }
    void SetTrigger(const std::string& name) override { triggers.push_back(name); }
    // Goes into the same list as the fired triggers, so a test can check the order of both: firing
    // and then resetting "Eat" leaves "Eat", "reset Eat".
    void ResetTrigger(const std::string& name) override { triggers.push_back("reset " + name); }
    void SetBool(const std::string& name, bool value) override { bools[name] = value; }
    void SetInteger(const std::string& name, int value) override { ints[name] = value; }
    void SetFloat(const std::string& name, float value) override { floats[name] = value; }
    bool IsInState(const std::string& name) const override { return name == state; }
    float NormalizedTime() const override { return 0.0f; }

    // Looks up with find because operator[] would insert the name and cannot be used in a const
    // method. A parameter that was never set reads as false.
    bool Bool(const std::string& name) const {
        const auto it = bools.find(name);
        return it != bools.end() && it->second;
    }

    float speed = 1.0f;
    std::string state;
    std::map<std::string, bool> bools;
    std::map<std::string, int> ints;
    std::map<std::string, float> floats;
    std::vector<std::string> triggers;
};

// A body pose the writer can slide.
class FakeBody : public movement::IBodyTransform {
public:
    world::Vector3 Position() const override { return position; }
    void Position(world::Vector3 value) override { position = value; }
    platform::Quaternion Rotation() const override { return rotation; }
    void Rotation(platform::Quaternion value) override { rotation = value; }

    world::Vector3 position;
    platform::Quaternion rotation;
};

// A controller whose body stands where the test puts it. Walks behave as the real controller's
// do towards their callbacks: a path shorter than the stop distance succeeds at once and leaves
// the running walk alone, a new walk cancels the one running, StopMove reports Canceled to the
// last callback (which stays stored until a walk succeeds).
class FakeActorController : public movement::IActorController {
public:
    static constexpr float StopDistance = 0.4f;

    const std::vector<IActorController*>& AvoidanceActorControllers() const override { return avoidance; }
    void AvoidanceActorControllers(std::vector<IActorController*> controllers) override {
        avoidance = std::move(controllers);
    }
    world::Vector3 InitialPositionOffset() const override { return {}; }
    void InitialPositionOffset(world::Vector3) override {}
    world::GameEntity* Entity() const override { return nullptr; }
    void Entity(world::GameEntity*) override {}
    movement::MecaDriver* GetMecaDriver() const override { return nullptr; }
    bool IsPriorityPath() const override { return priority; }
    void IsPriorityPath(bool value) override { priority = value; }
    float DefaultMovementSpeed() const override { return movementSpeed; }
    void DefaultMovementSpeed(float speed) override { movementSpeed = speed; }
    float GetDistanceToTarget() const override { return 0.0f; }

    void MoveOnPath(movement::Path& path, float posTolerance, bool forceMotion, MotionCallback callback,
                    bool isPriorityPath) override {
        ++moves;
        lastForceMotion = forceMotion;
        // With a tolerance of 0.2 a path of 0.5 succeeds at once, as 0.5 < 0.6, while one of 0.7
        // is walked. moves and lastForceMotion are updated before this check, so a call that
        // succeeds at once is counted too.
        if (path.Length() < StopDistance + posTolerance) {
            if (callback) {
                callback(movement::MotionActionResult::Success);
            }
            return;
        }
        // The old callback hears Canceled before it is replaced, so the report still reaches the
        // walk it belongs to. After StopMove or Finish, walking is false and a new walk reports
        // nothing to the old one.
        if (walking) {
            Report(movement::MotionActionResult::Canceled);
        }
        walkedPath = &path;
        walking = true;
        motionCallback = std::move(callback);
        priority = isPriorityPath;
    }
    void StopMove() override {
        ++stops;
        // Cleared before the report: a callback that starts a new walk would otherwise find the
        // old one still running and be canceled a second time.
        walking = false;
        Report(movement::MotionActionResult::Canceled);
    }
    void ResetTargetRotation() override {}
    void SetTargetRotation(platform::Quaternion, float, RotationCallback) override {}
    // Recorded but not carried out: position changes through ForcePosition or by a test's
    // assignment.
    void SetTargetPosition(world::Vector3 pos) override { targetPositions.push_back(pos); }
    void SetLookAtPosition(world::Vector3 targetPosition, float) override {
        lookAts.push_back(targetPosition);
    }
    void ForcePosition(world::Vector3 pos) override { position = pos; }
    bool IsTargetRotationReached() const override { return rotationReached; }
    bool IsTargetPositionReached() const override { return positionReached; }
    movement::Path GetRandomPath(movement::PathNetwork&, movement::PathGroups, int) override { return {}; }
    // Keeps just the latest finish callback; the animation counts as running until the test calls
    // animationFinished.
    void TriggerAnimation(const std::string& triggerName, AnimationFinished onAnimFinished) override {
        triggers.push_back(triggerName);
        animationFinished = std::move(onAnimFinished);
    }
    movement::IAnimator* Animator() const override { return animator; }
    void Animator(movement::IAnimator* value) override { animator = value; }
    void SetForceMotion(bool forceMotion) override { forceMotions.push_back(forceMotion); }
    movement::MotionState GetMotionState() const override { return movement::MotionState::Idle; }
    world::Vector3 GetPosition() const override { return position; }
    platform::Quaternion GetRotation() const override { return rotation; }
    // Facing is the rotated +z axis, so a yaw of 90 degrees faces +x.
    world::Vector3 GetForwardDir() const override { return rotation * world::Vector3{0.0f, 0.0f, 1.0f}; }
    void ForceRotation(platform::Quaternion rot) override { rotation = rot; }
    void ForceTargetRotation() override {}
    void ForceTargetPosition() override {}
    void ToggleFreezeMotion(bool) override {}

    // The running walk ends with result. As with the driver, only a success forgets the callback.
    void Finish(movement::MotionActionResult result) {
        walking = false;
        if (result == movement::MotionActionResult::Success) {
            // Taken out of the field before the call, so a callback that starts the next walk can
            // store its own callback without having it cleared afterwards.
            const MotionCallback callback = std::exchange(motionCallback, nullptr);
            if (callback) {
                callback(result);
            }
            return;
        }
        Report(result);
    }

    world::Vector3 position;
    platform::Quaternion rotation;
    float movementSpeed = 1.0f;
    bool priority = false;
    bool walking = false;
    bool lastForceMotion = false;
    // This flag and the next start out true, so code that waits for the target pose can go on at
    // once unless a test clears them.
    bool rotationReached = true;
    bool positionReached = true;
    int moves = 0;
    int stops = 0;
    movement::Path* walkedPath = nullptr;
    MotionCallback motionCallback;
    AnimationFinished animationFinished;
    movement::IAnimator* animator = nullptr;
    std::vector<IActorController*> avoidance;
    std::vector<world::Vector3> targetPositions;
    std::vector<world::Vector3> lookAts;
    std::vector<bool> forceMotions;
    std::vector<std::string> triggers;

private:
    void Report(movement::MotionActionResult result) {
        if (motionCallback) {
            // Called through a copy, because the callback may start a walk and so assign
            // motionCallback, which would destroy the function while it runs.
            const MotionCallback callback = motionCallback;
            callback(result);
        }
    }
};

} // namespace mirelon::testing
