#pragma once

#include "movement/jobs/FollowPathJob.h"
#include "platform/scene/SceneRef.h"
#include "world/grid/Cell.h"

#include <memory>
#include <optional>

namespace mirelon::movement {

class IQueueSpot;
class PathNetwork;

// Lines a visitor up at a queue spot: enqueues it, walks it to the end of the line, and moves it
// up whenever its slot changes, until it stands at the head (the final callback) or the job is
// ended early. Leaving the queue is the caller's business.
//
// A visitor that cannot be enqueued aborts the job at construction. A spot destroyed meanwhile
// stops the updates, and the next arrival ends the job with a warning.
class WaitInQueueJob : public FollowPathJob {
public:
    static constexpr float DistanceVariance = 0.2f;

    // The networks are borrowed. initialNetwork is the current park instance's, used for the walk
    // to the end of the line only; null takes pathNetwork.
    WaitInQueueJob(platform::SceneRef<IQueueSpot> spot, const std::shared_ptr<world::GameEntity>& visitor,
                   PathNetwork* pathNetwork, EntityReachedTarget onFinalTargetReached,
                   JobAborted onJobAborted, PathNetwork* initialNetwork = nullptr);

    bool IsDone(world::GameEntity*, IActorController*) override { return _done || DoneForced(); }
    void Update(world::GameEntity* entity, IActorController* actorController, float dtime) override;

    world::Vector3 CurrentPositionInQueue() const { return _currentPositionInQueue; }
    bool ArrivedAtQueue() const { return _arrivedAtQueue; }
    bool Waiting() const { return _waiting; }

    // From cell a to cell b on network, start to target through cell centres; a blocked target is
    // opened for the search only. None when a cell or the network is missing, empty without route.
    static std::optional<Path> QueuePath(PathNetwork* network, std::optional<world::Cell> a,
                                         std::optional<world::Cell> b);

private:
    void OnArrived();
    std::optional<world::Cell> VisitorCell() const;
    void WalkTo(IActorController& controller, world::Vector3 slot);

    platform::SceneRef<IQueueSpot> _queueActionSpot;
    std::weak_ptr<world::GameEntity> _visitor;
    PathNetwork* _pathNetwork;
    world::Vector3 _currentPositionInQueue;
    bool _arrivedAtQueue = false;
    bool _waiting = false;
    bool _done = false;
    EntityReachedTarget _onFinalTargetReached;
};

// The park entrance's queue.
class EnterParkJob : public WaitInQueueJob {
public:
    using WaitInQueueJob::WaitInQueueJob;
};

} // namespace mirelon::movement
