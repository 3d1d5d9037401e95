#pragma once

#include "movement/needs/BehaviourNeed.h"
#include "movement/needs/PossibilityJobBehaviour.h"
#include "world/grid/Vector3.h"

#include <functional>
#include <memory>
#include <vector>

namespace mirelon::platform {
class SceneObject;
}
namespace mirelon::world {
class EntityModule;
}

namespace mirelon::movement {

class WorldActionSpot;

// An animal's eating and playing: both needs grow by 0.1 on every new cell it strolls to and the
// chance of acting on one is its square. On a success it reserves the job at an enclosure object
// of its own enclosure, walks to the nearest free reachable spot, does the job there and plays
// "Eat" or "Play"; the need starts again from zero.
class AnimalPossibilityJobBehaviour : public PossibilityJobBehaviour {
public:
    static constexpr float NeedChangePerStep = 0.1f;

    struct Hooks {
        // True for a baby animal, which never rolls; empty: never a baby.
        std::function<bool(const world::GameEntity& animal)> isBaby;
        // Shows the eat or play effect of the animal once the job is done; empty: none.
        std::function<void(const JobType& jobType, world::GameEntity& animal)> showEffect;
    };

    AnimalPossibilityJobBehaviour(IJobProviderRegistry& jobProviderRegistry, PathNetwork& pathNetwork,
                                  PathGroups allowedPathGroups, NextDouble random, Hooks hooks = {});

    void FillQueue(JobQueue& behaviourJobs, world::GameEntity* owner, float dtime,
                   IActorController* ctrl) override;

    // The first job provider among the modules of the animal's enclosure's contents that has the
    // job and is not reserved for someone else; the cell is not used.
    IJobProvider* GetBestJobProvider(std::optional<world::Cell> currentCell, const JobType& jobType,
                                     world::GameEntity* owner) override;

    std::optional<world::Cell> CurrentCell() const { return _currentCell; }
    void RaiseNeeds();
    void AdjustJobPossiblityProbabilities();
    void ResetNeed(const JobType& jobType);
    const BehaviourNeed& Need(const JobType& jobType) const;
    std::vector<JobPossiblity>& GetPossibilities() override { return _jobPossiblities; }

protected:
    void OnNewCell(world::GameEntity& owner, world::Cell currentCell) override;
    void OnJobDone(const JobType& jobType, world::Vector3 direction, world::Vector3 targetPosition,
                   IActionSpot* animationSpot, JobreservationHandler* jobreservationHandler,
                   IJobProvider& jobProvider) override;

private:
    // Reserves the job and queues the walk to the nearest reachable free spot; false when none.
    bool WalkToSpot(JobQueue& queue, world::GameEntity& animal, IActorController& ctrl,
                    const JobType& jobType, IJobProvider& provider,
                    std::weak_ptr<world::EntityModule> providerModule);

    Hooks _hooks;
    std::vector<JobPossiblity> _jobPossiblities;
    std::vector<BehaviourNeed> _needs;
    std::optional<world::Cell> _currentCell;
    // The toy wheel's clip and the toy's own animation follow the animal's play.
    void OnPlayStarted(const WorldActionSpot* spot, world::Vector3 direction);
    void OnPlayFinished(const WorldActionSpot* spot);
    platform::SceneObject* AnimalSceneObject() const;

    // Walks keep handlers after the behaviour may be gone; they check this first.
    std::shared_ptr<int> _alive;
};

} // namespace mirelon::movement
