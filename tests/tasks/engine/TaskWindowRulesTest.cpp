/*
 * Checks two rules behind the task window without building any interface: which tasks it lists and
 * in what order, and how long a waiting task's overlay lasts. Tasks are built from JSON records,
 * handed to a task manager double or straight to the rule, and the result is compared with literal
 * values. The overlay test also puts a fixed clock in the service locator, so its times are exact.
 */
#include "tasks/engine/ui/TaskWindowRules.h"

#include "kernel/values/DateUtils.h"
#include "support/FakeServiceLocator.h"
#include "tasks/engine/ITaskManager.h"
#include "tasks/engine/Task.h"

#include <chrono>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::tasks {
namespace {

using json = nlohmann::json;
using namespace std::chrono_literals;

// The current park's tasks and the redeemed list, as the task window asks for them.
class ListedTasks : public ITaskManager {
public:
    // The flag is ignored: the rule gets the tasks just as the test stored them, in the test's
    // order.
    std::vector<std::shared_ptr<Task>> GetTasks(bool) const override { return current; }
    const std::vector<std::shared_ptr<VOTaskTemplate>>& GetTaskTemplates() const override {
        return templates;
    }
    void AcceptTask(ITask&) override {}
    void DeclineTask(ITask&) override {}
    void RemoveTask(const ITask&) override {}
    void RedeemTask(ITask&) override {}
    void SetTaskRead(ITask&) override {}
    bool AddTask(std::shared_ptr<Task>) override { return false; }
    std::shared_ptr<Task> AddNewTask(const std::string&, std::vector<TaskFlag>) override { return nullptr; }
    std::shared_ptr<const VOTaskTemplate> GetTemplate(const std::string&) const override { return nullptr; }
    std::vector<std::shared_ptr<ITask>> GetRedeemedTaskList() override { return redeemed; }
    bool IsTaskRedeemed(const std::string&) const override { return false; }
    bool IsTaskFailed(const std::string&) const override { return false; }
    void RegisterRedeemedTask(ITask&) override {}
    void ToggleFollowTask(ITask&, bool) override {}
    std::shared_ptr<ITask> GetCurrentParkLevelTask() override { return nullptr; }
    std::shared_ptr<Task> GetParkLevelTask(std::size_t) override { return nullptr; }
    std::shared_ptr<Task> GetNextParkLevelTask() override { return nullptr; }
    std::vector<std::shared_ptr<Task>> current;
    std::vector<std::shared_ptr<ITask>> redeemed;
    std::vector<std::shared_ptr<VOTaskTemplate>> templates;
};

std::shared_ptr<Task> MakeTask(const std::string& templateId, const char* state,
                               json conditions = json::array(), TaskType type = TaskType::Task) {
    static int next = 0;
    char id[25];
    // The 20 character prefix and four digits make a 24 character id, which fills the 25 bytes
    // with its terminator. The counter gives each task its own id, so a repeat in a list is the
    // same object and not a clash of ids.
    std::snprintf(id, sizeof id, "5f1a2b3c4d5e6f7a8b9c%04d", ++next);
    auto task = Task::FromRecord({{"_id", id},
                                  {"task_template_id", templateId},
                                  {"State", state},
                                  {"Conditions", std::move(conditions)}});
    task->SetTaskType(type);
    return task;
}

std::vector<std::string> Templates(const std::vector<std::shared_ptr<ITask>>& tasks) {
    std::vector<std::string> ids;
    for (const auto& task : tasks) {
        ids.push_back(task->TaskTemplateId());
    }
    return ids;
}

TEST(TaskWindowRules, StartedLastAddedFirstThenRedeemedLastFirstWithThePremiumTaskOnTop) {
    ListedTasks tasks;
    auto a = MakeTask("a", "started");
    auto b = MakeTask("b", "started");
    auto offered = MakeTask("offered", "active");
    auto premium = MakeTask("premium", "started", json::array(), TaskType::PremiumAccount);
    auto vanished =
        MakeTask("vanished", "started", {{{"type", "EventRewardBoughtCondition"}, {"reward_id", "gone"}}});
    auto r1 = MakeTask("r1", "redeemed");
    auto r2 = MakeTask("r2", "redeemed");
    // Premium stands between a and b, so plain reversal would give b, premium, a; lifting it to
    // the top is a separate rule. b is also the last redeemed entry and would lead that part if it
    // were not already listed.
    tasks.current = {a, premium, b, offered, vanished};
    tasks.redeemed = {r1, r2, b};
    EXPECT_EQ(Templates(TaskWindowList(tasks)), (std::vector<std::string>{"premium", "b", "a", "r2", "r1"}))
        << "offered tasks, a vanished event reward and a second copy of a task are left out";
}

TEST(TaskWindowRules, TheOverlayShowsTheLongestCooldownAndHidesWhenAnyHasEnded) {
    const std::int64_t now = 1'700'000'000;
    testing::FakeServiceLocator locator;
    kernel::DateUtils clock{[now] { return kernel::UtcTime(std::chrono::seconds(now)); },
                            [] { return kernel::TimeSpan{}; }};
    locator.Provide<kernel::DateUtils>(&clock);
    // Condition times are absolute seconds: an offset of 300 becomes now + 300, and a negative one
    // lies in the past.
    const auto waiting = [&](std::int64_t endsIn) {
        return json{
            {"type", "PetAnimalTimeCondition"}, {"animal_id", "rex"}, {"condition_time", now + endsIn}};
    };
    struct Case {
        const char* name;
        json conditions;
        std::optional<std::int64_t> seconds;
    };
    // In the second case one condition still has 1200 s to go, yet the other ended 10 s ago, and
    // that alone removes the overlay.
    const std::vector<Case> cases{
        {"300 s and 1200 s", {waiting(300), waiting(1200)}, 1200},
        {"one has ended", {waiting(1200), waiting(-10)}, std::nullopt},
        {"no waiting condition", {{{"type", "WasteCollectedCondition"}, {"target", 3}}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto task = MakeTask("t", "started", c.conditions);
        const auto left = WaitingOverlayTime(*task, kernel::UtcTime(std::chrono::seconds(now)));
        // Stops the test when only one side holds a value, because left may be dereferenced below
        // only if it has one.
        ASSERT_EQ(left.has_value(), c.seconds.has_value());
        if (c.seconds) {
            EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(*left).count(), *c.seconds);
        }
    }
}

} // namespace
} // namespace mirelon::tasks
