#include "movement/agents/AgentModule.h"

#include "kernel/services/IUpdater.h"
#include "movement/IActorController.h"
#include "platform/core/Log.h"
#include "world/entities/GameEntity.h"

#include <exception>
#include <string>
#include <utility>

namespace mirelon::movement {

namespace {

bool IsIn(const world::GameEntity* owner, world::GameEntityState state) {
    return owner && owner->CurrentState() == state;
}

} // namespace

AgentModule::AgentModule(std::vector<std::unique_ptr<IAgentBehaviour>> behaviours, kernel::IUpdater* updater)
    : _behaviours(std::move(behaviours)) {
    if (updater) {
        SetUpdater(updater);
    }
}

AgentModule::~AgentModule() {
    if (_updater) {
        _updater->RemoveUpdatable(this);
    }
    ReleaseController();
}

// The body's driver walks a path its current job owns: it lets go before the job can go, or a
// body that outlives its module (a reload, a park switch) would walk freed nodes.
void AgentModule::ReleaseController() {
    if (IActorController* controller = _controller.Get()) {
        controller->StopMove();
    }
    _controller = {};
}

void AgentModule::SetOwner(world::GameEntity* owner) {
    _owner = owner;
    for (const auto& behaviour : _behaviours) {
        if (auto* module = dynamic_cast<world::IGameEntityModule*>(behaviour.get())) {
            module->SetOwner(owner);
        }
    }
}

void AgentModule::SetUpdater(kernel::IUpdater* updater) {
    updater->AddUpdatable(this);
    _updater = updater;
}

void AgentModule::RemoveUpdater(kernel::IUpdater* updater) {
    updater->RemoveUpdatable(this);
    if (_updater == updater) {
        _updater = nullptr;
    }
}

bool AgentModule::TimedUpdate(float dtime, bool) {
    // A job's callback may dispose the owner, which drops this module.
    const std::shared_ptr<AgentModule> keepAlive = weak_from_this().lock();
    Advance(dtime);
    // Until the render side has built the scene object there is nothing to lose yet.
    const bool hasSceneComponent = _owner && _owner->EntityComponent() != nullptr;
    _sawSceneComponent = _sawSceneComponent || hasSceneComponent;
    return hasSceneComponent || !_sawSceneComponent;
}

void AgentModule::Advance(float dtime) {
    if (_minigameInProgress) {
        return;
    }
    if (IsIn(_owner, world::GameEntityState::Pet) || !Controller()) {
        return;
    }
    _stepping = true;
    try {
        Step(dtime);
    } catch (const std::exception& e) {
        ReportFailure(e.what());
    } catch (...) {
        ReportFailure("unknown exception");
    }
    _stepping = false;
    _retired.clear();
}

void AgentModule::Step(float dtime) {
    if (IsIn(_owner, world::GameEntityState::Placing)) {
        CancelCurrentJob();
    }
    if (_currentJob) {
        // Held for the calls: the job's own callbacks may replace or clear it.
        const std::shared_ptr<IBehaviourJob> job = _currentJob;
        IActorController* const controller = Controller();
        if (job->IsDone(_owner, controller)) {
            // Index loop: a behaviour may dispose the module, which empties the list.
            for (std::size_t i = 0; i < _behaviours.size(); ++i) {
                _behaviours[i]->ResetTime();
            }
            job->Stop(_owner, controller);
            _currentJob.reset();
        } else {
            job->Update(_owner, controller, dtime);
        }
        if (_currentJob) {
            return;
        }
    }
    IActorController* const controller = Controller();
    if (!controller || IsIn(_owner, world::GameEntityState::Placing) ||
        IsIn(_owner, world::GameEntityState::Selected) || IsIn(_owner, world::GameEntityState::Pet)) {
        return;
    }
    if (_behaviorJobs.empty()) {
        // The first job starts on the next frame.
        for (std::size_t i = 0; i < _behaviours.size() && Controller(); ++i) {
            _behaviours[i]->FillQueue(_behaviorJobs, _owner, dtime, Controller());
            if (!_behaviorJobs.empty()) {
                break;
            }
        }
        return;
    }
    _currentJob = std::move(_behaviorJobs.front());
    _behaviorJobs.pop_front();
    if (_currentJob && !_currentJob->JobStarted()) {
        const std::shared_ptr<IBehaviourJob> job = _currentJob;
        job->Start(_owner, controller);
    }
}

void AgentModule::ReportFailure(std::string_view what) {
    if (_failureLogged) {
        return;
    }
    _failureLogged = true;
    platform::EngineLog::Error(
        "AgentModule: a job or behaviour failed (" + std::string(what) +
        "); the step is retried every frame and further failures of this agent are not logged");
}

void AgentModule::CancelCurrentJob() {
    if (_currentJob) {
        const std::shared_ptr<IBehaviourJob> job = _currentJob;
        job->DoneForced(true);
    }
}

void AgentModule::AddBehaviourJob(std::shared_ptr<IBehaviourJob> job, bool cancelCurrentJob) {
    if (cancelCurrentJob) {
        CancelCurrentJob();
    }
    _behaviorJobs.push_back(std::move(job));
}

void AgentModule::AddBehaviourJobInFront(std::shared_ptr<IBehaviourJob> job, bool cancelCurrentJob) {
    if (cancelCurrentJob) {
        CancelCurrentJob();
    }
    _behaviorJobs.push_front(std::move(job));
}

std::vector<world::IAgentBehaviour*> AgentModule::Behaviours() const {
    std::vector<world::IAgentBehaviour*> result;
    result.reserve(_behaviours.size());
    for (const auto& behaviour : _behaviours) {
        result.push_back(behaviour.get());
    }
    return result;
}

void AgentModule::Controller(IActorController* controller) {
    _controller = platform::WatchedPtr<IActorController>(controller);
}

void AgentModule::Dispose() {
    _behaviorJobs.clear();
    if (_stepping) {
        // A behaviour disposing the module is still running: it goes after the step.
        for (auto& behaviour : _behaviours) {
            _retired.push_back(std::move(behaviour));
        }
    }
    _behaviours.clear();
    ReleaseController();
}

} // namespace mirelon::movement
