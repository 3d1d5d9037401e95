/*
 * Keeps a character's idle animation on until its time has passed or the controller lists actors
 * to avoid.
 */
#include "movement/jobs/IdleJob.h"

#include "movement/IActorController.h"
#include "movement/IAnimator.h"

namespace mirelon::movement {

void IdleJob::Start(world::GameEntity*, IActorController* actorController) {
    _durationTimer = 0.0f;
    if (IAnimator* animator = actorController ? actorController->Animator() : nullptr) {
        animator->SetBool("Idle", true);
        animator->SetBool("Move", false);
    }
}

void IdleJob::Update(world::GameEntity*, IActorController* actorController, float dtime) {
    _durationTimer += dtime;
    const bool crowded = actorController && !actorController->AvoidanceActorControllers().empty();
    // Reaching the duration is enough: 2.0 s in steps of 0.5 s ends on the fourth update. Crowding
    // can end it on the first; without a controller only the time counts.
    if (_durationTimer >= _duration || crowded) {
        if (IAnimator* animator = actorController ? actorController->Animator() : nullptr) {
            animator->SetBool("Idle", false);
        }
        _isDone = true;
    }
}

} // namespace mirelon::movement
