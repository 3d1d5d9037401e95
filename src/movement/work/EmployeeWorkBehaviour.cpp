/*
 * Finds work for an employee and sees it through the walk. FillQueue notes the owner and the
 * queue, checks that the employee may work and hands over to the profession's QueueWork, which
 * combines the helpers here: find the nearest provider, pick a spot, plan a route, wrap it in a
 * walk and commit it. Searching reserves nothing; Commit does, and the walk gives the work back
 * when it is aborted or the checks on arrival fail. The handlers run later, so they test that
 * provider, spot and behaviour still exist before using them.
 */
#include "movement/work/EmployeeWorkBehaviour.h"

#include "kernel/values/EpochTime.h"
#include "movement/PathNetwork.h"
#include "movement/jobs/FollowPathJob.h"
#include "movement/jobs/IActionSpot.h"
#include "movement/jobs/IJobProvider.h"
#include "movement/jobs/JobreservationHandler.h"
#include "movement/jobs/WorldActionSpot.h"
#include "movement/motion/MotionMath.h"
#include "park/employees/EmployeeDataProvider.h"
#include "park/records/EmployeeRecords.h"
#include "platform/scene/SceneObject.h"
#include "world/entities/GameEntity.h"
#include "world/entities/IEntityManager.h"
#include "world/entities/ISpatialModule.h"
#include "world/grid/CellSet.h"

#include <algorithm>

namespace mirelon::movement {

namespace {
// A spot that moved less than this (squared) during the walk is still where the work is.
constexpr float kSamePoint = 1e-10f;
} // namespace

// Grid y becomes world z: (0, -1) turns into (0, 0, -1).
world::Vector3 JobDirection(world::Cell direction) {
    return {static_cast<float>(direction.X()), 0.0f, static_cast<float>(direction.Y())};
}

std::size_t WorkJob::PathLength() const {
    return job ? job->PathLength() : 0;
}

// The kind of spot is noted here, while it surely exists. Without _isScene, Get could not tell a
// destroyed scene spot from one that never was in the scene, and would hand out a stale pointer.
HeldSpot::HeldSpot(IActionSpot* spot) : _spot(spot) {
    if (auto* scene = dynamic_cast<WorldActionSpot*>(spot)) {
        _scene = platform::RefTo(*scene);
        _isScene = true;
    }
}

IActionSpot* HeldSpot::Get() const {
    return _isScene ? _scene.Get() : _spot;
}

world::Vector3 SpotForward(const IActionSpot& spot) {
    const auto* scene = dynamic_cast<const WorldActionSpot*>(&spot);
    return scene != nullptr ? scene->Forward() : world::Vector3{};
}

WorkProvider WorkProvider::Of(const world::GameEntity& entity) {
    for (const std::shared_ptr<world::EntityModule>& module : entity.Modules()) {
        if (auto* provider = dynamic_cast<IJobProvider*>(module.get())) {
            // Both members name the same module: the plain pointer serves the running search,
            // while handlers that run later go through Lock.
            return {provider, module};
        }
    }
    return {};
}

// The caller's holder keeps the module alive, so the returned pointer is good for as long as
// holder is. Declare it in the scope that uses the provider.
IJobProvider* WorkProvider::Lock(std::shared_ptr<world::EntityModule>& holder) const {
    holder = module.lock();
    return holder ? dynamic_cast<IJobProvider*>(holder.get()) : nullptr;
}

// The number in _alive has no meaning. The behaviour holds the one strong reference, so its
// destruction expires the tokens that Alive has given out.
EmployeeWorkBehaviour::EmployeeWorkBehaviour(PathNetwork& pathNetwork, world::IEntityManager& entityManager,
                                             const kernel::DateUtils* clock)
    : _pathNetwork(pathNetwork), _entityManager(entityManager), _clock(clock),
      _alive(std::make_shared<int>(0)) {}

EmployeeWorkBehaviour::~EmployeeWorkBehaviour() = default;

void EmployeeWorkBehaviour::FillQueue(JobQueue& queue, world::GameEntity* owner, float, IActorController*) {
    // Stored before the checks, because MayWork reads the owner's cell through _owner and the
    // professions capture Queue() when they build a walk.
    _owner = owner;
    _queue = &queue;
    if (!queue.empty() || !MayWork()) {
        return;
    }
    QueueWork(queue);
}

bool EmployeeWorkBehaviour::MayWork() {
    const std::optional<world::Cell> cell = EmployeeCell();
    if (!cell || !IsWorkCell(*cell)) {
        return false;
    }
    // A null owner has no cell and was turned away above, so _owner can be dereferenced here.
    auto* data = _owner->GetModule<park::EmployeeDataProvider>();
    // The provider looks the team up until it is found and keeps it then.
    const park::VOEmployeeTeam* team = data != nullptr ? data->EmployeeTeam() : nullptr;
    if (team == nullptr || _clock == nullptr || !team->ContractTime || team->Expired) {
        return false;
    }
    // Exactly one second left still allows work. The check bars new work only; a walk already in
    // the queue is not ended by it.
    return team->ContractTime->GetRemainingSeconds(*_clock) >= 1;
}

std::optional<world::Cell> EmployeeWorkBehaviour::EmployeeCell() const {
    const world::ISpatialModule* spatial = _owner != nullptr ? _owner->Spatial() : nullptr;
    if (spatial == nullptr) {
        return std::nullopt;
    }
    return spatial->GetCell();
}

park::VOEmployee* EmployeeWorkBehaviour::EmployeeRecord() const {
    const auto* data = _owner != nullptr ? _owner->GetModule<park::EmployeeDataProvider>() : nullptr;
    return data != nullptr ? &data->Data() : nullptr;
}

bool EmployeeWorkBehaviour::IsWorkCell(world::Cell cell) const {
    return _pathNetwork.IsCellFree(cell, WorkCells);
}

bool EmployeeWorkBehaviour::InRange(world::Cell cell) const {
    const std::optional<world::Cell> from = EmployeeCell();
    // The limit is exclusive: a cell at a distance of exactly 24 is out of range, and so is
    // everything when the employee has no cell.
    return from && from->Distance(cell) < SearchRadius;
}

std::optional<NearestWork>
EmployeeWorkBehaviour::FindNearestWork(const world::GameEntityType& type, const JobType& job, bool anywhere,
                                       const std::function<bool(const world::GameEntity&)>& accept) const {
    const std::optional<world::Cell> from = EmployeeCell();
    if (!from) {
        return std::nullopt;
    }
    std::optional<NearestWork> nearest;
    std::int64_t nearestDistance = 0;
    for (const world::GameEntityPtr& entity : _entityManager.GetEntitiesOfType(type)) {
        // The spatial module is tested before it is used below. The accept filter runs before the
        // provider lookup, so it also sees entities that offer no work and must cope with them.
        if (!entity || entity->CurrentState() == world::GameEntityState::Placing ||
            entity->Spatial() == nullptr || !accept(*entity)) {
            continue;
        }
        const WorkProvider work = WorkProvider::Of(*entity);
        if (work.provider == nullptr || !work.provider->HasJob(job) ||
            work.provider->GetJobreservationHandler().IsReserved(job, nullptr)) {
            continue;
        }
        // A large object counts by its nearest occupied cell: seen from (10, 10), one that covers
        // (13, 10) to (16, 10) is measured to (13, 10), so it can be in range although its far
        // side is not.
        const std::optional<world::Cell> closest = entity->Spatial()->OccupiedCells().GetClosest(*from);
        if (!closest || (!anywhere && !InRange(*closest))) {
            continue;
        }
        // Strictly nearer only: the first of equals stays.
        const std::int64_t distance = closest->DistanceSqrExact(*from);
        if (!nearest || distance < nearestDistance) {
            // The entity is kept as a plain pointer, meant for the search that is running;
            // whatever has to last longer should hold work, whose module is weak.
            nearest = NearestWork{work, entity.get()};
            nearestDistance = distance;
        }
    }
    return nearest;
}

std::optional<world::Cell> EmployeeWorkBehaviour::ClosestTo(const std::vector<world::Cell>& cells) const {
    const std::optional<world::Cell> from = EmployeeCell();
    if (!from) {
        return std::nullopt;
    }
    std::optional<world::Cell> best;
    for (const world::Cell cell : cells) {
        if (!best || cell.DistanceSqrExact(*from) < best->DistanceSqrExact(*from)) {
            best = cell;
        }
    }
    return best;
}

std::optional<Path> EmployeeWorkBehaviour::RouteTo(world::Cell target, bool limitLength) {
    const std::optional<world::Cell> from = EmployeeCell();
    if (!from) {
        return std::nullopt;
    }
    // The target often lies beside the object, off the paths: it is opened for this search only,
    // and closed again on every way out.
    world::CellSet opened;
    if (_pathNetwork.IsCellBlocked(target, PathGroups::ParkPaths)) {
        opened.Add(target);
        _pathNetwork.SetAccessibleCells(&opened, PathGroups::ParkPaths);
    }
    // Declared after opened, so it is destroyed first and its reference to the cells still holds.
    // When the target was open already, opened stays empty and nothing is closed, which keeps an
    // ordinary path cell walkable.
    struct Reclose {
        PathNetwork& network;
        const world::CellSet& cells;
        ~Reclose() {
            if (!cells.Empty()) {
                network.SetInaccessibleCells(&cells, PathGroups::ParkPaths);
            }
        }
    } reclose{_pathNetwork, opened};
    const std::span<const RouteNode> route = _pathNetwork.FindPath(*from, target, PathGroups::ParkPaths);
    // No route means no job: an empty path would let the employee work where it stands.
    if (route.empty() || (limitLength && route.size() > LongestRoute)) {
        return std::nullopt;
    }
    Path path;
    // Each node is put in front of the ones before it, so the route is read from the target back
    // to the start and the walk comes out start first. Points lie at cell centres: node (3, 8)
    // becomes (3.5, 0, 8.5).
    for (const RouteNode& node : route) {
        path.JoinFront({static_cast<float>(node.X) + 0.5f, 0.0f, static_cast<float>(node.Y) + 0.5f});
    }
    return path;
}

// Call it only with a result that tests true, as the provider is used without a null check. The
// job is moved out, so found no longer serves as a result afterwards.
void EmployeeWorkBehaviour::Commit(JobQueue& queue, WorkJob& found, const JobType& jobType) {
    found.work.provider->GetJobreservationHandler().SetReserved(jobType, _owner);
    if (found.spot != nullptr) {
        found.spot->Occupied(true);
    }
    queue.push_back(std::move(found.job));
}

IActionSpot* EmployeeWorkBehaviour::NearestFreeSpot(IJobProvider& provider) const {
    const std::optional<world::Cell> from = EmployeeCell();
    if (!from) {
        return nullptr;
    }
    std::vector<IActionSpot*> spots = provider.ActionSpots();
    std::erase(spots, nullptr);
    // Stable, so spots at equal distance keep the provider's order: squared distances 4, 1, 4 are
    // tried as second, first, third.
    std::stable_sort(spots.begin(), spots.end(), [&](const IActionSpot* a, const IActionSpot* b) {
        return a->Cell().DistanceSqrExact(*from) < b->Cell().DistanceSqrExact(*from);
    });
    for (IActionSpot* spot : spots) {
        if (!spot->Occupied() && IsWorkCell(spot->Cell())) {
            return spot;
        }
    }
    return nullptr;
}

std::shared_ptr<FollowPathJob>
EmployeeWorkBehaviour::WalkToSpot(Path path, const WorkProvider& work, IActionSpot* target,
                                  const JobType& jobType, std::function<void(const SpotArrival&)> onArrival) {
    // Recorded now, for comparison on arrival. A caller that wants to move the spot must do so
    // before this call, or the arrival will take the work as lost.
    const world::Vector3 position = target->Position();
    const HeldSpot spot(target);
    const std::weak_ptr<int> alive = Alive();
    // Job types are statics.
    const JobType* job = &jobType;
    // Work that is not done is given back, so that another employee may take it.
    std::function<void()> giveBack = [work, spot, job] {
        std::shared_ptr<world::EntityModule> holder;
        if (IJobProvider* held = work.Lock(holder)) {
            held->GetJobreservationHandler().ReleaseReservation(*job);
            // Reached only with the provider locked: once that has gone there is no reservation to
            // release, and a spot outside the scene may have gone with it.
            if (IActionSpot* still = spot.Get()) {
                still->Occupied(false);
            }
        }
    };
    auto arrived = [alive, work, spot, position, job, giveBack, onArrival = std::move(onArrival)] {
        std::shared_ptr<world::EntityModule> holder;
        IJobProvider* held = work.Lock(holder);
        IActionSpot* still = spot.Get();
        // The order matters: provider and spot are tested for null before the position and the job
        // are read through them. The threshold is a squared distance, so a shift of 0.00001 or
        // more counts as moved.
        if (alive.expired() || held == nullptr || still == nullptr ||
            SquaredDistance(still->Position(), position) >= kSamePoint || !held->HasJob(*job)) {
            giveBack();
            return;
        }
        // The holder above keeps the provider alive until this call returns, which is what lets
        // SpotArrival carry references.
        onArrival(SpotArrival{*held, *still, spot, giveBack});
    };
    return std::make_shared<FollowPathJob>(std::move(path), true, std::move(arrived), giveBack, false,
                                           nullptr, work.provider);
}

} // namespace mirelon::movement
