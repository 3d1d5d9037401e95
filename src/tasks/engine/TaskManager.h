/*
 * Declares one manager that answers several interfaces from a single set of tasks, so a change
 * made through one of them is seen through the others. Work enters through the public calls and
 * through subscriptions made in InitializeSelf; DeInitializeSelf undoes these and empties the task
 * state. Templates, record and activation are tracked by separate flags because their messages can
 * arrive in different orders.
 */
#pragma once

#include "features/petting/PettingModes.h"
#include "features/products/ITaskRedemption.h"
#include "kernel/services/InitializableService.h"
#include "kernel/services/ServiceManager.h"
#include "kernel/services/WebError.h"
#include "platform/core/Subscription.h"
#include "server/seams/IEventManager.h"
#include "tasks/actions/FlowActions.h"
#include "tasks/engine/ITaskManager.h"
#include "ui/account/AccountSeams.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace mirelon::kernel {
class DateUtils;
class ErrorLogger;
class IMessageBus;
class MongoIdGenerator;
} // namespace mirelon::kernel
namespace mirelon::park {
class IAllParksManager;
class ParkBackendSimulationMessage;
class ParkService;
} // namespace mirelon::park
namespace mirelon::server {
class ISoundManager;
class User;
} // namespace mirelon::server

namespace mirelon::tasks {

class TaskService;

// The task engine: templates from "getTaskData", the player's tasks from the player record, their
// activation once the own park is loaded, rewards and redemption of finished tasks, expiry of
// timed tasks, daily tasks from the simulation and the park-level chain.
class TaskManager : public kernel::InitializableService,
                    public ITaskManager,
                    public ui::ITaskManager,
                    public ITaskCreation,
                    public features::ITaskRedemption,
                    public features::ITimedPettingTasks {
public:
    // "getTaskData" is asked again this often before the engine starts without templates.
    static constexpr int MaxTaskDataAttempts = 3;

    using Inject = kernel::Inject<kernel::IMessageBus, TaskService, kernel::Later<server::IEventManager>,
                                  kernel::Later<kernel::DateUtils>, kernel::Later<server::ISoundManager>,
                                  kernel::Later<kernel::MongoIdGenerator>, kernel::Later<park::ParkService>,
                                  kernel::Later<park::IAllParksManager>, kernel::Later<kernel::ErrorLogger>>;
    // The Later parameters stand for services that may not exist yet: Get is called at the point
    // of use, and its result is checked for null there.
    TaskManager(kernel::IMessageBus& bus, TaskService& service, kernel::Later<server::IEventManager> events,
                kernel::Later<kernel::DateUtils> clock, kernel::Later<server::ISoundManager> sounds,
                kernel::Later<kernel::MongoIdGenerator> ids, kernel::Later<park::ParkService> parks,
                kernel::Later<park::IAllParksManager> allParks, kernel::Later<kernel::ErrorLogger> errors);
    ~TaskManager() override;

    kernel::InitPriority Priority() const override { return kernel::InitPriority::PreInit1; }

    // tasks::ITaskManager
    std::vector<std::shared_ptr<Task>> GetTasks(bool fromCurrentParkOnly) const override;
    // Returns the manager's own list by reference; a new getTaskData answer replaces its contents,
    // so callers should not keep iterators into it.
    const std::vector<std::shared_ptr<VOTaskTemplate>>& GetTaskTemplates() const override {
        return _templates;
    }
    void AcceptTask(ITask& task) override;
    void DeclineTask(ITask& task) override;
    void RemoveTask(const ITask& task) override;
    void RedeemTask(ITask& task) override;
    void SetTaskRead(ITask& task) override;
    // Takes a finished Task object and returns false if it is refused. The overload with a string
    // builds the task from a template first and returns its id.
    bool AddTask(std::shared_ptr<Task> task) override;
    std::shared_ptr<Task> AddNewTask(const std::string& taskTemplateId, std::vector<TaskFlag> flags) override;
    std::shared_ptr<const VOTaskTemplate> GetTemplate(const std::string& taskTemplateId) const override;
    std::vector<std::shared_ptr<ITask>> GetRedeemedTaskList() override;
    bool IsTaskRedeemed(const std::string& taskTemplateId) const override;
    bool IsTaskFailed(const std::string& taskTemplateId) const override;
    void RegisterRedeemedTask(ITask& task) override;
    void ToggleFollowTask(ITask& task, bool follow) override;
    std::shared_ptr<ITask> GetCurrentParkLevelTask() override;
    std::shared_ptr<Task> GetParkLevelTask(std::size_t index) override;
    std::shared_ptr<Task> GetNextParkLevelTask() override;

    // ui::ITaskManager (the statistics window)
    std::vector<ui::TaskTemplateInfo> TaskTemplates() const override;
    std::vector<ui::RedeemedTaskInfo> GetRedeemedTasks() const override;

    // ITaskCreation (the create-task actions)
    std::optional<kernel::MongoId> AddTask(const std::string& templateId) override;
    bool HasTaskOfTemplate(const std::string& templateId) const override;
    void AcceptAndFollow(const kernel::MongoId& taskId) override;
    // Only gives the park-level lookup the name this interface asks for.
    std::shared_ptr<ITask> CurrentParkLevelTask() override { return GetCurrentParkLevelTask(); }

    // A new task of the template: a fresh id, state Active, its own conditions.
    std::shared_ptr<Task> CreateTask(const ITaskTemplate& taskTemplate, std::vector<TaskFlag> flags) const;

    // The active events changed: event tasks go when a present list holds no decoration event.
    void OnEventsChanged(const std::optional<std::vector<server::ActiveEvent>>& activeEvents);
    // Whether a started timed-petting task of the species is due (unfulfilled, not cooling down).
    bool TimedPettingDue(const std::string& speciesId) const override;

    bool Activated() const { return _activated; }
    bool TemplatesArrived() const { return _templatesArrived; }

protected:
    void InitializeSelf() override;
    void DeInitializeSelf() override;

private:
    // The subscriptions of one held task. Erasing the entry ends them together, while finishable
    // can also be ended alone, as ActivateTasks does.
    struct Handlers {
        platform::Subscription finishable;
        platform::Subscription progressed;
        platform::Subscription fulfilled;
    };

    void OnTaskData(const nlohmann::json& result);
    void OnTaskDataError(const kernel::WebError& error);
    // Reached after a readable answer, an unreadable one, or the last failed attempt, so the start
    // goes on in each case.
    void TemplatesReady();
    void TakeRecord();
    void ActivateTasks();
    void OnAllCoresInitialized();
    void OnSimulation(const park::ParkBackendSimulationMessage& message);
    void CheckExpiry();

    // Kept apart from AttachProgress because Activate has to run between the two.
    void AttachFinishable(Task& task);
    void AttachProgress(Task& task);
    void DetachHandlers(const Task& task);
    void OnFinishable(ITask& task);
    void Complete(const std::shared_ptr<Task>& task);
    void StartRedeemRoutine(const std::shared_ptr<Task>& task, bool redeemImmediately);
    void ShowRewardPopup(const std::shared_ptr<Task>& task);
    void ShowFailedPopup(const std::shared_ptr<Task>& task);
    void QueueDialogue(const std::string& dialogueId, ITask& task);
    void Warn(const std::string& message);

    std::shared_ptr<Task> FindTask(const kernel::MongoId& id) const;
    // Gives 0 both for a task without expiration and when no clock is available, so HasTimeLeft
    // checks for an expiration before it relies on this value.
    std::int64_t RemainingSeconds(Task& task) const;
    // A timed task may still be redeemed: it has a second left, or no expiration at all.
    bool HasTimeLeft(Task& task) const;
    std::optional<park::ParkType> CurrentParkType() const;

    // A plain reference, so the service has to outlive the manager.
    TaskService& _taskService;
    kernel::Later<server::IEventManager> _eventManager;
    kernel::Later<kernel::DateUtils> _clock;
    kernel::Later<server::ISoundManager> _sounds;
    kernel::Later<kernel::MongoIdGenerator> _ids;
    kernel::Later<park::ParkService> _parks;
    kernel::Later<park::IAllParksManager> _allParks;
    kernel::Later<kernel::ErrorLogger> _errors;
    kernel::MessageSender _sender{this};

    // The manager shares ownership of the templates, so a RedeemedTask built from one stays valid
    // after this list is replaced.
    std::vector<std::shared_ptr<VOTaskTemplate>> _templates;
    // True also when the start goes on with an empty list; it says that the waiting is over, not
    // that templates exist.
    bool _templatesArrived = false;
    int _taskDataAttempts = 0;
    std::shared_ptr<server::User> _user;
    // A record has come, but its tasks are not built yet; activation must wait while this is set.
    bool _recordPending = false;
    // A park message came too early, and activation is still owed.
    bool _activationPending = false;
    std::vector<std::shared_ptr<Task>> _tasks;
    // Keyed by raw address and without ownership: an entry must go before its task is destroyed,
    // or a later task at the same address would find it.
    std::map<const Task*, Handlers> _handlers;
    std::vector<std::string> _ownRedeemedIds;
    std::vector<std::string> _ownFailedIds;
    // Points either to the list above or into the record held by _user, and must be set back
    // before that record is released.
    std::vector<std::string>* _redeemedTaskIds = &_ownRedeemedIds;
    std::vector<std::string>* _failedTaskIds = &_ownFailedIds;
    // Empty means not built yet, which differs from a built list without entries.
    std::optional<std::vector<std::shared_ptr<ITask>>> _redeemedTasks;
    // Ids of the tasks whose reward routine has been started; an id stays after its popup is
    // closed.
    std::set<std::string> _redeeming;
    // Until this is set, finished untimed tasks are not completed; ActivateTasks catches up on
    // them.
    bool _activated = false;
    bool _allCoresSeen = false;
    platform::Subscription _dataAnswer;
    platform::Subscription _dataError;
    kernel::MessageSubscriptionToken _tickToken;
    // Routines and popups of this manager end when it goes.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace mirelon::tasks
