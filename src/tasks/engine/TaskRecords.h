#pragma once

#include "kernel/values/MongoId.h"
#include "platform/json/EnumNames.h"
#include "server/account/SystemLog.h"
#include "tasks/actions/Action.h"
#include "tasks/actions/ActionReader.h"
#include "ui/account/AccountSeams.h"

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::tasks {

using TaskType = ui::TaskType;
using TaskState = server::TaskState;

// The character who gives a task; its lower-case name picks the portrait sprites.
enum class TaskProvider : std::int32_t {
    Advisor = 0,
    Ranger = 1,
    RichLady = 2,
    Investor = 3,
    Dinokeeper = 4,
    Garbageman = 5,
    Archaeologist = 6,
    Photographer = 7,
    VisitorBoy = 8,
    Gardener = 9,
    Zookeeper = 10,
    Professor = 11,
    Student = 12,
    PolarExplorer = 13,
    Debby = 14,
    Butler = 15,
    Master = 16
};

// Markers of a task's origin: a generated task has no popup of its own and never joins the
// redeemed list.
enum class TaskFlag : std::int32_t { Generated = 0, Dailymap = 1 };

// What happens when a task is accepted or redeemed: actions in order, and a dialogue shown first.
struct VOTaskInfo {
    std::vector<std::unique_ptr<VOAction>> Actions;
    std::string DialogueId;

    template <class V> void Visit(V& v) {
        v("actions", Actions);
        v("dialogue_id", DialogueId);
    }
};
using VOAcceptTaskInfo = VOTaskInfo;
using VORedeemTaskInfo = VOTaskInfo;

// A task template as the engine reads it.
class ITaskTemplate {
public:
    virtual ~ITaskTemplate() = default;
    virtual const kernel::MongoId& Id() const = 0;
    // The raw condition records; each task reads its own condition objects from them.
    virtual const nlohmann::json& Conditions() const = 0;
    // Shared with the tasks made from the template.
    virtual std::shared_ptr<VOAcceptTaskInfo> AcceptInfo() const = 0;
    virtual std::shared_ptr<VORedeemTaskInfo> RedeemInfo() const = 0;
    virtual std::int32_t TimeSpanMinutes() const = 0;
    virtual TaskType GetTaskType() const = 0;
    virtual TaskProvider Provider() const = 0;
};

class VOTaskTemplate : public ITaskTemplate {
public:
    template <class V> void Visit(V& v) {
        v("_id", _id);
        v("conditions", _conditions, platform::json::NotNull);
        v("accept_info", *_acceptInfo);
        v("redeem_info", *_redeemInfo);
        v("time_span_minutes", _timeSpanMinutes);
        v("task_type", _taskType);
        v("provider", _provider);
    }

    const kernel::MongoId& Id() const override { return _id; }
    const nlohmann::json& Conditions() const override { return _conditions; }
    std::shared_ptr<VOAcceptTaskInfo> AcceptInfo() const override { return _acceptInfo; }
    std::shared_ptr<VORedeemTaskInfo> RedeemInfo() const override { return _redeemInfo; }
    std::int32_t TimeSpanMinutes() const override { return _timeSpanMinutes; }
    TaskType GetTaskType() const override { return _taskType; }
    TaskProvider Provider() const override { return _provider; }

private:
    kernel::MongoId _id;
    nlohmann::json _conditions = nlohmann::json::array();
    std::shared_ptr<VOAcceptTaskInfo> _acceptInfo = std::make_shared<VOAcceptTaskInfo>();
    std::shared_ptr<VORedeemTaskInfo> _redeemInfo = std::make_shared<VORedeemTaskInfo>();
    std::int32_t _timeSpanMinutes = 0;
    TaskType _taskType = TaskType::Task;
    TaskProvider _provider = TaskProvider::Advisor;
};

// The answer of "getTaskData".
struct GetTaskDataResponse {
    std::vector<std::shared_ptr<VOTaskTemplate>> Templates;
};

// Reads the answer's "templates" (any letter case); a template that cannot be read is left out
// with a warning, so one bad record does not cost the others.
GetTaskDataResponse ReadTaskData(const nlohmann::json& result);

// The lower-case member name, as records and sprite names write it.
std::string LowerName(TaskProvider provider);

} // namespace mirelon::tasks

template <> struct mirelon::platform::json::EnumNames<mirelon::ui::TaskType> {
    using E = mirelon::ui::TaskType;
    static constexpr EnumMember<E> Members[] = {{E::Task, "Task"},
                                                {E::Challenge, "Challenge"},
                                                {E::ParkLevel, "ParkLevel"},
                                                {E::Event, "Event"},
                                                {E::PremiumAccount, "PremiumAccount"}};
};

template <> struct mirelon::platform::json::EnumNames<mirelon::tasks::TaskFlag> {
    using E = mirelon::tasks::TaskFlag;
    static constexpr EnumMember<E> Members[] = {{E::Generated, "Generated"}, {E::Dailymap, "Dailymap"}};
};

template <> struct mirelon::platform::json::EnumNames<mirelon::tasks::TaskProvider> {
    using E = mirelon::tasks::TaskProvider;
    static constexpr EnumMember<E> Members[] = {{E::Advisor, "Advisor"},
                                                {E::Ranger, "Ranger"},
                                                {E::RichLady, "RichLady"},
                                                {E::Investor, "Investor"},
                                                {E::Dinokeeper, "Dinokeeper"},
                                                {E::Garbageman, "Garbageman"},
                                                {E::Archaeologist, "Archaeologist"},
                                                {E::Photographer, "Photographer"},
                                                {E::VisitorBoy, "VisitorBoy"},
                                                {E::Gardener, "Gardener"},
                                                {E::Zookeeper, "Zookeeper"},
                                                {E::Professor, "Professor"},
                                                {E::Student, "Student"},
                                                {E::PolarExplorer, "PolarExplorer"},
                                                {E::Debby, "Debby"},
                                                {E::Butler, "Butler"},
                                                {E::Master, "Master"}};
};
