#pragma once

#include "movement/work/EmployeeWorkBehaviour.h"

namespace mirelon::movement {

// The gardener: walks to the nearest thirsty plant within reach, waters it with a "Work"
// animation and leaves the watering to the plant's provider.
class EmployeeWaterPlantsBehaviour : public EmployeeWorkBehaviour {
public:
    // A plant whose spots are all taken lends its first spot to a path-border cell this close.
    static constexpr double SpotFallbackDistance = 7.0;

    using EmployeeWorkBehaviour::EmployeeWorkBehaviour;

    // The walk to the nearest thirsty plant within reach; none when nothing there needs water or
    // no spot can be reached.
    WorkJob FindPlantToWater();

protected:
    void QueueWork(JobQueue& queue) override;

private:
    // The nearest spot, moved onto the nearest path border close enough; null without one.
    IActionSpot* LendSpotToPathBorder(IJobProvider& provider, const world::GameEntity& plant);
    std::shared_ptr<FollowPathJob> MakeWalk(Path path, const WorkProvider& work, IActionSpot* target);
};

} // namespace mirelon::movement
