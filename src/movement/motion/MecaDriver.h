#pragma once

#include "movement/MotionState.h"
#include "movement/motion/IMecaDriver.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace mirelon::movement {

class IActorController;
class IMecaWrapper;
class IPathNode;
class Path;

enum class MatchingStrategy : std::int32_t { None = 0, WalkPath = 1, StandTurn = 2 };

// The root-motion driver: compares the body's pose with the path it walks and with optional
// target poses, and derives the speed and steering angle the animator writer turns into
// parameters. Nothing integrates a velocity: the clips' root motion moves the body.
//
// Snapping and look-ahead scan the whole path on every update; no progress index is kept, so a
// path edited while walked (a target position joined to its back) is followed as it now is.
class MecaDriver final : public IMecaDriver {
public:
    using Callback = std::function<void(MotionActionResult)>;

    static constexpr float DefaultStopDistance = 0.4f;
    static constexpr float DefaultAheadDistance = 1.0f;
    static constexpr float DefaultRotationMatchingTolerance = 7.0f;

    // avatar and wrapper must outlive the driver (the controller owns all three).
    MecaDriver(IActorController& avatar, IMecaWrapper& wrapper, bool alwaysForceRotation);

    // Aborts an active path first; path is walked by reference and must outlive the walk.
    void Start(Path& path, Callback callback);
    // Reports Canceled to the stored callback and drops the path. The callback stays stored, so a
    // later abort reports to it again; only a finished walk clears it.
    bool Abort();
    // Walks path from now on without ending the walk in progress: its callback stays stored and
    // hears how this path ends. path must outlive the walk.
    void ReplacePath(Path& path) { _path = &path; }
    void ClearTarget();
    void SetTargetPosition(world::Vector3 pos, float tolerance);
    void SetTargetRotation(platform::Quaternion targetRotation, float tolerance,
                           float targetRotationMatchingTolerance);
    void SetStopDistance(float posTolerance, bool forceMotion);

    // Every third frame, before the writer.
    void Update();
    // At every fixed physics step: a walking body that always faces its way turns towards the
    // look-ahead point by at most 2 degrees.
    void PhysicsStep();

    world::Vector3 DeltaPosition() const;
    float DeltaPositionMagnitude() const;
    platform::Quaternion DeltaRotation() const;
    float DeltaRotationAngle() const;
    const std::optional<world::Vector3>& TargetPosition() const { return _targetPosition; }
    const std::optional<platform::Quaternion>& TargetRotation() const { return _targetRotation; }
    float GetDistanceToGoal() const;
    world::Vector3 GetPathPosition(float aheadDistance) const;
    world::Vector3 GetAheadPosition() const { return GetPathPosition(_aheadDistance); }
    float GetBestStopDistance() const { return _stopDistance + _targetPositionTolerance; }
    // The path node after the body's snapped position; null at the end or without a path.
    const IPathNode* GetPathNode() const;
    float GetDistanceToPath() const;
    bool IsPathWithinSkipTolerance(const Path& path, float posTolerance) const;
    bool IsRequested() const { return true; }
    // Steering angle towards point: positive to the right of the body, in (-180, 180].
    float GetPositionAngleDegree(world::Vector3 point) const;

    struct Snap {
        world::Vector3 point;
        std::size_t nextIndex = 0;
    };
    // The nearest point of the path (planar), and the index of the node after it; empty without
    // a path or with an empty one. Ties keep the first node, then the last, then segments in order.
    std::optional<Snap> SnapToPath(world::Vector3 pos) const;

    static float LinearStep(float min, float max, float value);
    static float SmoothStep(float min, float max, float value);

    // IMecaDriver
    bool IsStandTurnRequested() const override;
    bool IsTurnAroundRequested() const override;
    bool IsWalkRequested() const override;
    bool IsStopRequested() const override;
    bool IsMatchRequired(std::optional<world::Vector3>& pos,
                         std::optional<platform::Quaternion>& rot) const override;
    float RotationMatchingTolerance() const override { return _rotationMatchingTolerance; }
    void RotationMatchingTolerance(float degrees) override { _rotationMatchingTolerance = degrees; }
    float MoveSpeed() const override { return _moveSpeed; }
    float MoveAngle() const override { return _moveAngle; }
    float CurrentClipFadeTime() const override { return _currentClipFadeTime; }
    void CurrentClipFadeTime(float seconds) { _currentClipFadeTime = seconds; }

    bool AlwaysForceRotation() const { return _alwaysForceRotation; }
    void AlwaysForceRotation(bool value) { _alwaysForceRotation = value; }
    float StopDistance() const { return _stopDistance; }
    void StopDistance(float distance) { _stopDistance = distance; }
    float AheadDistance() const { return _aheadDistance; }
    void AheadDistance(float distance) { _aheadDistance = distance; }
    float TurnAroundThreshold() const { return _turnAroundThreshold; }
    void TurnAroundThreshold(float degrees) { _turnAroundThreshold = degrees; }
    float TurnAroundDistanceThreshold() const { return _turnAroundDistanceThreshold; }
    void TurnAroundDistanceThreshold(float distance) { _turnAroundDistanceThreshold = distance; }
    bool ForceMotion() const { return _forceMotion; }
    void ForceMotion(bool value) { _forceMotion = value; }
    Path* ActivePath() const { return _path; }
    bool HasCallback() const { return static_cast<bool>(_callback); }
    MatchingStrategy CurrentStrategy() const { return _currentStrategy; }
    float TargetRotationTolerance() const { return _targetRotationTolerance; }
    // Forwarded to the writer.
    const std::string& Controller() const;
    void Controller(std::string controller);

private:
    MatchingStrategy ComputeStrategy() const;

    IActorController& _avatar;
    IMecaWrapper& _mecaWrapper;
    bool _alwaysForceRotation;
    float _stopDistance = DefaultStopDistance;
    float _aheadDistance = DefaultAheadDistance;
    float _turnAroundThreshold = 120.0f;
    float _turnAroundDistanceThreshold = 0.0f;
    float _rotationMatchingTolerance = DefaultRotationMatchingTolerance;
    bool _forceMotion = false;
    Path* _path = nullptr;
    Callback _callback;
    std::optional<world::Vector3> _targetPosition;
    float _targetPositionTolerance = 0.0f;
    std::optional<platform::Quaternion> _targetRotation;
    float _targetRotationTolerance = 0.0f;
    MatchingStrategy _currentStrategy = MatchingStrategy::None;
    float _moveSpeed = 0.0f;
    float _moveAngle = 0.0f;
    float _currentClipFadeTime = 0.0f;
};

} // namespace mirelon::movement
