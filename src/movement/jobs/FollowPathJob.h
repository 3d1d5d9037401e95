#pragma once

#include "movement/IActorController.h"
#include "movement/Path.h"
#include "movement/agents/IBehaviourJob.h"

#include <cstdint>
#include <memory>

namespace mirelon::movement {

class IActionSpot;
class IJobProvider;

// Walks a path through the controller. The walk's result ends the job: Success calls the target
// callback; Canceled or Failed, when there is an abort callback, frees the action spot and calls
// it. A request to end early calls the abort callback at once (when the job is not done yet) and
// stops the walk on the next update, unless the walk keeps its force motion.
//
// The spot and provider are borrowed and must outlive the job. Results of a walk that the job
// has itself replaced by a newer one are ignored.
class FollowPathJob : public IBehaviourJob {
public:
    FollowPathJob(Path path, bool forceMotion, EntityReachedTarget onTargetReachedCallback,
                  JobAborted onJobAborted, bool isPriorityPath = false, IActionSpot* actionSpot = nullptr,
                  IJobProvider* jobProvider = nullptr);
    ~FollowPathJob() override;
    FollowPathJob(const FollowPathJob&) = delete;
    FollowPathJob& operator=(const FollowPathJob&) = delete;

    void Start(world::GameEntity* entity, IActorController* actorController) override;
    void Stop(world::GameEntity* entity, IActorController* actorController) override;
    bool IsDone(world::GameEntity*, IActorController*) override { return _isDone; }
    void Update(world::GameEntity* entity, IActorController* actorController, float dtime) override;
    world::Vector3 GetJobDirection() const override { return {}; }
    bool DoneForced() const override { return _doneForced; }
    void DoneForced(bool value) override;
    bool JobStarted() const override { return _jobStarted; }
    void JobStarted(bool value) override { _jobStarted = value; }

    bool IsPriorityPath() const { return _isPriorityPath; }
    bool ForceMotion() const { return _forceMotion; }
    IJobProvider* JobProvider() const { return _jobProvider; }
    IActorController* ActorController() const { return _actorController; }
    const Path& GetPath() const { return _path; }
    std::size_t PathLength() const { return _path.Nodes().size(); }
    // The last node's target, or the actor's position for an empty path.
    world::Vector3 DestinationPosition() const;

protected:
    // A callback for the next walk; it reports only while that walk is the job's latest.
    IActorController::MotionCallback NextWalkCallback();
    virtual void OnMotionResult(MotionActionResult result);
    void FreeActionSpot();

    Path _path;
    bool _forceMotion;
    IActorController* _actorController = nullptr;
    EntityReachedTarget _onTargetReached;
    bool _isDone = false;

private:
    struct Link {
        FollowPathJob* job;
        std::uint64_t walk = 0;
    };

    bool _isPriorityPath;
    IActionSpot* _actionSpot;
    IJobProvider* _jobProvider;
    JobAborted _onJobAborted;
    bool _doneForced = false;
    bool _jobStarted = false;
    std::shared_ptr<Link> _link;
};

// A visitor walking out of the park.
class LeaveParkJob : public FollowPathJob {
public:
    LeaveParkJob(Path path, bool forceMotion, EntityReachedTarget onTargetReachedCallback,
                 JobAborted onJobAborted, bool isPriorityPath)
        : FollowPathJob(std::move(path), forceMotion, std::move(onTargetReachedCallback),
                        std::move(onJobAborted), isPriorityPath) {}
};

} // namespace mirelon::movement
