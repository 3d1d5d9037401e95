/*
 * Sends a zookeeper to an enclosure that wants care, searching nearby first and then, if a random
 * draw allows it, across the whole park. A search picks the enclosure, a free spot and a route,
 * and returns a walk without reserving anything; QueueWork commits it. On arrival the work
 * animation is queued, and when that ends the enclosure's provider does the job.
 */
#include "movement/work/EmployeeZookeeperBehaviour.h"

#include "kernel/services/IGameConstants.h"
#include "movement/PathNetwork.h"
#include "movement/jobs/FollowPathJob.h"
#include "movement/jobs/IActionSpot.h"
#include "movement/jobs/IJobProvider.h"
#include "movement/jobs/JobType.h"
#include "movement/jobs/SpecialAnimationJob.h"
#include "movement/motion/MotionMath.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/IEntityManager.h"
#include "world/entities/ISpatialModule.h"
#include "world/factories/placement/PlacementRoles.h"

#include <utility>

namespace mirelon::movement {

namespace {

// An enclosure without the connection module counts as unconnected and is passed over.
bool ConnectedToEntrance(const world::GameEntity& enclosure) {
    const auto* connection = enclosure.GetModule<world::IEntranceConnectionModule>();
    return connection != nullptr && connection->IsConnected();
}

} // namespace

EmployeeZookeeperBehaviour::EmployeeZookeeperBehaviour(PathNetwork& pathNetwork,
                                                       world::IEntityManager& entityManager,
                                                       const kernel::DateUtils* clock,
                                                       const kernel::IGameConstants* constants,
                                                       NextDouble random)
    : EmployeeWorkBehaviour(pathNetwork, entityManager, clock), _constants(constants),
      _random(std::move(random)) {}

double EmployeeZookeeperBehaviour::Chance() const {
    return _constants != nullptr && _constants->HasConstant(NeedPathChance)
               ? _constants->GetNumber(NeedPathChance)
               : 0.0;
}

void EmployeeZookeeperBehaviour::QueueWork(JobQueue& queue) {
    WorkJob found = FindEnclosureInArea(false);
    // The near search also comes back empty when the nearest enclosure has no free spot or no
    // short enough route, so the draw can happen with enclosures close by.
    if (!found) {
        // Without a generator r is 1, which ends the search unless the chance is at least 1. A
        // draw equal to the chance goes on: at 0.25, draws of 0.2 and 0.25 search the park and 0.3
        // does not.
        const double r = _random ? _random() : 1.0;
        if (r > Chance()) {
            return;
        }
        found = FindEnclosureInArea(true);
    }
    if (found) {
        Commit(queue, found, JobType::AnimalKeeping());
    }
}

WorkJob EmployeeZookeeperBehaviour::FindEnclosureInArea(bool directGlobalSearch) {
    const std::optional<NearestWork> enclosure =
        FindNearestWork(world::GameEntityTypes::ENCLOSURES(), JobType::AnimalKeeping(), directGlobalSearch,
                        ConnectedToEntrance);
    if (!enclosure) {
        return {};
    }
    const WorkProvider work = enclosure->work;
    // The nearest enclosure alone is tried; when its spots are all taken, no other one is looked
    // at in this search.
    IActionSpot* target = NearestFreeSpot(*work.provider);
    if (target == nullptr) {
        return {};
    }
    // One flag widens both steps: a park-wide search also lifts the limit on the route, since a
    // distant enclosure could hardly be reached within it.
    std::optional<Path> path = RouteTo(target->Cell(), !directGlobalSearch);
    if (!path) {
        return {};
    }
    const std::weak_ptr<int> alive = Alive();
    JobQueue* queue = Queue();
    auto walk = WalkToSpot(std::move(*path), work, target, JobType::AnimalKeeping(),
                           [this, alive, work, queue](const SpotArrival& at) {
                               // Runs after the animation, when the arrival's references no longer
                               // hold, so it keeps copies of the spot and the give-back function
                               // and locks the provider again.
                               auto finished = [this, alive, work, spot = at.held, giveBack = at.giveBack] {
                                   std::shared_ptr<world::EntityModule> keep;
                                   IJobProvider* provider = work.Lock(keep);
                                   // HasJob was checked on arrival and is not asked again here: a
                                   // provider that still exists is handed the job.
                                   if (provider == nullptr || alive.expired()) {
                                       giveBack();
                                       return;
                                   }
                                   if (IActionSpot* taken = spot.Get()) {
                                       taken->Occupied(false);
                                   }
                                   // The enclosure serves what it still needs; DoJob releases the
                                   // reservation.
                                   provider->DoJob(JobType::AnimalKeeping(), EmployeeRecord());
                               };
                               // Put at the front, so the animation comes ahead of anything else
                               // waiting in the queue.
                               queue->push_front(std::make_shared<SpecialAnimationJob>(
                                   "Work", JobDirection(at.provider.GetJobDirection(at.spot.Cell())),
                                   world::Vector3{}, nullptr, nullptr, std::move(finished), nullptr));
                           });
    // The spot goes back with the walk so that Commit can mark it occupied.
    return {std::move(walk), work, target};
}

} // namespace mirelon::movement
