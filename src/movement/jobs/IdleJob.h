#pragma once

#include "movement/agents/IBehaviourJob.h"

namespace mirelon::movement {

// Stands still for a while, or until another actor crowds the body. A request to end early is
// not honoured: only the time or a crowd ends it.
class IdleJob : public IBehaviourJob {
public:
    explicit IdleJob(float duration) : _duration(duration) {}

    void Start(world::GameEntity* entity, IActorController* actorController) override;
    void Stop(world::GameEntity*, IActorController*) override {}
    bool IsDone(world::GameEntity*, IActorController*) override { return _isDone; }
    void Update(world::GameEntity* entity, IActorController* actorController, float dtime) override;
    world::Vector3 GetJobDirection() const override { return {}; }
    bool DoneForced() const override { return _doneForced; }
    void DoneForced(bool value) override { _doneForced = value; }
    bool JobStarted() const override { return _jobStarted; }
    void JobStarted(bool value) override { _jobStarted = value; }
    float Duration() const { return _duration; }

private:
    float _duration;
    float _durationTimer = 0.0f;
    bool _isDone = false;
    bool _doneForced = false;
    bool _jobStarted = false;
};

} // namespace mirelon::movement
