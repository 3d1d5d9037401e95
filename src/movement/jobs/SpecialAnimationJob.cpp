/*
 * Runs one animation as a small state machine driven by Update: get into place, confirm, fire the
 * trigger, then wait. Completion does not come from Update but from the handler given to the
 * controller, which leads through OnFinished to Complete. That handler can outlive the job, so it
 * reaches the job through a shared cell which the destructor empties. Start has to run before
 * Update, since it gives the controller its targets.
 */
#include "movement/jobs/SpecialAnimationJob.h"

#include "movement/IActorController.h"
#include "movement/jobs/IActionSpot.h"
#include "movement/jobs/JobreservationHandler.h"
#include "movement/motion/MotionMath.h"
#include "platform/anim/Animator.h"

#include <utility>

namespace mirelon::movement {

namespace {

// The limit is on the squared length, so vectors shorter than about 0.00001 count as zero. A zero
// direction or target position means that none was given.
bool IsZero(world::Vector3 v) {
    return SquaredDistance(v, {}) < 1e-10f;
}

template <class F> void InvokeOnce(F& callback) {
    if (callback) {
        // Emptied before the call, so a callback that leads back here cannot run twice. The local
        // copy keeps the callable alive even if the call clears or destroys the member.
        F call = std::exchange(callback, nullptr);
        call();
    }
}

} // namespace

SpecialAnimationJob::SpecialAnimationJob(std::string specialAnimation, world::Vector3 direction,
                                         world::Vector3 targetPosition, IActionSpot* actionSpot,
                                         JobreservationHandler* jobReservationHandler,
                                         OnAnimationFinished onAnimationFinished,
                                         OnAnimationStarted onAnimationStarted)
    : _animationName(std::move(specialAnimation)), _direction(direction), _targetPosition(targetPosition),
      _directionReached(IsZero(direction)), _positionReached(IsZero(targetPosition)),
      _checkPositionAndDirection(true), _currentActionSpot(actionSpot),
      _jobReservationHandler(jobReservationHandler), _onAnimationStarted(std::move(onAnimationStarted)),
      _onAnimationFinished(std::move(onAnimationFinished)),
      _self(std::make_shared<SpecialAnimationJob*>(this)) {}

SpecialAnimationJob::SpecialAnimationJob(std::string specialAnimation,
                                         OnAnimationFinished onAnimationFinished,
                                         OnAnimationStarted onAnimationStarted)
    : _animationName(std::move(specialAnimation)), _directionReached(true), _positionReached(true),
      _checkPositionAndDirection(false), _onAnimationStarted(std::move(onAnimationStarted)),
      _onAnimationFinished(std::move(onAnimationFinished)),
      _self(std::make_shared<SpecialAnimationJob*>(this)) {}

SpecialAnimationJob::~SpecialAnimationJob() {
    *_self = nullptr;
}

void SpecialAnimationJob::Start(world::GameEntity*, IActorController* actorController) {
    _actorController = actorController;
    if (actorController) {
        actorController->SetForceMotion(false);
        if (!_directionReached) {
            // The controller takes a point to look at, so the direction is added to the current
            // position.
            actorController->SetLookAtPosition(actorController->GetPosition() + _direction, 0.0f);
        }
        if (!_positionReached) {
            actorController->SetTargetPosition(_targetPosition);
        }
    }
    _jobStarted = true;
}

void SpecialAnimationJob::Update(world::GameEntity*, IActorController* actorController, float) {
    if (!actorController) {
        return;
    }
    if (!_directionReached || !_positionReached) {
        // Both are polled even if only one was outstanding. The return puts off the trigger to a
        // later Update at the earliest.
        _directionReached = actorController->IsTargetRotationReached();
        _positionReached = actorController->IsTargetPositionReached();
        return;
    }
    // Also applies when neither direction nor position was given to the first constructor. A
    // failed check clears its flag, which sends the next Update back to polling.
    if (!_animationStarted && _checkPositionAndDirection) {
        if (!actorController->IsTargetRotationReached()) {
            _directionReached = false;
            return;
        }
        if (!actorController->IsTargetPositionReached()) {
            _positionReached = false;
            return;
        }
    }
    if (_animationStarted) {
        return;
    }
    if (_actorController) {
        _actorController->StopMove();
    }
    // Set before the trigger and the started callback, so a nested Update cannot fire the
    // animation again.
    _animationStarted = true;
    actorController->TriggerAnimation(_animationName, [self = _self](std::int32_t nameHash) {
        if (*self) {
            (*self)->OnFinished(nameHash);
        }
    });
    InvokeOnce(_onAnimationStarted);
}

void SpecialAnimationJob::OnFinished(std::int32_t nameHash) {
    // The report carries only a hash, so the name is hashed the same way for comparison.
    if (nameHash == platform::Animator::StringToHash(_animationName)) {
        Complete();
    }
}

// The spot and reservations are released before the callback, which can therefore already hand
// them to another job.
void SpecialAnimationJob::Complete() {
    _animationComplete = true;
    if (_currentActionSpot) {
        _currentActionSpot->Occupied(false);
    }
    if (_jobReservationHandler) {
        _jobReservationHandler->ReleaseReservation();
    }
    InvokeOnce(_onAnimationFinished);
}

void SpecialAnimationJob::Stop(world::GameEntity*, IActorController*) {
    // A finished report that arrives after this still runs Complete, which then finds no callback
    // to call.
    _onAnimationStarted = nullptr;
    _onAnimationFinished = nullptr;
}

} // namespace mirelon::movement
