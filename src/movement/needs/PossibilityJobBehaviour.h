#pragma once

#include "movement/PathGroups.h"
#include "movement/agents/IAgentBehaviour.h"
#include "world/entities/IGameEntityModule.h"
#include "world/grid/Cell.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::movement {

class CallbackTimedAnimationJob;
class IActionSpot;
class IJobProvider;
class IJobProviderRegistry;
class JobType;
class JobreservationHandler;
class PathNetwork;

// Lets a character use, now and then, what it passes: whenever its queue has run empty while it
// stands on another cell than at its last roll, it rolls each possibility in order and queues the
// first one that succeeds at a provider offering that job. Jobs a subclass leaves pending are
// delivered on the next refill, before anything is rolled.
//
// An entity module too: the agent module hands it its owner.
class PossibilityJobBehaviour : public IAgentBehaviour, public world::GameEntityModule {
public:
    struct JobPossiblity {
        const JobType* jobType;
        std::string animationName;
        float probability;
    };
    // A uniform draw in [0, 1); one generator is shared by every possibility behaviour.
    using NextDouble = std::function<double()>;

    // registry and pathNetwork are borrowed.
    PossibilityJobBehaviour(IJobProviderRegistry& jobProviderRegistry, PathNetwork& pathNetwork,
                            PathGroups allowedPathGroup, NextDouble random);
    ~PossibilityJobBehaviour() override;

    void FillQueue(JobQueue& behaviourJobs, world::GameEntity* entity, float dtime,
                   IActorController* ctrl) override;
    void ResetTime() override {}

    // The first provider at the cell that has the job and is not reserved for someone else.
    virtual IJobProvider* GetBestJobProvider(std::optional<world::Cell> currentCell, const JobType& jobType,
                                             world::GameEntity* owner);
    static bool HasJob(const IJobProvider& jobProvider, const JobType& jobType);

    const std::deque<std::shared_ptr<IBehaviourJob>>& UnqueuedJobs() const { return _unqueuedJobs; }

protected:
    virtual void OnNewCell(world::GameEntity& owner, world::Cell currentCell) = 0;
    virtual std::vector<JobPossiblity>& GetPossibilities() = 0;
    virtual void OnJobDone(const JobType& jobType, world::Vector3 direction, world::Vector3 targetPosition,
                           IActionSpot* animationSpot, JobreservationHandler* jobreservationHandler,
                           IJobProvider& jobProvider) = 0;

    // Moves the pending jobs into the queue, in order.
    void DeliverUnqueuedJobs(JobQueue& queue);
    double Roll() { return _random(); }

    IJobProviderRegistry& _jobProviderRegistry;
    PathNetwork& CurrentPathNetwork;
    PathGroups _allowedPathGroup;
    // Never set; the registry ignores it.
    std::optional<std::string> CurrentEnclosureId;
    std::optional<world::Cell> _lastCell;
    std::deque<std::shared_ptr<IBehaviourJob>> _unqueuedJobs;

private:
    NextDouble _random;
    std::shared_ptr<CallbackTimedAnimationJob> _animationJob;
};

} // namespace mirelon::movement
