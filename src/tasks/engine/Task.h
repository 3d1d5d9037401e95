#pragma once

#include "kernel/values/EpochTime.h"
#include "kernel/values/MongoId.h"
#include "platform/core/Event.h"
#include "tasks/conditions/Condition.h"
#include "tasks/engine/TaskRecords.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::park {
enum class ParkType : std::int32_t;
}
namespace mirelon::tasks {

class ITask;
using TaskProgressChange = std::function<void(ITask& task, ui::ICondition& condition)>;
using TaskFinishable = std::function<void(ITask& task)>;

// One task the player holds, or held (a redeemed record).
class ITask : public std::enable_shared_from_this<ITask> {
public:
    virtual ~ITask() = default;
    virtual const kernel::MongoId& Id() const = 0;
    virtual const std::string& TaskTemplateId() const = 0;
    virtual const std::string& DailyTaskTemplateId() const = 0;
    virtual TaskProvider Provider() const = 0;
    // May hold null entries where a record named no condition class; callers skip them.
    virtual const std::vector<std::unique_ptr<VOCondition>>& Conditions() = 0;
    virtual TaskState State() const = 0;
    virtual std::vector<TaskFlag> Flags() const = 0;
    virtual const VOAcceptTaskInfo& AcceptInfo() const = 0;
    virtual const VORedeemTaskInfo& RedeemInfo() const = 0;
    virtual TaskType GetTaskType() const = 0;
    virtual std::optional<kernel::EpochTime>& ChallengeExpirationTime() = 0;
    virtual const std::optional<std::vector<park::ParkType>>& ParkTypes() const = 0;
    virtual void ChangeState(TaskState state) = 0;
    virtual void Activate() = 0;
    virtual bool MayFulfill() = 0;
    virtual std::string Name() const = 0;
    virtual std::string Description() const = 0;
    virtual std::string RedeemText() const = 0;
    virtual bool Follow() const = 0;
    virtual bool Read() const = 0;
    virtual void Read(bool value) = 0;

    bool IsGenerated() const;
    // The key of the task's texts: the template id, or "daily_task_" and the daily id.
    std::string TextKey() const;
};

// A task instance: a server record (player record, daily tasks) or one made from a template.
class Task : public ITask {
public:
    Task();
    ~Task() override;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;

    // A record of the player list or of "daily_tasks"; throws platform::json::JsonError for a record
    // that is no task.
    static std::shared_ptr<Task> FromRecord(const nlohmann::json& record);

    const kernel::MongoId& Id() const override { return _id; }
    void Id(kernel::MongoId value) { _id = std::move(value); }
    const std::string& TaskTemplateId() const override { return _taskTemplateId; }
    void TaskTemplateId(std::string value) { _taskTemplateId = std::move(value); }
    const std::string& DailyTaskTemplateId() const override { return _dailyTaskTemplateId; }
    void DailyTaskTemplateId(std::string value) { _dailyTaskTemplateId = std::move(value); }
    TaskProvider Provider() const override { return _provider; }
    void Provider(TaskProvider value) { _provider = value; }
    const std::vector<std::unique_ptr<VOCondition>>& Conditions() override { return _conditions; }
    // Detaches the task from the old conditions and attaches it to the new ones; answers the old.
    std::vector<std::unique_ptr<VOCondition>>
    Conditions(std::vector<std::unique_ptr<VOCondition>> conditions);
    TaskState State() const override { return _state; }
    // Sets the state without side effects, as a record does.
    void State(TaskState value) { _state = value; }
    std::vector<TaskFlag> Flags() const override { return _flags.value_or(std::vector<TaskFlag>{}); }
    // Missing when the record carries no flag list.
    const std::optional<std::vector<TaskFlag>>& FlagList() const { return _flags; }
    void Flags(std::optional<std::vector<TaskFlag>> value) { _flags = std::move(value); }
    const VOAcceptTaskInfo& AcceptInfo() const override { return *_acceptInfo; }
    const VORedeemTaskInfo& RedeemInfo() const override { return *_redeemInfo; }
    void Infos(std::shared_ptr<VOAcceptTaskInfo> accept, std::shared_ptr<VORedeemTaskInfo> redeem);
    TaskType GetTaskType() const override { return _taskType; }
    void SetTaskType(TaskType value) { _taskType = value; }
    std::optional<kernel::EpochTime>& ChallengeExpirationTime() override { return _expiration; }
    const std::optional<std::vector<park::ParkType>>& ParkTypes() const override { return _parkTypes; }
    void ParkTypes(std::optional<std::vector<park::ParkType>> value) { _parkTypes = std::move(value); }

    void ChangeState(TaskState state) override;
    void Activate() override;
    bool MayFulfill() override;
    void DeactivateConditions();

    std::string Name() const override;
    std::string Description() const override;
    std::string RedeemText() const override;
    bool Follow() const override { return _follow; }
    void Follow(bool value) { _follow = value; }
    bool Read() const override { return _read; }
    void Read(bool value) override { _read = value; }

    [[nodiscard]] platform::Subscription OnProgressed(TaskProgressChange handler);
    [[nodiscard]] platform::Subscription OnConditionFulfilled(TaskProgressChange handler);
    [[nodiscard]] platform::Subscription OnFinishable(TaskFinishable handler);

    // Queues the accept dialogue and popup, once per run; the manager calls it for unread tasks once
    // all services are ready.
    void ShowAcceptPopup();

private:
    void ActivateConditions();
    void WatchConditions();
    void OnConditionProgress(ui::ICondition& condition);
    void OnConditionFulfilledInner(ui::ICondition& condition);

    kernel::MongoId _id;
    std::string _taskTemplateId;
    std::string _dailyTaskTemplateId;
    TaskProvider _provider = TaskProvider::Advisor;
    std::shared_ptr<VOAcceptTaskInfo> _acceptInfo;
    std::shared_ptr<VORedeemTaskInfo> _redeemInfo;
    TaskType _taskType = TaskType::Task;
    std::optional<kernel::EpochTime> _expiration;
    std::optional<std::vector<park::ParkType>> _parkTypes;
    TaskState _state = TaskState::Active;
    std::optional<std::vector<TaskFlag>> _flags;
    bool _follow = false;
    bool _read = false;
    bool _acceptAnnounced = false;
    std::vector<std::unique_ptr<VOCondition>> _conditions;
    std::vector<platform::Subscription> _conditionTokens;
    std::vector<platform::Subscription> _fulfilledTokens;
    platform::Event<ITask&, ui::ICondition&> _onProgressed;
    platform::Event<ITask&, ui::ICondition&> _onConditionFulfilled;
    platform::Event<ITask&> _onFinishable;
    kernel::MessageSender _sender{this};
};

// A task redeemed before this run, seen through its template.
class RedeemedTask : public ITask {
public:
    explicit RedeemedTask(std::shared_ptr<const ITaskTemplate> taskTemplate);

    const kernel::MongoId& Id() const override { return _template->Id(); }
    const std::string& TaskTemplateId() const override { return _templateId; }
    const std::string& DailyTaskTemplateId() const override { return _none; }
    TaskProvider Provider() const override { return _template->Provider(); }
    // Read once from the template; never registered.
    const std::vector<std::unique_ptr<VOCondition>>& Conditions() override;
    TaskState State() const override { return TaskState::Redeemed; }
    std::vector<TaskFlag> Flags() const override { return {}; }
    const VOAcceptTaskInfo& AcceptInfo() const override { return *_template->AcceptInfo(); }
    const VORedeemTaskInfo& RedeemInfo() const override { return *_template->RedeemInfo(); }
    TaskType GetTaskType() const override { return _template->GetTaskType(); }
    std::optional<kernel::EpochTime>& ChallengeExpirationTime() override { return _noTime; }
    const std::optional<std::vector<park::ParkType>>& ParkTypes() const override { return _noParks; }
    // A redeemed record never changes: each throws std::logic_error.
    void ChangeState(TaskState state) override;
    void Activate() override;
    bool MayFulfill() override;
    std::string Name() const override;
    std::string Description() const override;
    std::string RedeemText() const override;
    bool Follow() const override { return false; }
    bool Read() const override { return _read; }
    void Read(bool value) override { _read = value; }

private:
    std::shared_ptr<const ITaskTemplate> _template;
    std::string _templateId;
    std::string _none;
    std::optional<kernel::EpochTime> _noTime;
    std::optional<std::vector<park::ParkType>> _noParks;
    std::optional<std::vector<std::unique_ptr<VOCondition>>> _conditions;
    bool _read = false;
};

// One condition object per raw record, in order, each written back to compact text and read anew;
// a null record or an unknown type leaves a null entry.
std::vector<std::unique_ptr<VOCondition>> ConditionsFromTemplate(const nlohmann::json& records);

// The localised text of a key; the key itself without a text table.
std::string TaskText(const std::string& key);

} // namespace mirelon::tasks
