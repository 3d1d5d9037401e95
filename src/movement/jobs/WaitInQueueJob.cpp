/*
 * Walks one visitor along a queue spot's line until it stands at the spot itself. The constructor
 * takes the end of the line as the first goal and enqueues the visitor. OnArrived then finishes at
 * the head, starts waiting, or walks on if the slot has moved. Update polls the queue for a
 * changed slot during the first walk and while waiting. _currentPositionInQueue holds the slot
 * last aimed at, and both methods compare the queue's answer with it to decide whether to move.
 */
#include "movement/jobs/WaitInQueueJob.h"

#include "movement/PathNetwork.h"
#include "movement/jobs/IQueueSpot.h"
#include "movement/motion/MotionMath.h"
#include "platform/core/Log.h"
#include "world/entities/GameEntity.h"
#include "world/entities/ISpatialModule.h"
#include "world/grid/CellSet.h"

#include <cstdint>
#include <utility>

namespace mirelon::movement {

namespace {

// Compared with squared distances, so it amounts to 1e-5 units.
constexpr float kSamePoint = 1e-10f;

bool Near(world::Vector3 a, world::Vector3 b) {
    return Length(a - b) < WaitInQueueJob::DistanceVariance;
}

// The casts truncate toward zero, so x = 3.7 gives 3 and x = -0.5 gives 0; world z becomes the
// cell's second coordinate.
world::Cell CellOf(world::Vector3 position) {
    return world::Cell::GetCell(static_cast<std::int64_t>(position.x), static_cast<std::int64_t>(position.z));
}

// Empty for a null entity or one without a spatial module, which QueuePath passes on as no path.
std::optional<world::Cell> CellOfEntity(const std::shared_ptr<world::GameEntity>& entity) {
    if (!entity || !entity->Spatial()) {
        return std::nullopt;
    }
    return entity->Spatial()->GetCell();
}

// Runs before the visitor is enqueued, so the goal is the end of the line as it stood without this
// visitor.
std::optional<Path> InitialPath(const platform::SceneRef<IQueueSpot>& spot,
                                const std::shared_ptr<world::GameEntity>& visitor, PathNetwork* network) {
    const IQueueSpot* queue = spot.Get();
    if (!queue) {
        return std::nullopt;
    }
    return WaitInQueueJob::QueuePath(network, CellOfEntity(visitor), CellOf(queue->LastPositionInQueue()));
}

} // namespace

// The base is initialised before the members, so InitialPath still reads spot before it is moved
// into _queueActionSpot. A missing path becomes an empty one.
WaitInQueueJob::WaitInQueueJob(platform::SceneRef<IQueueSpot> spot,
                               const std::shared_ptr<world::GameEntity>& visitor, PathNetwork* pathNetwork,
                               EntityReachedTarget onFinalTargetReached, JobAborted onJobAborted,
                               PathNetwork* initialNetwork)
    : FollowPathJob(
          InitialPath(spot, visitor, initialNetwork ? initialNetwork : pathNetwork).value_or(Path{}), false,
          nullptr, std::move(onJobAborted)),
      _queueActionSpot(std::move(spot)), _visitor(visitor), _pathNetwork(pathNetwork),
      _onFinalTargetReached(std::move(onFinalTargetReached)) {
    // The job's own handler takes the walk's arrival; it lives as long as the job.
    _onTargetReached = [this] { OnArrived(); };
    IQueueSpot* queue = _queueActionSpot.Get();
    if (queue) {
        // Read before Enqueue, to match the goal InitialPath used; joining the line may change the
        // answer.
        _currentPositionInQueue = queue->LastPositionInQueue();
        _forceMotion = SquaredDistance(_currentPositionInQueue, queue->Position()) < kSamePoint;
        if (visitor) {
            queue->Enqueue(visitor);
        }
    }
    // Asking IsEnqueued afterwards also catches a queue that did not take the visitor.
    if (!queue || !visitor || !queue->IsEnqueued(visitor)) {
        DoneForced(true); // calls the abort callback first
    }
}

std::optional<Path> WaitInQueueJob::QueuePath(PathNetwork* network, std::optional<world::Cell> a,
                                              std::optional<world::Cell> b) {
    if (!network || !a || !b) {
        return std::nullopt;
    }
    world::CellSet target;
    target.Add(*b);
    // Open only for this search: a counter's spot may stand on a cell walkers may not enter.
    struct Opening {
        PathNetwork& network;
        const world::CellSet& cells;
        bool opened;
        // Runs after the return expression has finished its search, and on an exception too.
        // target is declared earlier and so outlives this object. The opened flag keeps a cell
        // that was already open from being blocked here.
        ~Opening() {
            if (opened) {
                network.SetInaccessibleCells(&cells, PathGroups::ParkPaths);
            }
        }
    } opening{*network, target, network->IsCellBlocked(*b, PathGroups::ParkPaths)};
    if (opening.opened) {
        network->SetAccessibleCells(&target, PathGroups::ParkPaths);
    }
    return Path::FromRoute(network->FindPath(*a, *b, PathGroups::ParkPaths | PathGroups::EntrancePaths));
}

std::optional<world::Cell> WaitInQueueJob::VisitorCell() const {
    return CellOfEntity(_visitor.lock());
}

// The slot is recorded first, so later comparisons refer to the newest goal.
void WaitInQueueJob::WalkTo(IActorController& controller, world::Vector3 slot) {
    _currentPositionInQueue = slot;
    std::optional<Path> path = QueuePath(_pathNetwork, VisitorCell(), CellOf(slot));
    if (!path) {
        return;
    }
    _path = std::move(*path);
    const IQueueSpot* queue = _queueActionSpot.Get();
    // The same test as in the constructor: true when the slot coincides with the spot itself.
    const bool toHead = queue && SquaredDistance(slot, queue->Position()) < kSamePoint;
    controller.MoveOnPath(_path, 0.0f, toHead, NextWalkCallback(), false);
}

void WaitInQueueJob::OnArrived() {
    _arrivedAtQueue = true;
    IQueueSpot* queue = _queueActionSpot.Get();
    if (!queue) {
        _done = true;
        platform::EngineLog::Warning("Queue is null!!!");
        return;
    }
    // Checks the slot that was walked to, not the queue's present answer, within 0.2 units.
    if (Near(_currentPositionInQueue, queue->Position())) {
        if (_onFinalTargetReached) {
            _onFinalTargetReached();
        }
        _done = true;
        return;
    }
    IActorController* controller = ActorController();
    if (!controller) {
        return;
    }
    controller->StopMove();
    const std::shared_ptr<world::GameEntity> visitor = _visitor.lock();
    if (!visitor) {
        return;
    }
    const std::optional<world::Vector3> slot = queue->CurrentPositionInQueue(visitor);
    if (!slot) {
        // Taken out of the line meanwhile: the caller ends the job.
        return;
    }
    // With a recorded slot at x = 5.0, a reported 5.1 starts the wait, while 4.0 starts another
    // walk.
    if (Near(*slot, _currentPositionInQueue)) {
        _waiting = true;
        // Adding the forward direction to the visitor's own position makes it face the way the
        // spot faces.
        controller->SetLookAtPosition(controller->GetPosition() + queue->Forward(), 0.0f);
        return;
    }
    // The slot moved up while the visitor walked.
    _isDone = false;
    WalkTo(*controller, *slot);
}

void WaitInQueueJob::Update(world::GameEntity*, IActorController* actorController, float) {
    IQueueSpot* queue = _queueActionSpot.Get();
    // After the first arrival, a visitor still walking up is left alone; OnArrived asks for the
    // slot again when that walk ends.
    if ((_arrivedAtQueue && !_waiting) || !queue || !actorController) {
        return;
    }
    const std::shared_ptr<world::GameEntity> visitor = _visitor.lock();
    if (!visitor) {
        return;
    }
    const std::optional<world::Vector3> slot = queue->CurrentPositionInQueue(visitor);
    if (!slot || Near(*slot, _currentPositionInQueue)) {
        return;
    }
    // Cleared before the walk starts: a walk that arrives at once sets them again.
    _isDone = false;
    _waiting = false;
    WalkTo(*actorController, *slot);
}

} // namespace mirelon::movement
