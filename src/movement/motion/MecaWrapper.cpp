/*
 * Turns a driver's movement requests into animator parameters, one step of the state switch per
 * Update. Walking and turning are left to the animator through its bools; the body itself is moved
 * only in StandTurn and Stop, where MatchTarget slides it and holds the state until the driver
 * requires no match. Update never enters or leaves PlayAnimation: that happens through the
 * MotionState setter, which writes the same _state.
 */
#include "movement/motion/MecaWrapper.h"

#include "movement/IAnimator.h"
#include "movement/motion/IBodyTransform.h"
#include "movement/motion/IMecaDriver.h"
#include "movement/motion/MotionMath.h"
#include "platform/loop/IFrameLoop.h"

#include <optional>

namespace mirelon::movement {

namespace {

constexpr float kWalkTurnAngle = 20.0f;
constexpr float kTurnAroundAngle = 30.0f;
constexpr float kMatchSpeed = 0.75f;    // units per second
constexpr float kMatchTurnRate = 20.0f; // degrees per second
constexpr float kStandTurnMatchFactor = 1.0f;
constexpr float kStopMatchFactor = 5.0f;

} // namespace

MecaWrapper::MecaWrapper(IAnimator& animator, IBodyTransform& body, const platform::IFrameLoop& time,
                         const ILoadingScreenState* loadingScreen)
    : _animator(animator), _body(body), _time(time), _loadingScreen(loadingScreen) {}

void MecaWrapper::SetTurn(bool left, bool right) {
    _animator.SetBool("TurnLeft", left);
    _animator.SetBool("TurnRight", right);
}

// The driver is asked before the body moves, so the step that reaches the pose still returns true
// and the state can end on the next update at the earliest. A position or rotation left empty
// leaves that part of the body alone.
bool MecaWrapper::MatchTarget(IMecaDriver& driver, float factor, float dt) {
    std::optional<world::Vector3> pos;
    std::optional<platform::Quaternion> rot;
    if (!driver.IsMatchRequired(pos, rot)) {
        return false;
    }
    if (pos) {
        // With factor 5 and a frame of 0.02 s the step is 0.75 * 0.02 * 5 = 0.075 units.
        _body.Position(MoveTowards(_body.Position(), *pos, kMatchSpeed * dt * factor));
    }
    if (rot) {
        _body.Rotation(RotateTowards(_body.Rotation(), *rot, kMatchTurnRate * dt * factor));
    }
    return true;
}

void MecaWrapper::Update(IMecaDriver& driver) {
    const float dt = _time.DeltaTime();
    // Nothing is written and no state advances here, so a Start state also waits until time runs
    // and the loading screen is gone.
    if (dt == 0.0f || (_loadingScreen && _loadingScreen->IsVisible())) {
        return;
    }
    _animator.SetFloat("Speed", driver.MoveSpeed());
    const float angle = driver.MoveAngle();
    using enum movement::MotionState;
    switch (_state) {
    case Idle:
        if (driver.IsStandTurnRequested()) {
            _state = StartStandTurn;
        } else if (driver.IsTurnAroundRequested()) {
            _state = StartTurnAround;
        } else if (driver.IsWalkRequested()) {
            _state = StartWalk;
        }
        break;
    case StartWalk:
        _state = Walk;
        break;
    case Walk:
        // The order sets the priority: a stand turn wins over a turn-around, and both win over a
        // stop.
        if (driver.IsStandTurnRequested()) {
            _state = StartStandTurn;
        } else if (driver.IsTurnAroundRequested()) {
            _state = StartTurnAround;
        } else if (driver.IsStopRequested()) {
            _state = Stop;
            // The Stop case writes no bools itself, so they are cleared on the way in.
            _animator.SetBool("Move", false);
            SetTurn(false, false);
        } else if (angle > kWalkTurnAngle) {
            SetTurn(false, true);
            _animator.SetBool("Move", true);
        } else {
            // Positive angles turn right, negative ones left: -25 sets TurnLeft, while 10 or
            // exactly 20 walks straight on.
            SetTurn(angle < -kWalkTurnAngle, false);
            _animator.SetBool("Move", true);
        }
        break;
    case StartTurnAround:
        _state = TurnAround;
        _animator.SetBool("Move", false);
        break;
    case TurnAround:
        if (angle > kTurnAroundAngle) {
            SetTurn(false, true);
        } else if (angle < -kTurnAroundAngle) {
            SetTurn(true, false);
        } else {
            _state = Idle;
            SetTurn(false, false);
        }
        break;
    case StartStandTurn:
        _state = StandTurn;
        _animator.SetBool("Move", false);
        break;
    case StandTurn: {
        const float tolerance = driver.RotationMatchingTolerance();
        if (angle > tolerance) {
            SetTurn(false, true);
        } else if (angle < -tolerance) {
            SetTurn(true, false);
        } else {
            SetTurn(false, false);
            // Idle needs both the angle within tolerance and no match left; if the angle drifts
            // out meanwhile, the turn bools come back.
            if (!MatchTarget(driver, kStandTurnMatchFactor, dt)) {
                _state = Idle;
            }
        }
        break;
    }
    case Stop:
        _moveDir.Change(0.0f, dt);
        if (!MatchTarget(driver, kStopMatchFactor, dt)) {
            _state = Idle;
        }
        break;
    case PlayAnimation:
        break;
    }
}

bool MecaWrapper::IsStateActive(const std::string& stateName) const {
    return _animator.IsInState(stateName);
}

float MecaWrapper::GetCurrentActiveStateNormalizedTime() const {
    return _animator.NormalizedTime();
}

} // namespace mirelon::movement
