#pragma once

#include "movement/agents/IBehaviourJob.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace mirelon::movement {

class IActionSpot;
class JobreservationHandler;

// Plays one animation (an animator trigger) at a spot: first turns to the direction and walks to
// the target position when they are given, checks both once more, then fires the trigger. The
// animation is complete when the state of that name reports finished; other states' reports are
// ignored. Completion frees the action spot, releases the provider's reservations and calls the
// finished callback; a job stopped early calls neither callback.
//
// The spot and reservations are borrowed and must outlive the job.
class SpecialAnimationJob : public IBehaviourJob {
public:
    using OnAnimationStarted = std::function<void()>;
    using OnAnimationFinished = std::function<void()>;

    SpecialAnimationJob(std::string specialAnimation, world::Vector3 direction, world::Vector3 targetPosition,
                        IActionSpot* actionSpot, JobreservationHandler* jobReservationHandler,
                        OnAnimationFinished onAnimationFinished, OnAnimationStarted onAnimationStarted);
    // Plays in place, without turning, moving or a final check.
    SpecialAnimationJob(std::string specialAnimation, OnAnimationFinished onAnimationFinished,
                        OnAnimationStarted onAnimationStarted);
    ~SpecialAnimationJob() override;
    SpecialAnimationJob(const SpecialAnimationJob&) = delete;
    SpecialAnimationJob& operator=(const SpecialAnimationJob&) = delete;

    void Start(world::GameEntity* entity, IActorController* actorController) override;
    void Stop(world::GameEntity* entity, IActorController* actorController) override;
    bool IsDone(world::GameEntity*, IActorController*) override { return _animationComplete || _doneForced; }
    void Update(world::GameEntity* entity, IActorController* actorController, float dtime) override;
    world::Vector3 GetJobDirection() const override { return _direction; }
    bool DoneForced() const override { return _doneForced; }
    void DoneForced(bool value) override { _doneForced = value; }
    bool JobStarted() const override { return _jobStarted; }
    void JobStarted(bool value) override { _jobStarted = value; }

    const std::string& AnimationName() const { return _animationName; }
    bool AnimationComplete() const { return _animationComplete; }
    void Complete();

private:
    void OnFinished(std::int32_t nameHash);

    std::string _animationName;
    world::Vector3 _direction;
    world::Vector3 _targetPosition;
    bool _directionReached;
    bool _positionReached;
    bool _checkPositionAndDirection;
    bool _animationStarted = false;
    bool _animationComplete = false;
    bool _doneForced = false;
    bool _jobStarted = false;
    IActorController* _actorController = nullptr;
    IActionSpot* _currentActionSpot = nullptr;
    JobreservationHandler* _jobReservationHandler = nullptr;
    OnAnimationStarted _onAnimationStarted;
    OnAnimationFinished _onAnimationFinished;
    // The controller keeps the finished handler after the job; the handler checks this first.
    std::shared_ptr<SpecialAnimationJob*> _self;
};

} // namespace mirelon::movement
