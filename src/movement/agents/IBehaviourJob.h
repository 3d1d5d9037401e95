#pragma once

#include "world/grid/Vector3.h"

#include <functional>
#include <list>
#include <memory>

namespace mirelon::world {
class GameEntity;
}

namespace mirelon::movement {

class IActorController;

// One unit of work of a walking character, run by its agent module: Start once, then every frame
// IsDone and, while not done, Update; Stop once after IsDone has said true. The entity is null
// for a module without owner; the controller is null only when a job is run outside a module.
class IBehaviourJob {
public:
    virtual ~IBehaviourJob() = default;
    virtual void Start(world::GameEntity* entity, IActorController* actorController) = 0;
    virtual void Stop(world::GameEntity* entity, IActorController* actorController) = 0;
    virtual bool IsDone(world::GameEntity* entity, IActorController* actorController) = 0;
    virtual void Update(world::GameEntity* entity, IActorController* actorController, float dtime) = 0;
    // The world direction the job faces; zero when it has none.
    virtual world::Vector3 GetJobDirection() const = 0;
    // A request to end the job early; each job decides what it does with it.
    virtual bool DoneForced() const = 0;
    virtual void DoneForced(bool value) = 0;
    // Set once started; the module starts a queued job only while this is false.
    virtual bool JobStarted() const = 0;
    virtual void JobStarted(bool value) = 0;
};

// Jobs are shared: a behaviour may keep a job it queues again and again.
using JobQueue = std::list<std::shared_ptr<IBehaviourJob>>;

// Reports of path-following jobs.
using EntityReachedTarget = std::function<void()>;
using JobAborted = std::function<void()>;

} // namespace mirelon::movement
