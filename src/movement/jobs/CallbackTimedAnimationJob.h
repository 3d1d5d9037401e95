#pragma once

#include "movement/agents/IBehaviourJob.h"

#include <functional>
#include <string>

namespace mirelon::movement {

// Waits for a while and then calls back. It completes on the first check after the remaining
// time has fallen below zero (zero still counts as time left), or at the first check without a
// controller; a negative duration never completes by itself. A request to end early is ignored.
class CallbackTimedAnimationJob : public IBehaviourJob {
public:
    using Callback = std::function<void()>;

    // Empty, to be armed with SetValues before it runs.
    CallbackTimedAnimationJob() = default;
    CallbackTimedAnimationJob(std::string animationName, float duration, world::Vector3 direction,
                              Callback callback);
    // Re-arms the job as construction would; the direction is accepted and ignored. A negative
    // duration makes the job wait for ever, and that stays so.
    void SetValues(std::string animationName, float duration, world::Vector3 direction, Callback callback);

    void Start(world::GameEntity* entity, IActorController* actorController) override;
    void Stop(world::GameEntity*, IActorController*) override {}
    // Throws std::logic_error when the time is up and the job was never armed with a callback.
    bool IsDone(world::GameEntity* entity, IActorController* actorController) override;
    void Update(world::GameEntity*, IActorController*, float dtime) override { _duration -= dtime; }
    world::Vector3 GetJobDirection() const override { return {}; }
    bool DoneForced() const override { return _doneForced; }
    void DoneForced(bool value) override { _doneForced = value; }
    bool JobStarted() const override { return _jobStarted; }
    void JobStarted(bool value) override { _jobStarted = value; }

    const std::string& AnimationName() const { return _animationName; }
    float RemainingTime() const { return _duration; }
    bool Started() const { return _started; }

private:
    std::string _animationName;
    float _duration = 0.0f;
    Callback _callback;
    bool _ignoreTime = false;
    bool _started = false;
    bool _doneForced = false;
    bool _jobStarted = false;
};

} // namespace mirelon::movement
