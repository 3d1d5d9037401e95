/*
 * Hands a path to the controller and turns the walk's outcome into the end of the job. Start
 * passes a numbered callback whose result arrives in OnMotionResult. A forced end goes another
 * way: DoneForced reports the abort, then Update or Stop halts the walk.
 */
#include "movement/jobs/FollowPathJob.h"

#include "movement/jobs/IActionSpot.h"

#include <utility>

namespace mirelon::movement {

FollowPathJob::FollowPathJob(Path path, bool forceMotion, EntityReachedTarget onTargetReachedCallback,
                             JobAborted onJobAborted, bool isPriorityPath, IActionSpot* actionSpot,
                             IJobProvider* jobProvider)
    : _path(std::move(path)), _forceMotion(forceMotion), _onTargetReached(std::move(onTargetReachedCallback)),
      _isPriorityPath(isPriorityPath), _actionSpot(actionSpot), _jobProvider(jobProvider),
      _onJobAborted(std::move(onJobAborted)), _link(std::make_shared<Link>(Link{this})) {}

FollowPathJob::~FollowPathJob() {
    // The driver keeps a walk's callback after the walk; it must not reach a job that is gone.
    _link->job = nullptr;
}

IActorController::MotionCallback FollowPathJob::NextWalkCallback() {
    // Raised before the controller gets the new walk: once walk 2 has its number, a late result
    // carrying 1 no longer matches and is dropped.
    const std::uint64_t walk = ++_link->walk;
    return [link = _link, walk](MotionActionResult result) {
        if (link->job && link->walk == walk) {
            link->job->OnMotionResult(result);
        }
    };
}

void FollowPathJob::Start(world::GameEntity*, IActorController* actorController) {
    _actorController = actorController;
    if (actorController) {
        actorController->MoveOnPath(_path, 0.0f, _forceMotion, NextWalkCallback(), _isPriorityPath);
    }
    _jobStarted = true;
    if (_actionSpot) {
        _actionSpot->Occupied(true);
    }
}

void FollowPathJob::OnMotionResult(MotionActionResult result) {
    // A forced end has already reported its abort, so a result that arrives while StopMove runs
    // must not report it again.
    if (_isDone || _doneForced) {
        return;
    }
    // Set before the callbacks, so one that calls DoneForced finds the job done and triggers no
    // second abort.
    _isDone = true;
    if (result == MotionActionResult::Success) {
        if (_onTargetReached) {
            _onTargetReached();
        }
        return;
    }
    if (_onJobAborted) {
        FreeActionSpot();
        _onJobAborted();
    }
}

void FollowPathJob::Update(world::GameEntity*, IActorController* actorController, float) {
    if (_doneForced && !_isDone) {
        if (actorController) {
            actorController->StopMove();
        }
        _isDone = true;
    }
}

void FollowPathJob::DoneForced(bool value) {
    if (_onJobAborted && !_isDone) {
        _onJobAborted();
    }
    _doneForced = value;
}

void FollowPathJob::Stop(world::GameEntity*, IActorController* actorController) {
    // Covers a forced end whose Update has not run yet; a force-motion walk is left running here.
    if (_doneForced && !_isDone && !_forceMotion && actorController) {
        actorController->StopMove();
    }
    FreeActionSpot();
    _jobStarted = false;
}

void FollowPathJob::FreeActionSpot() {
    if (_actionSpot) {
        _actionSpot->Occupied(false);
    }
}

world::Vector3 FollowPathJob::DestinationPosition() const {
    if (_path.Nodes().empty()) {
        // Before Start there is no controller to ask, so an empty path then gives a default
        // vector.
        return _actorController ? _actorController->GetPosition() : world::Vector3{};
    }
    return _path.Nodes().back()->TargetPosition();
}

} // namespace mirelon::movement
