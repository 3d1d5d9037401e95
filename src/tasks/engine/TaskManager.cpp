/*
 * Runs the player's tasks from arrival to redemption. Templates are requested first; the player
 * record is turned into tasks only once they are there, and a park message, directly or through
 * TemplatesReady, activates the tasks. A finished condition then leads through OnFinishable and
 * Complete to a coroutine that shows the reward popup, and RedeemTask runs either in that
 * coroutine (timed tasks) or when the popup closes. Update ticks drive the expiry of timed tasks.
 * _tasks is the shared state: a task is looked up in it by id before it is completed or redeemed,
 * so dropping it there stops both.
 */
#include "tasks/engine/TaskManager.h"

#include "content/localisation/ILocalization.h"
#include "kernel/messages/InitializationMessages.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/services/ErrorLogger.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/MongoIdGenerator.h"
#include "park/managers/ParkService.h"
#include "park/records/AllParksManager.h"
#include "park/records/ParkType.h"
#include "park/records/VOPark.h"
#include "park/simulation/ParkSimulationResponse.h"
#include "park/simulation/SimulationMessages.h"
#include "park/spawning/ParkMessages.h"
#include "platform/core/Log.h"
#include "platform/json/JsonError.h"
#include "platform/loop/Routine.h"
#include "server/account/User.h"
#include "server/account/UserMessages.h"
#include "server/seams/EventMessages.h"
#include "server/seams/ISoundManager.h"
#include "tasks/actions/EffectActions.h"
#include "tasks/conditions/ConditionServices.h"
#include "tasks/conditions/StatisticConditions.h"
#include "tasks/engine/TaskCommands.h"
#include "tasks/engine/TaskMessages.h"
#include "tasks/engine/TaskService.h"
#include "tasks/seams/StorySeams.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace mirelon::tasks {

namespace {

const std::string DialogueLogPrefix =
    "<color=#ffd000><b>[DIALOGUE]</b></color> sucessfully enqueued dialogue ";
const std::string TaskLogPrefix = "<color=#ffd000><b>[TASK]</b></color> ";

// A daily task has no template of the list, only its daily template: the log names that one.
const std::string& LoggedTemplateId(const ITask& task) {
    return task.TaskTemplateId().empty() ? task.DailyTaskTemplateId() : task.TaskTemplateId();
}

// Challenge and Event tasks take a separate path throughout: they can expire, they are redeemed
// without waiting for the popup to close, and closing the popup only announces them.
bool IsTimed(const ITask& task) {
    return task.GetTaskType() == TaskType::Challenge || task.GetTaskType() == TaskType::Event;
}

// The "new_zoo_level" of the first park-level action among the rewards; none without one.
std::optional<std::int32_t> NewParkLevel(const ITask& task) {
    // The actions are polymorphic, so the cast picks out the level action; the first match wins
    // and later ones are not looked at.
    for (const auto& action : task.RedeemInfo().Actions) {
        if (const auto* level = dynamic_cast<const IncreaseZooLevelAction*>(action.get())) {
            return level->NewZooLevel;
        }
    }
    return std::nullopt;
}

} // namespace

TaskManager::TaskManager(kernel::IMessageBus& bus, TaskService& service,
                         kernel::Later<server::IEventManager> events, kernel::Later<kernel::DateUtils> clock,
                         kernel::Later<server::ISoundManager> sounds,
                         kernel::Later<kernel::MongoIdGenerator> ids, kernel::Later<park::ParkService> parks,
                         kernel::Later<park::IAllParksManager> allParks,
                         kernel::Later<kernel::ErrorLogger> errors)
    : InitializableService(bus), _taskService(service), _eventManager(events), _clock(clock), _sounds(sounds),
      _ids(ids), _parks(parks), _allParks(allParks), _errors(errors) {}

TaskManager::~TaskManager() = default;

// --- start-up ------------------------------------------------------------------------------------

void TaskManager::InitializeSelf() {
    AddSubscribtionForCleanup(_bus->Subscribe<server::UserDataReceivedMessage>(
        [this](const server::UserDataReceivedMessage& message) {
            _user = message.UserData();
            // A record that comes before the templates is only remembered here; TemplatesReady
            // takes it later. If several come in that time, the last one is used, because _user is
            // overwritten.
            if (!_templatesArrived) {
                // Tasks refer to their templates; the record waits for them.
                _recordPending = true;
                platform::EngineLog::Info("[Tasks] player record waits for the task templates");
                return;
            }
            TakeRecord();
        }));
    AddSubscribtionForCleanup(_bus->Subscribe<park::ParkMessage>([this](const park::ParkMessage&) {
        // Park messages can come more than once, but activation runs once until DeInitializeSelf
        // clears the flag.
        if (_activated) {
            return;
        }
        // Activation needs both the templates and a record already turned into tasks. With either
        // absent the wish is only noted, and TemplatesReady picks it up.
        if (!_templatesArrived || _recordPending || _user == nullptr) {
            _activationPending = true;
            return;
        }
        ActivateTasks();
    }));
    AddSubscribtionForCleanup(_bus->Subscribe<kernel::AllCoresInitializedMessage>(
        [this](const kernel::AllCoresInitializedMessage&) { OnAllCoresInitialized(); }));
    AddSubscribtionForCleanup(_bus->Subscribe<park::ParkBackendSimulationMessage>(
        [this](const park::ParkBackendSimulationMessage& message) { OnSimulation(message); }));
    AddSubscribtionForCleanup(
        _bus->Subscribe<server::EventsChangedMessage>([this](const server::EventsChangedMessage&) {
            if (const server::IEventManager* events = _eventManager.Get()) {
                OnEventsChanged(events->ActiveEventList());
            }
        }));
    // Both handlers are in place before GetTaskData is called, so even an answer given during the
    // call would be received.
    _dataAnswer =
        _taskService.getTaskData.OnComplete([this](const nlohmann::json& result) { OnTaskData(result); });
    _dataError =
        _taskService.getTaskData.OnError([this](const kernel::WebError& error) { OnTaskDataError(error); });
    _templatesArrived = false;
    // The request below counts as attempt 1, so OnTaskDataError counts on from there.
    _taskDataAttempts = 1;
    _taskService.GetTaskData();
    IsInitializedSelf(true);
}

void TaskManager::DeInitializeSelf() {
    for (const auto& task : _tasks) {
        // Handlers go before the conditions are deactivated, so nothing that happens during
        // deactivation can start a redemption.
        DetachHandlers(*task);
        task->DeactivateConditions();
    }
    _handlers.clear();
    _tasks.clear();
    _activated = false;
    _activationPending = false;
    _recordPending = false;
    _allCoresSeen = false;
    _redeemedTasks.reset();
    _ownRedeemedIds.clear();
    _ownFailedIds.clear();
    // These pointers may refer to lists inside the user record. They go back to the manager's own,
    // now empty lists before _user is released, so they never outlive what they point to.
    _redeemedTaskIds = &_ownRedeemedIds;
    _failedTaskIds = &_ownFailedIds;
    _redeeming.clear();
    _user.reset();
    // Replacing the token ends the tick subscription, so CheckExpiry is not called until all cores
    // are reported initialized again.
    _tickToken = {};
    _dataAnswer = {};
    _dataError = {};
    IsInitializedSelf(false);
}

void TaskManager::OnTaskData(const nlohmann::json& result) {
    try {
        _templates = ReadTaskData(result).Templates;
    } catch (const std::exception& e) {
        platform::EngineLog::Error(std::string("[Tasks] unreadable getTaskData answer: ") + e.what());
        // An unreadable answer is treated like an empty template list and is not asked for again;
        // only a failed request leads to another attempt. TemplatesReady still has to run, or a
        // waiting record would stay untouched.
        _templates.clear();
    }
    platform::EngineLog::Info("[Tasks] " + std::to_string(_templates.size()) + " task templates received");
    TemplatesReady();
}

void TaskManager::OnTaskDataError(const kernel::WebError& error) {
    // Once the templates count as arrived, a late error must not start another request or clear
    // the list.
    if (_templatesArrived) {
        return;
    }
    // With a maximum of 3, the first error raises the count to 2 and asks again, the second raises
    // it to 3 and asks again, and the third falls through to the start without templates.
    if (_taskDataAttempts < MaxTaskDataAttempts) {
        ++_taskDataAttempts;
        platform::EngineLog::Warning("[Tasks] getTaskData failed (" + error.message + "), attempt " +
                                     std::to_string(_taskDataAttempts) + " of " +
                                     std::to_string(MaxTaskDataAttempts));
        _taskService.GetTaskData();
        return;
    }
    // Without templates the engine still starts, so the park never waits on a task answer.
    platform::EngineLog::Error("[Tasks] getTaskData failed " + std::to_string(_taskDataAttempts) +
                               " times: tasks start without templates");
    _templates.clear();
    TemplatesReady();
}

void TaskManager::TemplatesReady() {
    // The flag is set first, then the record is taken, then the tasks are activated. The order
    // matters: ActivateTasks works on _tasks, which TakeRecord fills.
    _templatesArrived = true;
    if (_recordPending && _user != nullptr) {
        TakeRecord();
    }
    if (_activationPending && !_activated && _user != nullptr) {
        ActivateTasks();
    }
}

// Rebuilds the whole task list from _user, which must not be null, and leaves the new tasks
// inactive without handlers. Records that cannot be used are dropped one by one with a warning, so
// one bad record does not cost the player the others.
void TaskManager::TakeRecord() {
    _recordPending = false;
    for (const auto& task : _tasks) {
        // Handlers are keyed by the task's address, so they must be removed while the old tasks
        // still exist.
        DetachHandlers(*task);
    }
    _tasks.clear();
    // The cached redeemed list belongs to the earlier id list; clearing it makes the next
    // GetRedeemedTaskList build it from the new record.
    _redeemedTasks.reset();
    // From here on the manager works directly on the record's lists, so ids added by
    // RegisterRedeemedTask or CheckExpiry are written into the user object itself.
    _redeemedTaskIds = &_user->RedeemedTasks();
    _failedTaskIds = &_user->FailedTasks();
    const nlohmann::json& records = _user->Tasks();
    if (records.is_array()) {
        for (const nlohmann::json& record : records) {
            if (record.is_null()) {
                continue;
            }
            try {
                _tasks.push_back(Task::FromRecord(record));
            } catch (const std::exception& e) {
                Warn(std::string("[Tasks] unreadable task record left out: ") + e.what());
            }
        }
    }
    // Null entries were skipped above without a word; they are counted here to give one warning
    // each. A record of [A, null, null] yields one task and two warnings.
    const std::size_t nulls =
        records.is_array()
            ? static_cast<std::size_t>(std::count_if(records.begin(), records.end(),
                                                     [](const nlohmann::json& r) { return r.is_null(); }))
            : 0;
    for (std::size_t i = 0; i < nulls; ++i) {
        Warn("task is null");
    }
    // The server finds a task by its id: a task without one, or a second of the same id, would
    // change another, so it is left out.
    std::set<std::string> ids;
    // For the ids a, b, a the first two tasks stay and the third is dropped.
    std::erase_if(_tasks, [&](const std::shared_ptr<Task>& task) {
        const std::optional<std::string_view> id = task->Id().Value();
        if (!id || id->empty()) {
            Warn("[Tasks] task record of template " + task->TaskTemplateId().substr(0, 64) +
                 " left out: field _id refused: an empty id");
            return true;
        }
        // The set stores its own copy of the id, since the view points into a task that may be
        // erased while the set is still in use.
        if (!ids.insert(std::string(*id)).second) {
            Warn("[Tasks] task record left out: field _id refused: " + std::string(id->substr(0, 64)) +
                 " is listed before");
            return true;
        }
        return false;
    });
    // A task already redeemed under its template is stale, unless generated ones may repeat.
    for (std::size_t i = _tasks.size(); i-- > 0;) {
        const Task& task = *_tasks[i];
        const auto& flags = task.FlagList();
        // Only a task that carries a flag list without Generated can be dropped here. An empty
        // list qualifies; a task with no list at all stays.
        if (flags && std::find(flags->begin(), flags->end(), TaskFlag::Generated) == flags->end() &&
            IsTaskRedeemed(task.TaskTemplateId())) {
            _tasks.erase(_tasks.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    platform::EngineLog::Info("[Tasks] player record: " + std::to_string(_tasks.size()) + " tasks, " +
                              std::to_string(_redeemedTaskIds->size()) + " redeemed, " +
                              std::to_string(_failedTaskIds->size()) + " failed");
    // The park-level lookup may build the redeemed list, which resolves ids through the templates.
    // This is why the record waits for them: built earlier, the cached list would lack those
    // entries.
    _bus->Publish(ParkLevelTaskChangedMessage(_sender, GetCurrentParkLevelTask()));
}

// Activates the held tasks and afterwards completes those already finished. While _activated is
// still false, Complete ignores untimed tasks that report during Activate, so the second loop has
// to find them through MayFulfill.
void TaskManager::ActivateTasks() {
    _activationPending = false;
    for (const auto& task : _tasks) {
        DetachHandlers(*task);
        // The finish handler is attached before Activate so that a condition met during activation
        // is heard. The progress handlers come after it, so conditions that are already met do not
        // publish messages or play the sound at every start.
        AttachFinishable(*task);
        task->Activate();
        AttachProgress(*task);
    }
    _activated = true;
    platform::EngineLog::Info("[Tasks] " + std::to_string(_tasks.size()) + " tasks activated");
    _bus->Publish(TasksReceivedMessage(_sender));
    // The loop runs over a copy because completing a task may lead to changes in _tasks.
    const auto tasks = _tasks;
    for (const auto& task : tasks) {
        // Timed tasks out of time are passed over here and left to CheckExpiry.
        if (!task->MayFulfill() || (IsTimed(*task) && !HasTimeLeft(*task))) {
            continue;
        }
        if (auto it = _handlers.find(task.get()); it != _handlers.end()) {
            // The task is being completed right here, so its finish subscription is ended to avoid
            // a second report; the progress handlers stay.
            it->second.finishable = {};
        }
        Complete(task);
    }
}

void TaskManager::OnAllCoresInitialized() {
    // A repeated message must not show the accept popups again.
    if (_allCoresSeen) {
        return;
    }
    _allCoresSeen = true;
    // Expiry starts only now, so no failed popup appears before every core is initialized.
    _tickToken =
        _bus->Subscribe<park::UpdateTickMessage>([this](const park::UpdateTickMessage&) { CheckExpiry(); });
    // The list is copied first, so that a popup which changes _tasks cannot invalidate the loop.
    // Only started, unread tasks that were not generated ask for acceptance.
    for (const auto& task : std::vector<std::shared_ptr<Task>>(_tasks)) {
        if (!task->IsGenerated() && task->State() == TaskState::Started && !task->Read()) {
            task->ShowAcceptPopup();
        }
    }
}

// Adds the daily tasks delivered with a simulation answer and announces each with a popup. Null
// and unreadable entries are skipped, and so is a task that AddTask refuses, which therefore gets
// no popup.
void TaskManager::OnSimulation(const park::ParkBackendSimulationMessage& message) {
    if (!message.HasSimulation() || !message.Simulation().NewDailyTasks()) {
        return;
    }
    for (const nlohmann::json& record : *message.Simulation().NewDailyTasks()) {
        if (record.is_null()) {
            continue;
        }
        std::shared_ptr<Task> task;
        try {
            task = Task::FromRecord(record);
        } catch (const std::exception& e) {
            Warn(std::string("[Tasks] unreadable daily task left out: ") + e.what());
            continue;
        }
        if (!AddTask(task)) {
            continue;
        }
        auto data = std::make_shared<TaskNotificationData>(
            kernel::NotificationConfig(TaskNotificationType, {}), task->Name(), std::string());
        data->Task = task;
        data->DailyTask = true;
        _bus->Publish(kernel::ShowPopupMessage(_sender, TaskNotificationType, data, {0.0f, true, false}));
    }
}

void TaskManager::OnEventsChanged(const std::optional<std::vector<server::ActiveEvent>>& activeEvents) {
    // No list means that nothing is known about the events, so the event tasks stay. An empty list
    // is a real answer: it contains no decoration event, and the event tasks go.
    if (!activeEvents) {
        return;
    }
    const bool decorationEvent =
        std::any_of(activeEvents->begin(), activeEvents->end(), [](const server::ActiveEvent& event) {
            return event.Kind == server::EventKind::DecoEvent;
        });
    if (decorationEvent) {
        return;
    }
    // Event tasks are dropped silently, without a failed popup or message and without an entry in
    // the failed ids. The backward walk keeps the remaining indices valid.
    for (std::size_t i = _tasks.size(); i-- > 0;) {
        if (_tasks[i]->GetTaskType() == TaskType::Event) {
            DetachHandlers(*_tasks[i]);
            _tasks.erase(_tasks.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

// --- handlers and completion ---------------------------------------------------------------------

void TaskManager::AttachFinishable(Task& task) {
    // Writes into the same Handlers entry that AttachProgress later completes; attaching again
    // replaces the earlier subscription.
    _handlers[&task].finishable = task.OnFinishable([this](ITask& finished) { OnFinishable(finished); });
}

void TaskManager::AttachProgress(Task& task) {
    Handlers& handlers = _handlers[&task];
    handlers.progressed = task.OnProgressed([](ITask&, ui::ICondition&) {});
    handlers.fulfilled = task.OnConditionFulfilled([this](ITask& owner, ui::ICondition& condition) {
        // The message gets shared ownership through shared_from_this, so the task stays alive for
        // receivers that keep it.
        _bus->Publish(TaskConditionFulfilledMessage(_sender, owner.shared_from_this(), condition));
        if (auto* sounds = _sounds.Get()) {
            sounds->PlaySound("tribal_win_02", server::SoundType::SFX);
        }
    });
}

void TaskManager::DetachHandlers(const Task& task) {
    // Erasing the entry drops all its subscriptions at once; a task without an entry is fine.
    _handlers.erase(&task);
}

void TaskManager::OnFinishable(ITask& task) {
    // The callback only has an ITask, so the held Task is looked up by id. A task that has left
    // the list finds nothing and is not completed.
    if (auto found = FindTask(task.Id())) {
        Complete(found);
    }
}

// Decides whether a finished task gets its reward now. A timed one needs time left and is redeemed
// by the routine itself; any other waits for activation and is redeemed when its popup closes.
void TaskManager::Complete(const std::shared_ptr<Task>& task) {
    if (task->State() == TaskState::Redeemed) {
        return;
    }
    if (IsTimed(*task)) {
        if (HasTimeLeft(*task)) {
            StartRedeemRoutine(task, true);
        }
        return;
    }
    if (_activated) {
        StartRedeemRoutine(task, false);
    }
}

void TaskManager::StartRedeemRoutine(const std::shared_ptr<Task>& task, bool redeemImmediately) {
    // One reward popup per task, however often its conditions flip.
    if (!_redeeming.insert(task->Id().ToString()).second) {
        return;
    }
    // The lambda captures nothing and takes everything as parameters: a coroutine keeps copies of
    // its parameters in its frame, while captures would vanish with the lambda object when this
    // method returns.
    auto routine = [](TaskManager* manager, std::shared_ptr<Task> task, bool immediately,
                      std::weak_ptr<bool> alive) -> platform::Routine {
        co_await platform::EndOfFrame();
        // The manager may be destroyed while the routine waits, so its raw pointer is usable only
        // after this check, which is repeated after each wait.
        if (alive.expired()) {
            co_return;
        }
        manager->ShowRewardPopup(task);
        co_await platform::EndOfFrame();
        if (alive.expired()) {
            co_return;
        }
        // For a timed task redemption must not depend on when the player closes the popup, as the
        // time could run out meanwhile.
        if (immediately) {
            manager->RedeemTask(*task);
        }
    };
    StartActionRoutine(routine(this, task, redeemImmediately, _alive));
}

void TaskManager::ShowRewardPopup(const std::shared_ptr<Task>& task) {
    if (!task->RedeemInfo().DialogueId.empty()) {
        QueueDialogue(task->RedeemInfo().DialogueId, *task);
    }
    // The park-level look is chosen by the type of the template, not of the task; without a
    // template the ordinary reward popup is shown.
    const auto taskTemplate = GetTemplate(task->TaskTemplateId());
    const bool parkLevel = taskTemplate && taskTemplate->GetTaskType() == TaskType::ParkLevel;
    const std::string type = parkLevel ? ParkLevelTaskRewardNotificationType : TaskRewardNotificationType;
    auto data = std::make_shared<TaskNotificationData>(kernel::NotificationConfig(type, {}), task->Name(),
                                                       std::string());
    data->Task = task;
    data->Redeem = true;
    data->CloseAnimDelay = 1.0f;
    std::weak_ptr<bool> alive = _alive;
    // A popup closed twice still redeems and announces once.
    data->OnClose = [this, alive, task, closed = false](kernel::INotification&) mutable {
        if (alive.expired() || closed) {
            return;
        }
        closed = true;
        // The routine has already called RedeemTask for a timed task, so only the announcement is
        // left; for other tasks this is the moment of redemption.
        if (IsTimed(*task)) {
            _bus->Publish(TaskRedeemedMessage(_sender, task));
        } else {
            RedeemTask(*task);
        }
    };
    _bus->Publish(kernel::ShowPopupMessage(_sender, type, data, {0.0f, true, false}));
    platform::EngineLog::Info(TaskLogPrefix + "enqueued task redeem popup " + LoggedTemplateId(*task));
}

void TaskManager::ShowFailedPopup(const std::shared_ptr<Task>& task) {
    std::string text = "popup_failed_task_text";
    std::string title = "popup_failed_task_title";
    // Both strings start as localisation keys. Without a localisation service the popup shows the
    // keys themselves.
    if (const auto* loca = Service<content::ILocalization>()) {
        title = loca->GetString(title);
        text = loca->GetStringWithReplaceableKeys(text, content::TokenDictionary{{"taskname", task->Name()}});
    }
    auto data = std::make_shared<TaskNotificationData>(kernel::NotificationConfig(TaskNotificationType, {}),
                                                       title, text);
    data->Task = task;
    _bus->Publish(kernel::ShowPopupMessage(_sender, TaskNotificationType, data, {0.0f, true, false}));
}

void TaskManager::QueueDialogue(const std::string& dialogueId, ITask& task) {
    auto* dialogues = Service<IDialogueManager>();
    // The log line is written only if the dialogue was really accepted; without a dialogue manager
    // the reward popup simply comes without one.
    if (dialogues != nullptr && dialogues->EnqueueDialogueNotification(dialogueId, task.Id().ToString())) {
        platform::EngineLog::Info(DialogueLogPrefix + dialogueId);
    }
}

// Runs on every update tick. Without a clock nothing expires, and tasks are checked again on a
// later tick.
void TaskManager::CheckExpiry() {
    const kernel::DateUtils* clock = _clock.Get();
    if (clock == nullptr) {
        return;
    }
    // Expired tasks are collected first, because handling them can remove entries from _tasks. The
    // vector also keeps each task alive after its removal.
    std::vector<std::shared_ptr<Task>> expired;
    for (const auto& task : _tasks) {
        // Only started timed tasks with an expiration can fail here. The limit matches
        // HasTimeLeft: at 1 remaining second the task can still be redeemed, at 0 it expires.
        if (task->State() == TaskState::Started && IsTimed(*task) && task->ChallengeExpirationTime() &&
            task->ChallengeExpirationTime()->GetRemainingSeconds(*clock) <= 0) {
            expired.push_back(task);
        }
    }
    for (const auto& task : expired) {
        ShowFailedPopup(task);
        // Kept for the run, so the failed-task condition holds before the next login.
        if (!task->TaskTemplateId().empty() && !IsTaskFailed(task->TaskTemplateId())) {
            _failedTaskIds->push_back(task->TaskTemplateId());
        }
        // An event task is failed, removed and announced here directly; a challenge leaves its
        // failure to the command, which receives the manager for it.
        if (task->GetTaskType() == TaskType::Event) {
            task->ChangeState(TaskState::Failed);
            RemoveTask(*task);
            _bus->Publish(TaskFailedMessage(_sender, task));
        } else {
            std::make_shared<TaskFailedCommand>(task, *this)->Execute();
        }
        platform::EngineLog::Info("[Tasks] task " + task->TaskTemplateId() + " ran out of time");
    }
}

// --- the list ------------------------------------------------------------------------------------

std::vector<std::shared_ptr<Task>> TaskManager::GetTasks(bool fromCurrentParkOnly) const {
    if (!fromCurrentParkOnly) {
        return _tasks;
    }
    // If the current park cannot be determined, the main park is assumed. Tasks with no park
    // types, or an empty list of them, belong to every park.
    const park::ParkType current = CurrentParkType().value_or(park::ParkType::main);
    std::vector<std::shared_ptr<Task>> tasks;
    for (const auto& task : _tasks) {
        const auto& types = task->ParkTypes();
        if (!types || types->empty() || std::find(types->begin(), types->end(), current) != types->end()) {
            tasks.push_back(task);
        }
    }
    return tasks;
}

void TaskManager::AcceptTask(ITask& task) {
    // shared_from_this throws std::bad_weak_ptr unless the task is owned by a shared_ptr, so a
    // task on the stack must not be passed here; the same holds for the other methods that build a
    // command.
    std::make_shared<AcceptTaskCommand>(task.shared_from_this())->Execute();
}

void TaskManager::DeclineTask(ITask& task) {
    std::make_shared<DeclineTaskCommand>(task.shared_from_this())->Execute();
    RemoveTask(task);
}

// Matches by id, so another object with the same id also removes the held task; an unknown id does
// nothing. The erase may release the last owner, so callers that use the task afterwards need a
// share of their own, as CheckExpiry has.
void TaskManager::RemoveTask(const ITask& task) {
    const auto it = std::find_if(_tasks.begin(), _tasks.end(), [&task](const std::shared_ptr<Task>& held) {
        return held->Id() == task.Id();
    });
    if (it == _tasks.end()) {
        return;
    }
    DetachHandlers(**it);
    _tasks.erase(it);
}

void TaskManager::RedeemTask(ITask& task) {
    // A task that left the list meanwhile (failed, dropped) is not redeemed after all.
    if (FindTask(task.Id()) == nullptr) {
        platform::EngineLog::Warning("[Tasks] task " + task.TaskTemplateId() +
                                     " is no longer held: not redeemed");
        return;
    }
    // Stops a second reward for the same template. Generated tasks may repeat a template and skip
    // this check.
    if (!task.IsGenerated() && IsTaskRedeemed(task.TaskTemplateId())) {
        return;
    }
    // The last argument is false for timed tasks, whose TaskRedeemedMessage is published when
    // their popup closes.
    std::make_shared<RedeemTaskCommand>(task.shared_from_this(), *this, !IsTimed(task))->Execute();
    platform::EngineLog::Info("[Tasks] redeemed task " + LoggedTemplateId(task));
}

void TaskManager::SetTaskRead(ITask& task) {
    std::make_shared<SetTaskReadCommand>(task.shared_from_this())->Execute();
}

bool TaskManager::AddTask(std::shared_ptr<Task> task) {
    // Only one premium-account task may be held at a time; the older one stays. For other types
    // nothing is checked here.
    if (task->GetTaskType() == TaskType::PremiumAccount) {
        const auto old = std::find_if(_tasks.begin(), _tasks.end(), [](const std::shared_ptr<Task>& held) {
            return held->GetTaskType() == TaskType::PremiumAccount;
        });
        if (old != _tasks.end()) {
            Warn("Tried to add a pma task, but user already has one.\nOld ID: " + (*old)->Id().ToString() +
                 " - New ID: " + task->Id().ToString());
            return false;
        }
    }
    // The task must be in the list before Activate: OnFinishable looks it up there, so a condition
    // met during activation would otherwise be lost. The progress handlers again follow Activate,
    // as in ActivateTasks.
    AttachFinishable(*task);
    _tasks.push_back(task);
    task->Activate();
    AttachProgress(*task);
    return true;
}

std::shared_ptr<Task> TaskManager::AddNewTask(const std::string& taskTemplateId,
                                              std::vector<TaskFlag> flags) {
    const auto taskTemplate = GetTemplate(taskTemplateId);
    if (!taskTemplate) {
        platform::EngineLog::Warning("[Tasks] no task template " + taskTemplateId + ": no task made");
        return nullptr;
    }
    auto task = CreateTask(*taskTemplate, std::move(flags));
    return AddTask(task) ? task : nullptr;
}

std::shared_ptr<Task> TaskManager::CreateTask(const ITaskTemplate& taskTemplate,
                                              std::vector<TaskFlag> flags) const {
    auto task = std::make_shared<Task>();
    kernel::MongoIdGenerator* ids = _ids.Get();
    // Without an id generator the task gets a default-constructed id.
    task->Id(ids != nullptr ? ids->CreateNew() : kernel::MongoId());
    task->TaskTemplateId(taskTemplate.Id().ToString());
    task->Provider(taskTemplate.Provider());
    task->Infos(taskTemplate.AcceptInfo(), taskTemplate.RedeemInfo());
    task->Flags(std::move(flags));
    task->State(TaskState::Active);
    task->SetTaskType(taskTemplate.GetTaskType());
    // A span of 90 minutes becomes 90 * 60 = 5400 seconds from now. With a span of 0, or without a
    // clock, no expiration is set, and HasTimeLeft reads that as no limit.
    if (taskTemplate.TimeSpanMinutes() > 0) {
        if (const kernel::DateUtils* clock = _clock.Get()) {
            // Widening to 64 bits before the multiplication keeps a long span from overflowing a
            // 32-bit product.
            task->ChallengeExpirationTime() =
                kernel::EpochTime::FromDelta(std::int64_t{taskTemplate.TimeSpanMinutes()} * 60, *clock);
        }
    }
    task->Conditions(ConditionsFromTemplate(taskTemplate.Conditions()));
    return task;
}

// Searches linearly and returns null for an unknown id; callers have to handle that, since tasks
// can refer to templates that are not in the list.
std::shared_ptr<const VOTaskTemplate> TaskManager::GetTemplate(const std::string& taskTemplateId) const {
    for (const auto& taskTemplate : _templates) {
        if (taskTemplate->Id() == std::string_view(taskTemplateId)) {
            return taskTemplate;
        }
    }
    return nullptr;
}

std::vector<std::shared_ptr<ITask>> TaskManager::GetRedeemedTaskList() {
    // Built on first use and kept until a new record or DeInitializeSelf clears it. Its entries
    // can be fewer than the redeemed ids, so positions in the two lists do not correspond.
    if (!_redeemedTasks) {
        _redeemedTasks.emplace();
        for (const std::string& id : *_redeemedTaskIds) {
            // An id whose template is gone has nothing to show; it is left out.
            if (auto taskTemplate = GetTemplate(id)) {
                _redeemedTasks->push_back(std::make_shared<RedeemedTask>(taskTemplate));
            }
        }
    }
    return *_redeemedTasks;
}

bool TaskManager::IsTaskRedeemed(const std::string& taskTemplateId) const {
    return std::find(_redeemedTaskIds->begin(), _redeemedTaskIds->end(), taskTemplateId) !=
           _redeemedTaskIds->end();
}

bool TaskManager::IsTaskFailed(const std::string& taskTemplateId) const {
    // A held task of the template decides by its current state, and the first one found settles
    // it; the stored failed ids count only when none is held. A template on the failed list whose
    // task is running again thus reads as not failed.
    for (const auto& task : _tasks) {
        if (task->TaskTemplateId() == taskTemplateId) {
            return task->State() == TaskState::Failed;
        }
    }
    return std::find(_failedTaskIds->begin(), _failedTaskIds->end(), taskTemplateId) != _failedTaskIds->end();
}

void TaskManager::RegisterRedeemedTask(ITask& task) {
    // The list must be built before the id is added. Otherwise the dereference below could hit an
    // empty optional, or a later build would already include the new id and the task would appear
    // twice.
    GetRedeemedTaskList();
    _redeemedTasks->push_back(task.shared_from_this());
    _redeemedTaskIds->push_back(task.TaskTemplateId());
}

void TaskManager::ToggleFollowTask(ITask& task, bool follow) {
    // The caller's object can be a different one from the held task with the same id, so both get
    // the flag. The command runs only for the held one.
    if (auto* own = dynamic_cast<Task*>(&task)) {
        own->Follow(follow);
    }
    auto held = FindTask(task.Id());
    if (!held) {
        return;
    }
    held->Follow(follow);
    std::make_shared<ToggleFollowTaskCommand>(held)->Execute();
}

// --- the park-level chain ------------------------------------------------------------------------

std::shared_ptr<ITask> TaskManager::GetCurrentParkLevelTask() {
    // A park-level task still held is the current one. Only without it does the redeemed task with
    // the highest new level stand in, and the result is null if there is none either.
    for (const auto& task : _tasks) {
        if (task->GetTaskType() == TaskType::ParkLevel) {
            return task;
        }
    }
    std::shared_ptr<ITask> best;
    std::int32_t bestKey = 0;
    for (const auto& task : GetRedeemedTaskList()) {
        if (task->GetTaskType() != TaskType::ParkLevel) {
            continue;
        }
        // A task without a level action counts as level 100: among redeemed levels 3 and 7 and one
        // without a level, the last is chosen. On a tie the earlier entry stays.
        const std::int32_t key = NewParkLevel(*task).value_or(100);
        if (!best || key > bestKey) {
            best = task;
            bestKey = key;
        }
    }
    return best;
}

// The index counts only the redeemed park-level tasks, in list order. The result is null past the
// end and also for an entry that is not a Task.
std::shared_ptr<Task> TaskManager::GetParkLevelTask(std::size_t index) {
    std::vector<std::shared_ptr<ITask>> chain;
    for (const auto& task : GetRedeemedTaskList()) {
        if (task->GetTaskType() == TaskType::ParkLevel) {
            chain.push_back(task);
        }
    }
    if (index >= chain.size()) {
        return nullptr;
    }
    return std::dynamic_pointer_cast<Task>(chain[index]);
}

std::shared_ptr<Task> TaskManager::GetNextParkLevelTask() {
    // Without a user the level is taken as 0, so any positive new level lies above it.
    const std::int32_t parkLevel = _user != nullptr ? _user->ParkLevel() : 0;
    for (const auto& task : GetRedeemedTaskList()) {
        if (task->GetTaskType() != TaskType::ParkLevel) {
            continue;
        }
        auto own = std::dynamic_pointer_cast<Task>(task);
        const auto level = NewParkLevel(*task);
        // The first match in list order is returned, not the lowest level: at park level 4,
        // entries for 3, 6 and 5 give the one for 6.
        if (own && level && *level > parkLevel) {
            return own;
        }
    }
    return nullptr;
}

// --- roles of other areas ------------------------------------------------------------------------

std::vector<ui::TaskTemplateInfo> TaskManager::TaskTemplates() const {
    std::vector<ui::TaskTemplateInfo> infos;
    infos.reserve(_templates.size());
    for (const auto& taskTemplate : _templates) {
        infos.push_back({taskTemplate->Id().ToString(), taskTemplate->GetTaskType()});
    }
    return infos;
}

std::vector<ui::RedeemedTaskInfo> TaskManager::GetRedeemedTasks() const {
    std::vector<ui::RedeemedTaskInfo> infos;
    // The cast is needed because the list is built on first use, which changes the cache but not
    // what callers can observe.
    for (const auto& task : const_cast<TaskManager*>(this)->GetRedeemedTaskList()) {
        infos.push_back({task->GetTaskType(), task->State()});
    }
    return infos;
}

std::optional<kernel::MongoId> TaskManager::AddTask(const std::string& templateId) {
    auto task = AddNewTask(templateId, {});
    return task ? std::optional<kernel::MongoId>(task->Id()) : std::nullopt;
}

bool TaskManager::HasTaskOfTemplate(const std::string& templateId) const {
    return std::any_of(_tasks.begin(), _tasks.end(), [&templateId](const std::shared_ptr<Task>& task) {
        // Generated tasks do not count, so a template held only through them is reported as
        // absent.
        return task->TaskTemplateId() == templateId && !task->IsGenerated();
    });
}

void TaskManager::AcceptAndFollow(const kernel::MongoId& taskId) {
    // The local pointer keeps the task alive through both calls; an id that is not held does
    // nothing.
    if (auto task = FindTask(taskId)) {
        AcceptTask(*task);
        ToggleFollowTask(*task, true);
    }
}

bool TaskManager::TimedPettingDue(const std::string& speciesId) const {
    for (const auto& task : _tasks) {
        if (task->State() != TaskState::Started) {
            continue;
        }
        for (const auto& condition : task->Conditions()) {
            // A task can mix condition kinds; the cast yields null for those that are not timed
            // petting, and they are skipped.
            auto* timed = dynamic_cast<PetAnimalTimeCondition*>(condition.get());
            if (timed != nullptr && !timed->Fulfilled() && timed->AnimalId() == speciesId &&
                !timed->HasCooldown()) {
                return true;
            }
        }
    }
    return false;
}

// --- helpers -------------------------------------------------------------------------------------

std::shared_ptr<Task> TaskManager::FindTask(const kernel::MongoId& id) const {
    for (const auto& task : _tasks) {
        if (task->Id() == id) {
            return task;
        }
    }
    return nullptr;
}

bool TaskManager::HasTimeLeft(Task& task) const {
    // A template without a time span gives its task no limit: it never runs out.
    return !task.ChallengeExpirationTime() || RemainingSeconds(task) >= 1;
}

std::int64_t TaskManager::RemainingSeconds(Task& task) const {
    const kernel::DateUtils* clock = _clock.Get();
    // Without a clock the result is 0, so HasTimeLeft refuses a task that has an expiration, while
    // CheckExpiry waits. Such a task is neither redeemed nor failed until a clock is available.
    if (!task.ChallengeExpirationTime() || clock == nullptr) {
        return 0;
    }
    return task.ChallengeExpirationTime()->GetRemainingSeconds(*clock);
}

// Empty whenever the park cannot be resolved: a service is absent, no park is current, or the
// lookup of its template id throws out_of_range. GetTasks turns that into the main park.
std::optional<park::ParkType> TaskManager::CurrentParkType() const {
    const park::ParkService* parks = _parks.Get();
    const park::IAllParksManager* allParks = _allParks.Get();
    if (parks == nullptr || allParks == nullptr) {
        return std::nullopt;
    }
    const auto& current = parks->VoParkHolder().GetCurrentVoPark();
    if (current == nullptr) {
        return std::nullopt;
    }
    try {
        return allParks->GetParkTypeById(current->TemplateId().ToString());
    } catch (const std::out_of_range&) {
        return std::nullopt;
    }
}

// In the log as well as in the server's error reports: a task left out must show where the player
// is.
void TaskManager::Warn(const std::string& message) {
    platform::EngineLog::Warning(message);
    // The error logger may not be available yet; the message then goes to the local log alone.
    if (kernel::ErrorLogger* errors = _errors.Get()) {
        errors->LogError(platform::LogType::Warning, message, message);
    }
}

} // namespace mirelon::tasks
