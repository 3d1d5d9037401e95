/*
 * Sends a gardener to water a plant. The search picks the nearest plant that offers gardening
 * work, takes a free spot of it or moves one of its spots onto a path border, and builds the walk
 * there. On arrival the walk queues the work animation, and when that ends the plant's provider
 * does the job. The spot is marked occupied by Commit, after the search, and the handlers free it
 * again.
 */
#include "movement/work/EmployeeWaterPlantsBehaviour.h"

#include "movement/PathNetwork.h"
#include "movement/jobs/FollowPathJob.h"
#include "movement/jobs/IActionSpot.h"
#include "movement/jobs/IJobProvider.h"
#include "movement/jobs/JobType.h"
#include "movement/jobs/SpecialAnimationJob.h"
#include "movement/motion/MotionMath.h"
#include "park/decorations/DecorationDataProvider.h"
#include "park/records/VOParkObjectTemplate.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/ISpatialModule.h"

#include <algorithm>
#include <utility>

namespace mirelon::movement {

namespace {

bool IsPlant(const world::GameEntity& entity) {
    const auto* data = entity.GetModule<park::DecorationDataProvider>();
    return data != nullptr && data->Template().type == world::DecorationType::PLANT();
}

} // namespace

void EmployeeWaterPlantsBehaviour::QueueWork(JobQueue& queue) {
    if (WorkJob found = FindPlantToWater()) {
        Commit(queue, found, JobType::Gardening());
    }
}

// Tries the nearest plant and no other: if it has no usable spot or no route, the result is empty,
// even when a plant farther off could be reached.
WorkJob EmployeeWaterPlantsBehaviour::FindPlantToWater() {
    const std::optional<NearestWork> plant =
        FindNearestWork(world::GameEntityTypes::DECORATIONS(), JobType::Gardening(), false, IsPlant);
    if (!plant) {
        return {};
    }
    IJobProvider& provider = *plant->work.provider;
    IActionSpot* spot = NearestFreeSpot(provider);
    // NearestFreeSpot also passes over free spots that stand off the paths and path borders, so
    // the fallback covers those as well as occupied ones.
    if (spot == nullptr) {
        spot = LendSpotToPathBorder(provider, *plant->entity);
    }
    if (spot == nullptr) {
        return {};
    }
    std::optional<Path> path = RouteTo(spot->Cell());
    if (!path) {
        return {};
    }
    return {MakeWalk(std::move(*path), plant->work, spot), plant->work, spot};
}

IActionSpot* EmployeeWaterPlantsBehaviour::LendSpotToPathBorder(IJobProvider& provider,
                                                                const world::GameEntity& plant) {
    const std::optional<world::Cell> from = EmployeeCell();
    std::vector<IActionSpot*> spots = provider.ActionSpots();
    // The comparator below dereferences both its arguments, so null entries have to go before the
    // sort.
    std::erase(spots, nullptr);
    if (spots.empty() || !from) {
        return nullptr;
    }
    std::stable_sort(spots.begin(), spots.end(), [&](const IActionSpot* a, const IActionSpot* b) {
        return a->Cell().DistanceSqrExact(*from) < b->Cell().DistanceSqrExact(*from);
    });
    IActionSpot* first = spots.front();
    const world::Cell firstCell = first->Cell();
    const std::optional<world::Cell> border =
        _pathNetwork.GetNearestFreeCell(PathGroups::PathBorders, firstCell, nullptr);
    // The limit is exclusive: a border at a distance of exactly 7 is refused, and the spot then
    // keeps its cell.
    if (!border || border->Distance(firstCell) >= SpotFallbackDistance) {
        return nullptr;
    }
    const world::Cell plantCell = plant.Spatial()->GetCell();
    // The setter is given the border as an offset from the plant's cell: border (12, 7) and plant
    // (10, 10) give (2, -3). The subtraction is done in 64 bits. FindPlantToWater reads the spot's
    // cell afterwards to plan the route, so the move has to come first.
    first->Cell(world::Cell::GetCell(std::int64_t{border->X()} - plantCell.X(),
                                     std::int64_t{border->Y()} - plantCell.Y()));
    return first;
}

std::shared_ptr<FollowPathJob> EmployeeWaterPlantsBehaviour::MakeWalk(Path path, const WorkProvider& work,
                                                                      IActionSpot* target) {
    // Both handlers capture a plain this; the token tells them whether the behaviour still exists
    // before they use it.
    const std::weak_ptr<int> alive = Alive();
    JobQueue* queue = Queue();
    return WalkToSpot(std::move(path), work, target, JobType::Gardening(),
                      [this, alive, work, queue](const SpotArrival& at) {
                          // The references in SpotArrival hold for the arrival call alone, while
                          // this handler runs after the animation. It therefore copies the held
                          // spot and the give-back function, and locks the provider anew.
                          auto finished = [this, alive, work, spot = at.held, giveBack = at.giveBack] {
                              std::shared_ptr<world::EntityModule> keep;
                              IJobProvider* provider = work.Lock(keep);
                              // Watered by another hand meanwhile, or the gardener has gone: nothing is done
                              // twice.
                              if (provider == nullptr || alive.expired() ||
                                  !provider->HasJob(JobType::Gardening())) {
                                  giveBack();
                                  return;
                              }
                              // Asked for after the provider is locked, because a spot outside the
                              // scene is a plain pointer that lives no longer than its provider.
                              if (IActionSpot* taken = spot.Get()) {
                                  taken->Occupied(false);
                              }
                              provider->DoJob(JobType::Gardening(), EmployeeRecord());
                          };
                          queue->push_back(std::make_shared<SpecialAnimationJob>(
                              "Work", JobDirection(at.provider.GetJobDirection(at.spot.Cell())),
                              world::Vector3{}, nullptr, nullptr, std::move(finished), nullptr));
                      });
}

} // namespace mirelon::movement
