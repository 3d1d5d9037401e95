/*
 * Finds one waste job for an employee, walks there and plays an animation whose end does the work.
 * QueueWork compares the results of two searches and commits the chosen one, which reserves it.
 * From then on callbacks carry the job: arrival queues the animation, and the animation's end
 * calls _wasteWork. Since the world may change between those steps, weak references are checked
 * again before the waste, the bin or the employee record is used.
 */
#include "movement/work/EmployeeCollectWasteBehaviour.h"

#include "movement/PathNetwork.h"
#include "movement/jobs/FollowPathJob.h"
#include "movement/jobs/IActionSpot.h"
#include "movement/jobs/IJobProvider.h"
#include "movement/jobs/JobType.h"
#include "movement/jobs/JobreservationHandler.h"
#include "movement/jobs/SpecialAnimationJob.h"
#include "movement/motion/MotionMath.h"
#include "movement/work/IWasteWork.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/IEntityManager.h"
#include "world/entities/ISpatialModule.h"
#include "world/grid/CellSet.h"

#include <utility>

namespace mirelon::movement {

namespace {

// Disposed waste has lost its render module.
bool StillLies(const std::weak_ptr<world::GameEntity>& waste) {
    const world::GameEntityPtr entity = waste.lock();
    return entity && entity->Renderer() != nullptr;
}

// holder keeps the provider's module alive while the pointer is in use; when the provider is gone
// there is nothing to release.
void Release(const WorkProvider& work) {
    std::shared_ptr<world::EntityModule> holder;
    if (IJobProvider* held = work.Lock(holder)) {
        held->GetJobreservationHandler().ReleaseReservation(JobType::WasteCollecting());
    }
}

} // namespace

EmployeeCollectWasteBehaviour::EmployeeCollectWasteBehaviour(PathNetwork& pathNetwork,
                                                             world::IEntityManager& entityManager,
                                                             const kernel::DateUtils* clock,
                                                             IWasteWork& wasteWork)
    : EmployeeWorkBehaviour(pathNetwork, entityManager, clock), _wasteWork(wasteWork) {}

void EmployeeCollectWasteBehaviour::QueueWork(JobQueue& queue) {
    WorkJob bin = FindWasteBinInArea();
    WorkJob waste = FindDroppedWasteInArea();
    // The shorter walk wins; the waste on a tie.
    WorkJob& chosen = waste && (!bin || waste.PathLength() <= bin.PathLength()) ? waste : bin;
    // With neither found, chosen refers to the empty bin job and nothing is queued.
    if (chosen) {
        // A bin is reserved under the job its search tests, like the waste, so that two
        // collectors never walk to the same bin.
        Commit(queue, chosen, JobType::WasteCollecting());
    }
}

WorkJob EmployeeCollectWasteBehaviour::FindDroppedWasteInArea() {
    const std::optional<world::Cell> from = EmployeeCell();
    if (!from) {
        return {};
    }
    const IWasteWork::SpawnedWaste& spawned = _wasteWork.GetSpawnedWaste();
    const std::vector<world::GameEntityPtr>* nearest = nullptr;
    std::int64_t nearestDistance = 0;
    for (const auto& [cell, pieces] : spawned) {
        // A cell is represented by its first piece; an empty list or a null piece is passed over.
        if (pieces.empty() || !pieces.front() || !InRange(cell)) {
            continue;
        }
        // Squared distance orders cells as the real distance would, without a root: a cell 3 by 4
        // away counts 25. The strict comparison below keeps the cell met first on a tie.
        const std::int64_t distance = cell.DistanceSqrExact(*from);
        if (nearest == nullptr || distance < nearestDistance) {
            nearest = &pieces;
            nearestDistance = distance;
        }
    }
    if (nearest == nullptr) {
        return {};
    }
    const world::GameEntityPtr& waste = nearest->front();
    const WorkProvider work = WorkProvider::Of(*waste);
    // The nearest piece alone is tested; if it is reserved or has no provider, the search answers
    // an empty job rather than trying the next cell.
    if (work.provider == nullptr ||
        work.provider->GetJobreservationHandler().IsReserved(JobType::WasteCollecting(), nullptr) ||
        waste->Spatial() == nullptr) {
        return {};
    }
    // The employee works from beside the piece, so the goal is the closest bordering cell that
    // counts as a work cell.
    std::vector<world::Cell> around;
    for (const world::Cell cell : waste->Spatial()->OccupiedCells().GetBorderingCells(true)) {
        if (IsWorkCell(cell)) {
            around.push_back(cell);
        }
    }
    const std::optional<world::Cell> target = ClosestTo(around);
    if (!target) {
        return {};
    }
    const world::Vector3 direction = JobDirection(work.provider->GetJobDirection(*target));
    std::optional<Path> path = RouteTo(*target);
    if (!path) {
        return {};
    }
    // An empty path has no last node to shift. With direction (1, 0, 0), a last point at x 4.5
    // moves to 4.8, closer to the waste than the cell's centre.
    if (!path->Nodes().empty()) {
        IPathNode& last = *path->Nodes().back();
        last.TargetPosition(last.TargetPosition() + direction * WasteOffset);
    }

    const std::weak_ptr<world::GameEntity> piece = waste;
    const std::weak_ptr<int> alive = Alive();
    JobQueue* queue = Queue();
    auto arrived = [this, alive, piece, work, direction, queue] {
        // An expired token means this behaviour is gone, so neither its members nor the raw queue
        // pointer may be used; releasing needs just the captured work.
        if (alive.expired() || !StillLies(piece)) {
            Release(work);
            return;
        }
        // Checks everything afresh, because the piece or the employee record may have gone while
        // the animation ran.
        auto finished = [this, alive, piece, work] {
            const world::GameEntityPtr entity = piece.lock();
            park::VOEmployee* employee = alive.expired() ? nullptr : EmployeeRecord();
            if (employee == nullptr || !StillLies(piece)) {
                Release(work);
                return;
            }
            _wasteWork.CollectWaste(*entity, *employee);
        };
        queue->push_back(std::make_shared<SpecialAnimationJob>("Work", direction, world::Vector3{}, nullptr,
                                                               nullptr, std::move(finished), nullptr));
    };
    // Covers a walk that ends before arrival, which would otherwise leave the piece reserved.
    auto aborted = [work] { Release(work); };
    return {std::make_shared<FollowPathJob>(std::move(*path), true, std::move(arrived), std::move(aborted),
                                            false, nullptr, work.provider),
            work, nullptr};
}

WorkJob EmployeeCollectWasteBehaviour::FindWasteBinInArea() {
    const std::optional<world::Cell> from = EmployeeCell();
    if (!from) {
        return {};
    }
    const JobType& trash = JobType::WasteCollecting();
    IActionSpot* target = nullptr;
    WorkProvider work;
    world::GameEntityPtr binEntity;
    // The first suitable bin in the entity manager's order is taken, not the nearest; its route
    // length first matters in QueueWork.
    for (const world::GameEntityPtr& building :
         _entityManager.GetEntitiesOfType(world::GameEntityTypes::BUILDINGS())) {
        if (!building || building->CurrentState() == world::GameEntityState::Placing ||
            building->Spatial() == nullptr || !InRange(building->Spatial()->GetCell())) {
            continue;
        }
        const std::shared_ptr<world::EntityModule> module = _wasteWork.WasteBinModule(*building);
        // Casting a null module yields null, so buildings without a bin drop out in the next test.
        auto* provider = dynamic_cast<IJobProvider*>(module.get());
        if (provider == nullptr || !provider->HasJob(trash) ||
            provider->GetJobreservationHandler().IsReserved(trash, nullptr)) {
            continue;
        }
        for (IActionSpot* spot : provider->ActionSpots()) {
            if (spot != nullptr && !spot->Occupied() && IsWorkCell(spot->Cell())) {
                target = spot;
                break;
            }
        }
        // The break above leaves just the spot loop; this one ends the building search, so
        // provider, spot and building belong together.
        if (target != nullptr) {
            work = {provider, module};
            binEntity = building;
            break;
        }
    }
    if (target == nullptr) {
        return {};
    }
    std::optional<Path> path = RouteTo(target->Cell());
    if (!path) {
        return {};
    }
    // Copied now, so that the later callback does not have to reach back through target.
    const world::Vector3 position = target->Position();
    const std::weak_ptr<world::GameEntity> bin = binEntity;
    const std::weak_ptr<int> alive = Alive();
    JobQueue* queue = Queue();
    auto walk = WalkToSpot(std::move(*path), work, target, JobType::WasteCollecting(),
                           [this, alive, work, bin, position, queue](const SpotArrival& at) {
                               auto finished = [this, alive, work, bin, giveBack = at.giveBack] {
                                   // keep holds the module while provider is used. HasJob is asked
                                   // again because the bin may have been emptied since the search.
                                   std::shared_ptr<world::EntityModule> keep;
                                   IJobProvider* provider = work.Lock(keep);
                                   const world::GameEntityPtr entity = bin.lock();
                                   park::VOEmployee* employee = alive.expired() ? nullptr : EmployeeRecord();
                                   const bool full =
                                       provider != nullptr && provider->HasJob(JobType::WasteCollecting());
                                   if (full && entity && employee != nullptr) {
                                       _wasteWork.CollectWasteBin(*entity, *employee);
                                   }
                                   // Emptied or not, the bin is free for the next collector.
                                   giveBack();
                               };
                               queue->push_back(std::make_shared<SpecialAnimationJob>(
                                   "CollectWastebin", SpotForward(at.spot), position, nullptr, nullptr,
                                   std::move(finished), nullptr));
                           });
    return {std::move(walk), work, target};
}

} // namespace mirelon::movement
