/*
 * Sends a person on a random walk, or back towards its path group when the cell it stands on is
 * blocked for the park's paths; either way a refill queues at most one job.
 */
#include "movement/strolls/HumanStrollBehaviour.h"

#include "movement/IActorController.h"
#include "movement/PathNetwork.h"
#include "movement/jobs/FollowPathJob.h"
#include "movement/strolls/StrollPaths.h"
#include "world/entities/GameEntity.h"
#include "world/entities/ISpatialModule.h"

#include <cmath>
#include <memory>

namespace mirelon::movement {

HumanStrollBehaviour::HumanStrollBehaviour(PathNetwork& pathNetwork, PathGroups pathGroup)
    : _pathNetwork(pathNetwork), _pathGroup(pathGroup) {}

void HumanStrollBehaviour::FillQueue(JobQueue& queue, world::GameEntity* owner, float,
                                     IActorController* ctrl) {
    if (ctrl == nullptr || owner == nullptr || owner->CurrentState() == world::GameEntityState::Selected) {
        return;
    }
    // Without a spatial module there is no cell to test, so the random walk is queued.
    const world::ISpatialModule* spatial = owner->Spatial();
    if (spatial != nullptr && _pathNetwork.IsCellBlocked(spatial->GetCell(), OffPathMask)) {
        MoveToNearestPathCell(*owner, queue);
        return;
    }
    queue.push_back(std::make_shared<FollowPathJob>(ctrl->GetRandomPath(_pathNetwork, _pathGroup, 6), true,
                                                    nullptr, nullptr, false));
}

void HumanStrollBehaviour::MoveToNearestPathCell(world::GameEntity& owner, JobQueue& queue) {
    const world::ISpatialModule* spatial = owner.Spatial();
    if (spatial == nullptr) {
        return;
    }
    const std::optional<world::Cell> nearest =
        _pathNetwork.GetNearestFreeCell(_pathGroup, spatial->GetCell(), nullptr);
    if (!nearest) {
        return;
    }
    // Floor rounds down for negative coordinates too, where a cast would go towards zero: 12.7
    // gives 12.5 and -0.3 gives -0.5. The spatial module's Y becomes the world z.
    const world::Vector3 from{std::floor(spatial->X()) + 0.5f, 0.0f, std::floor(spatial->Y()) + 0.5f};
    queue.push_back(std::make_shared<FollowPathJob>(StraightPath(from, CellCentre(*nearest)), true, nullptr,
                                                    nullptr, false));
}

} // namespace mirelon::movement
