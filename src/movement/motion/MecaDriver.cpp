/*
 * Derives a speed and steering angle from where the body stands relative to a borrowed path and an
 * optional target pose. Start stores the path and its callback; each Update then snaps the body to
 * the path and either refreshes speed and angle or ends the walk and reports Success. The walk,
 * stop and match queries build on what the last Update left behind, so Update has to run before
 * they are read. The position tolerance serves both the stop test and the pose matching.
 */
#include "movement/motion/MecaDriver.h"

#include "movement/IActorController.h"
#include "movement/Path.h"
#include "movement/motion/IMecaWrapper.h"
#include "movement/motion/MotionMath.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

namespace mirelon::movement {

namespace {

// Shorter lengths are treated as zero, which avoids dividing by them.
constexpr float kTinySegment = 0.00001f;
constexpr float kSamePoint = 1e-10f;
constexpr float kPhysicsTurnDegrees = 2.0f;

// Clamping t keeps the result on the segment: from (0,0,0) to (4,0,0), a body at (6,0,3) gives t =
// 6, cut to 4, so the end point is returned.
world::Vector3 ProjectOnSegment(world::Vector3 pos, world::Vector3 a, world::Vector3 b) {
    const world::Vector3 ab = b - a;
    const float length = Length(ab);
    if (length < kTinySegment) {
        return a;
    }
    const world::Vector3 dir = ab * (1.0f / length);
    const world::Vector3 ap = pos - a;
    const float t = std::clamp(ap.x * dir.x + ap.y * dir.y + ap.z * dir.z, 0.0f, length);
    return a + dir * t;
}

} // namespace

MecaDriver::MecaDriver(IActorController& avatar, IMecaWrapper& wrapper, bool alwaysForceRotation)
    : _avatar(avatar), _mecaWrapper(wrapper), _alwaysForceRotation(alwaysForceRotation) {}

void MecaDriver::Start(Path& path, Callback callback) {
    if (_path) {
        Abort();
    }
    _path = &path;
    _callback = std::move(callback);
}

bool MecaDriver::Abort() {
    Path* const aborted = _path;
    if (_callback) {
        // A copy: the callback may start the next walk, which replaces the stored one.
        const Callback callback = _callback;
        callback(MotionActionResult::Canceled);
    }
    // A different path put in place during the callback stays active; only the aborted one is
    // dropped.
    if (_path == aborted) {
        _path = nullptr;
    }
    return true;
}

// Also clears the tolerance set through SetStopDistance, so walks end at the plain stop distance
// again. The force-motion flag is kept.
void MecaDriver::ClearTarget() {
    _targetPosition.reset();
    _targetRotation.reset();
    _targetPositionTolerance = 0.0f;
    _targetRotationTolerance = 0.0f;
    _rotationMatchingTolerance = DefaultRotationMatchingTolerance;
}

void MecaDriver::SetTargetPosition(world::Vector3 pos, float tolerance) {
    _targetPositionTolerance = tolerance;
    _targetPosition = pos;
    // Joining edits the caller's own Path object, and the distance to the goal follows from the
    // edited path. Without an active path only the target is stored, and a path started later is
    // not changed by it.
    if (_path) {
        _path->JoinBack(pos);
    }
}

void MecaDriver::SetTargetRotation(platform::Quaternion targetRotation, float tolerance,
                                   float targetRotationMatchingTolerance) {
    _targetRotation = targetRotation;
    _targetRotationTolerance = tolerance;
    _rotationMatchingTolerance = targetRotationMatchingTolerance;
}

void MecaDriver::SetStopDistance(float posTolerance, bool forceMotion) {
    // The same field SetTargetPosition writes, so whichever is called last decides.
    _targetPositionTolerance = posTolerance;
    _forceMotion = forceMotion;
}

std::optional<MecaDriver::Snap> MecaDriver::SnapToPath(world::Vector3 pos) const {
    if (!_path || _path->Nodes().empty()) {
        return std::nullopt;
    }
    const auto& nodes = _path->Nodes();
    // For a single node the next index stays 0, so that node still counts as lying ahead.
    Snap snap{nodes.front()->TargetPosition(), 0};
    if (nodes.size() == 1) {
        return snap;
    }
    float best = PlanarDistance(pos, snap.point);
    snap.nextIndex = 1;
    const world::Vector3 last = nodes.back()->TargetPosition();
    if (const float d = PlanarDistance(pos, last); d < best) {
        best = d;
        // An index equal to the node count means that nothing lies ahead.
        snap = {last, nodes.size()};
    }
    // With nodes at (0,0,0), (4,0,0), (4,0,4) and the body at (3,0,1), both end nodes are about
    // 3.16 away. The first segment gives (3,0,0) at distance 1; the second also gives 1, which is
    // not less, so the snap stays (3,0,0) with next index 1.
    for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {
        const world::Vector3 projected =
            ProjectOnSegment(pos, nodes[i]->TargetPosition(), nodes[i + 1]->TargetPosition());
        if (const float d = PlanarDistance(pos, projected); d < best) {
            best = d;
            snap = {projected, i + 1};
        }
    }
    return snap;
}

namespace {

using Nodes = std::vector<std::unique_ptr<IPathNode>>;

// Spends the distance leg by leg. From a snap at (3,0,0) with nodes (4,0,0) and (4,0,4) ahead, 2
// units use up the first leg of 1 and end at (4,0,1). A distance beyond the path ends at its last
// node.
world::Vector3 AheadOnPath(const Nodes& nodes, const MecaDriver::Snap& snap, float aheadDistance) {
    if (aheadDistance <= 0.0f) {
        return snap.point;
    }
    float remaining = aheadDistance;
    world::Vector3 current = snap.point;
    for (std::size_t i = snap.nextIndex; i < nodes.size(); ++i) {
        const world::Vector3 next = nodes[i]->TargetPosition();
        const float leg = PlanarDistance(current, next);
        if (remaining <= leg) {
            return leg > 0.0f ? Lerp(current, next, remaining / leg) : next;
        }
        remaining -= leg;
        current = next;
    }
    return current;
}

float DistanceToGoal(const Nodes& nodes, world::Vector3 body, const MecaDriver::Snap& snap) {
    // The gap between body and path counts too: a body 1 unit off the path with legs of 1 and 4
    // ahead is 6 from the goal.
    float distance = PlanarDistance(body, snap.point);
    world::Vector3 current = snap.point;
    for (std::size_t i = snap.nextIndex; i < nodes.size(); ++i) {
        const world::Vector3 next = nodes[i]->TargetPosition();
        distance += PlanarDistance(current, next);
        current = next;
    }
    return distance;
}

} // namespace

world::Vector3 MecaDriver::GetPathPosition(float aheadDistance) const {
    const world::Vector3 body = _avatar.GetPosition();
    const std::optional<Snap> snap = SnapToPath(body);
    // Without a usable path the body's own position comes back, which PhysicsStep recognises as
    // nothing to turn to.
    return snap ? AheadOnPath(_path->Nodes(), *snap, aheadDistance) : body;
}

float MecaDriver::GetDistanceToGoal() const {
    const std::optional<Snap> snap = SnapToPath(_avatar.GetPosition());
    return snap ? DistanceToGoal(_path->Nodes(), _avatar.GetPosition(), *snap) : 0.0f;
}

const IPathNode* MecaDriver::GetPathNode() const {
    const std::optional<Snap> snap = SnapToPath(_avatar.GetPosition());
    if (!snap || snap->nextIndex >= _path->Nodes().size()) {
        return nullptr;
    }
    return _path->Nodes()[snap->nextIndex].get();
}

float MecaDriver::GetDistanceToPath() const {
    const world::Vector3 body = _avatar.GetPosition();
    const std::optional<Snap> snap = SnapToPath(body);
    // Zero can mean either that the body is on the path or that there is no path.
    return snap ? PlanarDistance(body, snap->point) : 0.0f;
}

bool MecaDriver::IsPathWithinSkipTolerance(const Path& path, float posTolerance) const {
    // With the default stop distance 0.4 and a tolerance of 0.1, a path of length 0.45 counts as
    // short enough to skip.
    return path.Length() < _stopDistance + posTolerance;
}

float MecaDriver::GetPositionAngleDegree(world::Vector3 point) const {
    world::Vector3 d = point - _avatar.GetPosition();
    const float length = Length(d);
    d = length < kTinySegment ? world::Vector3{} : d * (1.0f / length);
    const world::Vector3 forward = _avatar.GetForwardDir();
    // Heading of the body minus heading of the point, both measured in the xz plane. Facing +z
    // (90) with the point toward +x (0) gives 90, to the right. The difference can leave the
    // half-turn range, as 170 minus -170 is 340, which normalising turns into -20.
    const double angle =
        (std::atan2(double(forward.z), double(forward.x)) - std::atan2(double(d.z), double(d.x))) * 180.0 /
        std::numbers::pi;
    return NormalizeAngle(static_cast<float>(angle));
}

world::Vector3 MecaDriver::DeltaPosition() const {
    if (!_targetPosition) {
        return {};
    }
    const world::Vector3 d = *_targetPosition - _avatar.GetPosition();
    // Height is dropped, so a vertical offset alone does not ask for position matching.
    return {d.x, 0.0f, d.z};
}

float MecaDriver::DeltaPositionMagnitude() const {
    return Length(DeltaPosition());
}

platform::Quaternion MecaDriver::DeltaRotation() const {
    if (!_targetRotation) {
        return platform::Quaternion::Identity();
    }
    // The rotation that, applied on the left of the current one, yields the target.
    return *_targetRotation * _avatar.GetRotation().Inverse();
}

float MecaDriver::DeltaRotationAngle() const {
    return Yaw(DeltaRotation());
}

// A path without any target pose gives None even while it is walked; Update therefore tests _path
// itself and not the strategy.
MatchingStrategy MecaDriver::ComputeStrategy() const {
    if (!_targetPosition && !_targetRotation) {
        return MatchingStrategy::None;
    }
    return _path ? MatchingStrategy::WalkPath : MatchingStrategy::StandTurn;
}

void MecaDriver::Update() {
    _currentStrategy = ComputeStrategy();
    if (_path) {
        // Under force motion a walk is not ended while the animator is still idle, so even a goal
        // within the stop distance gets a walk started.
        const bool keepWalking = _forceMotion && _mecaWrapper.MotionState() == MotionState::Idle;
        // One snap serves both the distance and the look-ahead: each scans the whole path.
        const world::Vector3 body = _avatar.GetPosition();
        const std::optional<Snap> snap = SnapToPath(body);
        const auto distanceToGoal = [&] { return snap ? DistanceToGoal(_path->Nodes(), body, *snap) : 0.0f; };
        // With a stop distance of 0.4 and a tolerance of 0.1, the walk goes on at 0.6 from the
        // goal and ends at 0.5 or less. The distance is not computed when keepWalking already
        // decides.
        if (keepWalking || distanceToGoal() > _stopDistance + _targetPositionTolerance) {
            _moveAngle =
                GetPositionAngleDegree(snap ? AheadOnPath(_path->Nodes(), *snap, _aheadDistance) : body);
            _moveSpeed = _avatar.DefaultMovementSpeed();
            return;
        }
        // Force motion keeps the last speed and angle after the walk ends.
        if (!_forceMotion) {
            _moveSpeed = 0.0f;
            _moveAngle = 0.0f;
        }
        // Path and callback are both cleared before the call, so the callback can start a new walk
        // without the finished one being reported as canceled or the new callback being wiped.
        _path = nullptr;
        const Callback callback = std::exchange(_callback, nullptr);
        if (callback) {
            callback(MotionActionResult::Success);
        }
        return;
    }
    if (IsStandTurnRequested()) {
        _moveAngle = DeltaRotationAngle();
        _moveSpeed = 0.0f;
    } else if (!_forceMotion) {
        _moveAngle = 0.0f;
        _moveSpeed = 0.0f;
    }
}

void MecaDriver::PhysicsStep() {
    if (!_alwaysForceRotation || _mecaWrapper.MotionState() != MotionState::Walk) {
        return;
    }
    const world::Vector3 body = _avatar.GetPosition();
    const world::Vector3 ahead = GetPathPosition(_aheadDistance);
    // Points this close give no usable direction to look along.
    if (SquaredDistance(ahead, body) < kSamePoint) {
        return;
    }
    _avatar.ForceRotation(
        RotateTowards(_avatar.GetRotation(), LookRotation(ahead - body), kPhysicsTurnDegrees));
}

bool MecaDriver::IsStandTurnRequested() const {
    return _currentStrategy == MatchingStrategy::StandTurn &&
           std::abs(DeltaRotationAngle()) > _targetRotationTolerance;
}

bool MecaDriver::IsTurnAroundRequested() const {
    const float angle = std::abs(_moveAngle);
    // The second case is for sharp turns near the goal: with a threshold of 2, an angle of 60 at
    // distance 1.5 qualifies. At the default threshold of 0 it cannot apply, since no distance is
    // below zero.
    return angle > _turnAroundThreshold ||
           (angle > 45.0f && GetDistanceToGoal() < _turnAroundDistanceThreshold);
}

bool MecaDriver::IsWalkRequested() const {
    return _path != nullptr && _moveSpeed > 0.0f;
}

bool MecaDriver::IsStopRequested() const {
    // The exact comparison works because Update assigns a literal zero. After a walk that ended
    // under force motion the speed may remain set with no path, and then neither a walk nor a stop
    // is requested.
    return _moveSpeed == 0.0f;
}

bool MecaDriver::IsMatchRequired(std::optional<world::Vector3>& pos,
                                 std::optional<platform::Quaternion>& rot) const {
    // Cleared first, so results from an earlier call cannot linger.
    pos.reset();
    rot.reset();
    // A body still moving along its path is not matched; matching starts once the speed is zero.
    if (_currentStrategy == MatchingStrategy::None ||
        (_currentStrategy == MatchingStrategy::WalkPath && _moveSpeed != 0.0f)) {
        return false;
    }
    if (_targetRotation && std::abs(DeltaRotationAngle()) > _targetRotationTolerance) {
        rot = _targetRotation;
    }
    if (_targetPosition && DeltaPositionMagnitude() > _targetPositionTolerance) {
        pos = _targetPosition;
    }
    return pos || rot;
}

// min and max must differ, as their difference is the divisor. LinearStep(2, 6, 3) gives 0.25.
float MecaDriver::LinearStep(float min, float max, float value) {
    return std::clamp((value - min) / (max - min), 0.0f, 1.0f);
}

float MecaDriver::SmoothStep(float min, float max, float value) {
    const float t = LinearStep(min, max, value);
    // A fifth-degree curve that is flat at both ends: t = 0.25 gives about 0.104 and t = 0.5 gives
    // 0.5.
    return t * t * t * (t * (6.0f * t - 15.0f) + 10.0f);
}

const std::string& MecaDriver::Controller() const {
    return _mecaWrapper.Controller();
}

void MecaDriver::Controller(std::string controller) {
    _mecaWrapper.Controller(std::move(controller));
}

} // namespace mirelon::movement
