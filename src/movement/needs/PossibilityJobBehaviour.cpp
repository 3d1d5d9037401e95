/*
 * Turns passing a job provider into a chance of using it. A refill on a new cell first runs the
 * subclass hook, then rolls the possibilities and queues one shared animation job for the first
 * that succeeds and finds a provider. The effect comes later: when the animation calls back, the
 * provider is looked up again and does the job, and the subclass hears of it through OnJobDone. A
 * refill ends by emptying _unqueuedJobs into the queue.
 */
#include "movement/needs/PossibilityJobBehaviour.h"

#include "movement/jobs/CallbackTimedAnimationJob.h"
#include "movement/jobs/IJobProvider.h"
#include "movement/jobs/IJobProviderRegistry.h"
#include "movement/jobs/JobreservationHandler.h"
#include "world/entities/GameEntity.h"
#include "world/entities/ISpatialModule.h"

#include <algorithm>
#include <utility>

namespace mirelon::movement {

PossibilityJobBehaviour::PossibilityJobBehaviour(IJobProviderRegistry& jobProviderRegistry,
                                                 PathNetwork& pathNetwork, PathGroups allowedPathGroup,
                                                 NextDouble random)
    : _jobProviderRegistry(jobProviderRegistry), CurrentPathNetwork(pathNetwork),
      _allowedPathGroup(allowedPathGroup), _random(std::move(random)),
      _animationJob(std::make_shared<CallbackTimedAnimationJob>()) {}

PossibilityJobBehaviour::~PossibilityJobBehaviour() = default;

bool PossibilityJobBehaviour::HasJob(const IJobProvider& jobProvider, const JobType& jobType) {
    return jobProvider.HasJob(jobType);
}

// Registry order decides between several matching providers; a missing cell or no match answers
// null.
IJobProvider* PossibilityJobBehaviour::GetBestJobProvider(std::optional<world::Cell> currentCell,
                                                          const JobType& jobType, world::GameEntity* owner) {
    if (!currentCell) {
        return nullptr;
    }
    for (IJobProvider* provider : _jobProviderRegistry.GetJobProvidersAt(*currentCell, CurrentEnclosureId)) {
        if (provider->HasJob(jobType) && !provider->GetJobreservationHandler().IsReserved(jobType, owner)) {
            return provider;
        }
    }
    return nullptr;
}

void PossibilityJobBehaviour::DeliverUnqueuedJobs(JobQueue& queue) {
    while (!_unqueuedJobs.empty()) {
        queue.push_back(std::move(_unqueuedJobs.front()));
        _unqueuedJobs.pop_front();
    }
}

void PossibilityJobBehaviour::FillQueue(JobQueue& queue, world::GameEntity* entity, float,
                                        IActorController*) {
    if (entity == nullptr || entity->Spatial() == nullptr) {
        return;
    }
    const world::Cell currentCell = entity->Spatial()->GetCell();
    // _lastCell starts unset, and an empty optional differs from any cell, so the first refill
    // counts as a new cell.
    if (_lastCell != currentCell) {
        OnNewCell(*entity, currentCell);
        for (const JobPossiblity& possibility : GetPossibilities()) {
            // The zero test is needed because a draw of 0 is not greater than 0 and would let an
            // impossible entry through. At 0.25, a draw of 0.1 succeeds and 0.6 moves on to the
            // next entry.
            if (possibility.probability <= 0.0f || Roll() > possibility.probability) {
                continue;
            }
            IJobProvider* provider = GetBestJobProvider(currentCell, *possibility.jobType, entity);
            if (provider == nullptr) {
                continue;
            }
            // Whatever the queue held gives way to the animation; pending jobs are still in
            // _unqueuedJobs here and so survive.
            queue.clear();
            const world::Cell direction = provider->GetJobDirection(currentCell);
            const JobType* jobType = possibility.jobType;
            // The callback captures the job type pointer rather than the possibility, so it does
            // not depend on the subclass's vector staying unchanged. The provider is compared by
            // address before it is used.
            _animationJob->SetValues(possibility.animationName, 0.1f, {},
                                     [this, provider, jobType, currentCell, direction] {
                                         // The provider may have gone meanwhile; the registry lists only live
                                         // ones.
                                         const std::vector<IJobProvider*> live =
                                             _jobProviderRegistry.GetJobProvidersAt(currentCell);
                                         if (std::find(live.begin(), live.end(), provider) == live.end() ||
                                             !provider->HasJob(*jobType)) {
                                             return;
                                         }
                                         provider->DoJob(*jobType, nullptr);
                                         OnJobDone(*jobType,
                                                   world::Vector3{static_cast<float>(direction.X()), 0.0f,
                                                                  static_cast<float>(direction.Y())},
                                                   world::Vector3{}, nullptr, nullptr, *provider);
                                     });
            queue.push_back(_animationJob);
            break;
        }
        // Stored even when no roll succeeded, so waiting on a cell gives no second chance there.
        _lastCell = currentCell;
    }
    DeliverUnqueuedJobs(queue);
}

} // namespace mirelon::movement
