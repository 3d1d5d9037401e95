#pragma once

#include "movement/PathGroups.h"
#include "movement/agents/IAgentBehaviour.h"

namespace mirelon::movement {

class PathNetwork;

// A person's fallback: one 6-step random walk along the paths of its group per refill, or, when
// it stands off the park's paths, one walk to the nearest cell of its group. The visitors' waste
// and purchase behaviours build on it.
class HumanStrollBehaviour : public IAgentBehaviour {
public:
    // Blocked for all of these, a person stands off the paths.
    static constexpr PathGroups OffPathMask =
        PathGroups::ParkPaths | PathGroups::PathBorders | PathGroups::EntrancePaths;

    // pathNetwork is borrowed.
    HumanStrollBehaviour(PathNetwork& pathNetwork, PathGroups pathGroup);

    void FillQueue(JobQueue& behaviourJobs, world::GameEntity* owner, float dtime,
                   IActorController* ctrl) override;
    void ResetTime() override {}

    // Queues a walk from the centre of the owner's cell to the nearest cell free for the group;
    // nothing when there is none.
    void MoveToNearestPathCell(world::GameEntity& owner, JobQueue& behaviourJobs);

    PathGroups PathGroup() const { return _pathGroup; }

protected:
    PathNetwork& _pathNetwork;
    PathGroups _pathGroup;
};

} // namespace mirelon::movement
