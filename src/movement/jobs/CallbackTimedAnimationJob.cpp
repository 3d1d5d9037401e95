/*
 * Counts a duration down, then calls back. Updates lower the remaining time that SetValues stored;
 * IsDone decides the end and itself runs the callback, so checking it has a side effect.
 */
#include "movement/jobs/CallbackTimedAnimationJob.h"

#include "movement/IActorController.h"

#include <stdexcept>
#include <utility>

namespace mirelon::movement {

CallbackTimedAnimationJob::CallbackTimedAnimationJob(std::string animationName, float duration,
                                                     world::Vector3 direction, Callback callback) {
    SetValues(std::move(animationName), duration, direction, std::move(callback));
}

void CallbackTimedAnimationJob::SetValues(std::string animationName, float duration, world::Vector3,
                                          Callback callback) {
    _animationName = std::move(animationName);
    _duration = duration;
    _callback = std::move(callback);
    // A remaining time below zero otherwise means expired, so a duration that starts negative
    // needs its own flag to keep waiting.
    if (duration < 0.0f) {
        _ignoreTime = true;
    }
}

void CallbackTimedAnimationJob::Start(world::GameEntity*, IActorController* actorController) {
    if (actorController) {
        _started = true;
        actorController->SetForceMotion(false);
    }
}

bool CallbackTimedAnimationJob::IsDone(world::GameEntity*, IActorController* actorController) {
    if (_ignoreTime) {
        return false;
    }
    // With 1.0 s and updates of 0.5 s, the second leaves 0.0 and still waits; the third leaves
    // -0.5 and calls back.
    if (actorController && _duration >= 0.0f) {
        return false;
    }
    if (!_callback) {
        throw std::logic_error("CallbackTimedAnimationJob \"" + _animationName + "\" ran without a callback");
    }
    _callback();
    return true;
}

} // namespace mirelon::movement
