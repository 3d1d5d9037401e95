/*
 * Builds tasks from server records and drives them from activation to the point where they can be
 * finished. FromRecord reads a plain TaskRecord, turns its conditions into objects and hands them
 * to the Task, which subscribes to them. Entering the Started state registers the conditions;
 * their events are passed on to the task's own listeners, and once all are met OnFinishable is
 * raised. Condition slots may be null and keep the position of their record, so each loop tests
 * them. A RedeemedTask only presents a template: it builds its conditions on first use and throws
 * on calls that would run the task.
 */
#include "tasks/engine/Task.h"

#include "content/localisation/ILocalization.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/values/json/EpochTimeJson.h"
#include "kernel/values/json/MongoIdJson.h"
#include "park/records/ParkType.h"
#include "platform/core/Log.h"
#include "platform/json/Reader.h"
#include "tasks/conditions/ConditionReader.h"
#include "tasks/conditions/ConditionServices.h"
#include "tasks/engine/ITaskManager.h"
#include "tasks/engine/TaskMessages.h"
#include "tasks/seams/StorySeams.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

namespace mirelon::tasks {

namespace {

// The server's task record, read in one pass before it becomes a Task.
struct TaskRecord {
    kernel::MongoId Id;
    std::string TaskTemplateId;
    std::string DailyTaskTemplateId;
    TaskProvider Provider = TaskProvider::Advisor;
    VOAcceptTaskInfo AcceptInfo;
    VORedeemTaskInfo RedeemInfo;
    TaskType Type = TaskType::Task;
    std::optional<kernel::EpochTime> Expiration;
    // Optional, so that an absent list stays distinct from an empty one.
    std::optional<std::vector<park::ParkType>> ParkTypes;
    TaskState State = TaskState::Active;
    std::optional<std::vector<TaskFlag>> Flags;
    bool Follow = false;
    bool Read = false;
    // Kept as raw JSON because each entry names its own type; ReadConditions turns the entries
    // into objects afterwards.
    nlohmann::json Conditions;

    template <class V> void Visit(V& v) {
        v("_id", Id);
        v("task_template_id", TaskTemplateId);
        v("daily_task_template_id", DailyTaskTemplateId);
        v("provider_id", Provider);
        v("accept_info", AcceptInfo);
        v("redeem_info", RedeemInfo);
        v("task_type", Type);
        v("expiration_time", Expiration);
        v("park_types", ParkTypes);
        // From here on the keys are capitalised, unlike those above. They have to match the
        // record's spelling exactly.
        v("State", State);
        v("Flags", Flags);
        v("Follow", Follow);
        v("Read", Read);
        v("Conditions", Conditions);
    }
};

const std::string DialogueLogPrefix =
    "<color=#ffd000><b>[DIALOGUE]</b></color> sucessfully enqueued dialogue ";
const std::string TaskLogPrefix = "<color=#ffd000><b>[TASK]</b></color> ";

// A condition of a registered type that could not be read would count as met and let its task be
// finished on the server: its task is refused instead. Unknown types stay as they always were.
void RefuseUnreadConditions(const nlohmann::json& records,
                            const std::vector<std::unique_ptr<VOCondition>>& conditions) {
    if (!records.is_array()) {
        return;
    }
    const std::vector<ConditionTypeName> names = ConditionTypeNames();
    // Relies on conditions[i] having been read from records[i], which is why unread entries have
    // to stay in the list as null slots and must not be removed.
    for (std::size_t i = 0; i < conditions.size() && i < records.size(); ++i) {
        const nlohmann::json& record = records[i];
        // Skips conditions that were read and entries without a usable type name. The order
        // matters: operator[] on a const JSON object needs an existing key, so is_object and
        // contains come first.
        if (conditions[i] != nullptr || !record.is_object() || !record.contains("type") ||
            !record["type"].is_string()) {
            continue;
        }
        const std::string type = record["type"].get<std::string>();
        const bool registered = std::any_of(names.begin(), names.end(), [&](const ConditionTypeName& n) {
            return n.registered && n.name == type;
        });
        if (registered) {
            // The index counts from 0, so a failure in the third entry is reported as condition 2.
            // The type name is cut to 64 characters to keep the message short.
            throw std::runtime_error("its condition " + std::to_string(i) + " (" + type.substr(0, 64) +
                                     ") could not be read");
        }
    }
}

} // namespace

// Without a localisation service the key itself is returned, so callers get a visible text and
// need no check.
std::string TaskText(const std::string& key) {
    const auto* loca = Service<content::ILocalization>();
    return loca != nullptr ? loca->GetString(key) : key;
}

// Returns one slot per record in the same order, or an empty list when the records are not an
// array. Unlike FromRecord it does not refuse unread conditions, so callers have to test each slot
// for null.
std::vector<std::unique_ptr<VOCondition>> ConditionsFromTemplate(const nlohmann::json& records) {
    std::vector<std::unique_ptr<VOCondition>> conditions;
    if (!records.is_array()) {
        return conditions;
    }
    conditions.reserve(records.size());
    for (const nlohmann::json& record : records) {
        if (record.is_null()) {
            // An empty slot keeps the later conditions at the index of their record.
            conditions.emplace_back();
            continue;
        }
        // Each task reads its own objects from the compact text, so no two share a condition.
        conditions.push_back(ReadCondition(nlohmann::json::parse(record.dump())));
    }
    return conditions;
}

// --- ITask ---------------------------------------------------------------------------------------

bool ITask::IsGenerated() const {
    // Held in one variable so that begin and end belong to the same container, whether Flags()
    // returns a reference or a new list.
    const auto flags = Flags();
    return std::find(flags.begin(), flags.end(), TaskFlag::Generated) != flags.end();
}

// The template id takes precedence. A task without one but with the daily id "7" gets
// "daily_task_7", and its name is then looked up as "daily_task_7_name".
std::string ITask::TextKey() const {
    if (!TaskTemplateId().empty()) {
        return TaskTemplateId();
    }
    return "daily_task_" + DailyTaskTemplateId();
}

// --- Task ----------------------------------------------------------------------------------------

Task::Task()
    : _acceptInfo(std::make_shared<VOAcceptTaskInfo>()), _redeemInfo(std::make_shared<VORedeemTaskInfo>()) {}

Task::~Task() = default;

// Throws when a condition of a registered type could not be read; the half-built task is then
// dropped and the caller receives nothing.
std::shared_ptr<Task> Task::FromRecord(const nlohmann::json& record) {
    TaskRecord read;
    platform::json::Read(record, read);
    auto task = std::make_shared<Task>();
    task->_id = std::move(read.Id);
    task->_taskTemplateId = std::move(read.TaskTemplateId);
    task->_dailyTaskTemplateId = std::move(read.DailyTaskTemplateId);
    task->_provider = read.Provider;
    task->Infos(std::make_shared<VOAcceptTaskInfo>(std::move(read.AcceptInfo)),
                std::make_shared<VORedeemTaskInfo>(std::move(read.RedeemInfo)));
    task->_taskType = read.Type;
    task->_expiration = read.Expiration;
    task->_parkTypes = std::move(read.ParkTypes);
    // Assigned directly and not through ChangeState, so a task read as Started has no registered
    // conditions yet. Activate() does that later.
    task->_state = read.State;
    task->_flags = std::move(read.Flags);
    task->_follow = read.Follow;
    task->_read = read.Read;
    std::vector<std::unique_ptr<VOCondition>> conditions =
        ReadConditions(read.Conditions.is_array() ? read.Conditions : nlohmann::json::array());
    // Has to run before the conditions are moved into the task, and needs the raw records to tell
    // an unknown type from a failed read.
    RefuseUnreadConditions(read.Conditions, conditions);
    task->Conditions(std::move(conditions));
    return task;
}

// Null arguments are replaced by default objects, so both pointers can be dereferenced without a
// check, as ShowAcceptPopup does.
void Task::Infos(std::shared_ptr<VOAcceptTaskInfo> accept, std::shared_ptr<VORedeemTaskInfo> redeem) {
    _acceptInfo = accept ? std::move(accept) : std::make_shared<VOAcceptTaskInfo>();
    _redeemInfo = redeem ? std::move(redeem) : std::make_shared<VORedeemTaskInfo>();
}

// Takes over the new conditions and returns the previous ones, which then belong to the caller.
// Neither set is registered or deregistered here.
std::vector<std::unique_ptr<VOCondition>>
Task::Conditions(std::vector<std::unique_ptr<VOCondition>> conditions) {
    // Released before the exchange, because the old conditions may live on with the caller and
    // must no longer call into this task.
    _conditionTokens.clear();
    _fulfilledTokens.clear();
    std::vector<std::unique_ptr<VOCondition>> old = std::exchange(_conditions, std::move(conditions));
    for (const auto& condition : _conditions) {
        if (condition) {
            // Attached once for each set of conditions, whereas the fulfilment listeners are
            // renewed by WatchConditions at each registration.
            _conditionTokens.push_back(condition->OnProgressChanged(
                [this](ui::ICondition& changed) { OnConditionProgress(changed); }));
        }
    }
    WatchConditions();
    return old;
}

void Task::WatchConditions() {
    // A deregistration drops the fulfilment listeners, so they are attached anew before each
    // registration; the old tokens are released first so no listener runs twice.
    _fulfilledTokens.clear();
    for (const auto& condition : _conditions) {
        if (condition) {
            _fulfilledTokens.push_back(
                condition->OnFullfilled([this](ui::ICondition& met) { OnConditionFulfilledInner(met); }));
        }
    }
}

void Task::ChangeState(TaskState state) {
    // Setting the same state again has no effect, so conditions are not registered twice.
    if (state == _state) {
        return;
    }
    // Stored before the conditions are touched, so that code running during their registration
    // already sees the new state.
    _state = state;
    if (state == TaskState::Started) {
        ActivateConditions();
    } else {
        // Applies to every state other than Started, including a change between two such states.
        DeactivateConditions();
    }
}

// Starts a task that was already Started when it was read, for which ChangeState(Started) would
// return early. A task without conditions is left alone, so this path announces no popup for it.
void Task::Activate() {
    if (!_conditions.empty() && _state == TaskState::Started) {
        ActivateConditions();
    }
}

// Null slots count as met, and so does an empty list, for which all_of returns true.
bool Task::MayFulfill() {
    return std::all_of(_conditions.begin(), _conditions.end(),
                       [](const auto& condition) { return !condition || condition->Fulfilled(); });
}

void Task::ActivateConditions() {
    // Listeners are attached first, so a condition that reports its fulfilment during Register is
    // not missed.
    WatchConditions();
    for (const auto& condition : _conditions) {
        if (condition) {
            condition->Register();
        }
    }
    // Generated tasks and tasks already read start silently.
    if (!IsGenerated() && !_read) {
        ShowAcceptPopup();
    }
}

void Task::DeactivateConditions() {
    for (const auto& condition : _conditions) {
        if (condition) {
            condition->DeRegister();
        }
    }
}

void Task::ShowAcceptPopup() {
    // Activation and the pass after start-up both announce an unread task; once per run is enough.
    if (_acceptAnnounced) {
        return;
    }
    // Set before dialogue and popup are handed over, so a nested call made meanwhile returns at
    // once.
    _acceptAnnounced = true;
    // The dialogue comes in addition to the popup, not in its place: the code below runs whether
    // or not it was enqueued.
    if (!_acceptInfo->DialogueId.empty()) {
        if (auto* dialogues = Service<IDialogueManager>();
            dialogues != nullptr &&
            dialogues->EnqueueDialogueNotification(_acceptInfo->DialogueId, _id.ToString())) {
            platform::EngineLog::Info(DialogueLogPrefix + _acceptInfo->DialogueId);
        }
    }
    auto* manager = Service<ITaskManager>();
    auto* bus = Service<kernel::IMessageBus>();
    if (bus == nullptr) {
        return;
    }
    auto data = std::make_shared<TaskNotificationData>(kernel::NotificationConfig(TaskNotificationType, {}),
                                                       Name(), std::string());
    // Gives null, without throwing, for a task that no shared_ptr owns; FromRecord creates its
    // tasks with make_shared.
    data->Task = weak_from_this().lock();
    // Captured weakly so that the callback does not keep the task alive. If the task or the
    // manager is gone when the popup closes, nothing is marked as read.
    std::weak_ptr<ITask> weak = weak_from_this();
    data->OnClose = [weak](kernel::INotification&) {
        auto task = weak.lock();
        auto* tasks = Service<ITaskManager>();
        if (task && tasks != nullptr) {
            tasks->SetTaskRead(*task);
        }
    };
    std::string type = TaskNotificationType;
    // Only a template of type ParkLevel switches to the overview popup. Daily tasks without a
    // template id, a missing manager and an unknown template keep the normal one.
    if (manager != nullptr && !_taskTemplateId.empty()) {
        const auto taskTemplate = manager->GetTemplate(_taskTemplateId);
        if (taskTemplate && taskTemplate->GetTaskType() == TaskType::ParkLevel) {
            type = ParkLevelOverviewNotificationType;
        }
    }
    // The data was built with the default type, so it has to be brought in line with the type that
    // the message carries.
    data->Config.Type = type;
    bus->Publish(kernel::ShowPopupMessage(_sender, type, data, {0.0f, true, false}));
    platform::EngineLog::Info(TaskLogPrefix + "enqueued task accept popup " + _taskTemplateId);
}

void Task::OnConditionProgress(ui::ICondition& condition) {
    _onProgressed.Raise(*this, condition);
}

void Task::OnConditionFulfilledInner(ui::ICondition& condition) {
    // The single condition is announced before the whole task. With two conditions, meeting the
    // first raises just this event; meeting the second raises this one and then OnFinishable.
    _onConditionFulfilled.Raise(*this, condition);
    // The listener count is tested first, which saves going through all conditions when nobody
    // waits for the result.
    if (_onFinishable.Count() > 0 && MayFulfill()) {
        _onFinishable.Raise(*this);
    }
}

std::string Task::Name() const {
    return TaskText(TextKey() + "_name");
}

std::string Task::Description() const {
    return TaskText(TextKey() + "_description");
}

std::string Task::RedeemText() const {
    return TaskText(TextKey() + "_redeem_description");
}

// The caller has to keep the returned token, since releasing it ends the listening; the same holds
// for the two methods below.
platform::Subscription Task::OnProgressed(TaskProgressChange handler) {
    return _onProgressed.Subscribe(std::move(handler));
}

platform::Subscription Task::OnConditionFulfilled(TaskProgressChange handler) {
    return _onConditionFulfilled.Subscribe(std::move(handler));
}

platform::Subscription Task::OnFinishable(TaskFinishable handler) {
    return _onFinishable.Subscribe(std::move(handler));
}

// --- RedeemedTask --------------------------------------------------------------------------------

RedeemedTask::RedeemedTask(std::shared_ptr<const ITaskTemplate> taskTemplate)
    : _template(std::move(taskTemplate)), _templateId(_template->Id().ToString()) {}

const std::vector<std::unique_ptr<VOCondition>>& RedeemedTask::Conditions() {
    // Built on the first call and kept, so later calls return the same objects. They are this
    // task's own and are not registered.
    if (!_conditions) {
        _conditions = ConditionsFromTemplate(_template->Conditions());
    }
    return *_conditions;
}

// Throws where one might expect the call to be ignored, as do the next two methods, so code that
// holds an ITask has to know that it is not a redeemed one before calling them.
void RedeemedTask::ChangeState(TaskState) {
    throw std::logic_error("a redeemed task does not change its state");
}

void RedeemedTask::Activate() {
    throw std::logic_error("a redeemed task is not activated");
}

bool RedeemedTask::MayFulfill() {
    throw std::logic_error("a redeemed task is not fulfilled again");
}

std::string RedeemedTask::Name() const {
    // Uses the template's id directly and not TextKey(), so the "daily_task_" form does not occur
    // here.
    return TaskText(_templateId + "_name");
}

std::string RedeemedTask::Description() const {
    return TaskText(_templateId + "_description");
}

std::string RedeemedTask::RedeemText() const {
    return TaskText(_templateId + "_redeem_description");
}

} // namespace mirelon::tasks
