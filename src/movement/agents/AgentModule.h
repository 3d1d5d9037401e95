#pragma once

#include "kernel/services/IUpdatable.h"
#include "movement/agents/IAgentBehaviour.h"
#include "movement/agents/IBehaviourJob.h"
#include "park/instances/IParkWalker.h"
#include "platform/scene/SceneObject.h"
#include "world/entities/EntityModule.h"
#include "world/entities/IGameEntityModule.h"
#include "world/seams/IAgentModule.h"

#include <memory>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace mirelon::kernel {
class IUpdater;
}

namespace mirelon::movement {

// The job queue of a walking character: once a frame it drives the current job through the
// character's actor controller and, when there is nothing to do, asks its behaviours in their
// fixed order to refill the queue. A job that completes hands over to the next queued job in the
// same frame; only an empty queue costs a frame.
//
// A failure inside a frame's step ends that step and the next frame tries again from the start;
// the first failure of each module is logged, so a job that keeps failing is visible.
//
// Hold it by shared_ptr (entities do): a job's callback may dispose the owning entity, and the
// frame's step keeps the module alive until it returns.
class AgentModule : public world::IGameEntityModule,
                    public world::IAgentModule,
                    public park::IParkWalker,
                    public world::IDisposable,
                    public kernel::IUpdatable,
                    public std::enable_shared_from_this<AgentModule> {
public:
    // Registers with updater at once when one is given (the character factories pass the
    // application's updater).
    AgentModule(std::vector<std::unique_ptr<IAgentBehaviour>> behaviours, kernel::IUpdater* updater);
    ~AgentModule() override;
    AgentModule(const AgentModule&) = delete;
    AgentModule& operator=(const AgentModule&) = delete;

    world::GameEntity* Owner() const override { return _owner; }
    // Also hands the owner to every behaviour that is itself an entity module, in list order.
    void SetOwner(world::GameEntity* owner) override;

    void SetUpdater(kernel::IUpdater* updater) override;
    void RemoveUpdater(kernel::IUpdater* updater);
    void JoinUpdater(kernel::IUpdater* updater) override { SetUpdater(updater); }
    void LeaveUpdater(kernel::IUpdater* updater) override { RemoveUpdater(updater); }
    // Advances, then answers whether to stay: false once the owner's scene component, present
    // before, is gone.
    bool TimedUpdate(float dtime, bool calledFromBackground) override;
    void Advance(float dtime);

    void CancelCurrentJob() override;
    void AddBehaviourJob(std::shared_ptr<IBehaviourJob> job, bool cancelCurrentJob);
    void AddBehaviourJobInFront(std::shared_ptr<IBehaviourJob> job, bool cancelCurrentJob);

    const std::shared_ptr<IBehaviourJob>& CurrentJob() const { return _currentJob; }
    void CurrentJob(std::shared_ptr<IBehaviourJob> job) { _currentJob = std::move(job); }
    JobQueue& BehaviorJobs() { return _behaviorJobs; }
    const JobQueue& BehaviorJobs() const { return _behaviorJobs; }
    std::vector<world::IAgentBehaviour*> Behaviours() const override;
    // Null once the visual carrying the controller has been destroyed.
    IActorController* Controller() const { return _controller.Get(); }
    void Controller(IActorController* controller);
    bool MinigameInProgress() const { return _minigameInProgress; }
    void MinigameInProgress(bool value) { _minigameInProgress = value; }

    // The first behaviour, in list order, that is a T (derived types count).
    template <class T> T* GetBehaviour() const {
        for (const auto& behaviour : _behaviours) {
            if (auto* found = dynamic_cast<T*>(behaviour.get())) {
                return found;
            }
        }
        return nullptr;
    }
    // True when the current job is exactly a T (a derived type does not count).
    template <class T> bool CurrentJobIsOfType() const {
        const IBehaviourJob* job = _currentJob.get();
        return job != nullptr && typeid(*job) == typeid(T);
    }

    // Clears the queue and the behaviours and drops the controller; the module stays registered
    // and idle until its scene component is gone.
    void Dispose() override;

private:
    void ReleaseController();
    void Step(float dtime);
    void ReportFailure(std::string_view what);

    world::GameEntity* _owner = nullptr;
    kernel::IUpdater* _updater = nullptr;
    std::vector<std::unique_ptr<IAgentBehaviour>> _behaviours;
    JobQueue _behaviorJobs;
    std::shared_ptr<IBehaviourJob> _currentJob;
    platform::WatchedPtr<IActorController> _controller;
    bool _minigameInProgress = false;
    std::vector<std::unique_ptr<IAgentBehaviour>> _retired;
    bool _stepping = false;
    bool _sawSceneComponent = false;
    bool _failureLogged = false;
};

} // namespace mirelon::movement
