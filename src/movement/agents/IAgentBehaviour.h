#pragma once

#include "movement/agents/IBehaviourJob.h"
#include "world/seams/IAgentModule.h"

namespace mirelon::movement {

// Decides what a walking character does next. Asked, in the module's order, only when the
// character has neither a current job nor a queued one.
class IAgentBehaviour : public world::IAgentBehaviour {
public:
    // May append (or insert) jobs to behaviourJobs, the module's own queue.
    virtual void FillQueue(JobQueue& behaviourJobs, world::GameEntity* owner, float dtime,
                           IActorController* ctrl) = 0;
    // Called on every behaviour whenever a job completes.
    virtual void ResetTime() = 0;
};

} // namespace mirelon::movement
