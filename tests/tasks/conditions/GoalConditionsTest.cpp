/*
 * Checks the task conditions that depend on events, bought event rewards, other tasks and
 * achievements. A test fills the fakes, lets ReadCondition build a condition from a JSON record
 * and registers it, which takes the first count from the fakes. It then publishes messages on the
 * fixture's bus and reads the progress straight afterwards, so delivery has to happen inside
 * Publish. The fakes and the bus are not linked: changing a fake announces nothing, and a message
 * changes no fake. A test that needs both must change the fake first and publish second.
 */
#include "tasks/conditions/GoalConditions.h"

#include "features/products/BuyEventRewardCommand.h"
#include "kernel/messages/HudMessages.h"
#include "kernel/services/MessageBus.h"
#include "server/account/AccountFakes.h"
#include "server/seams/EventMessages.h"
#include "server/seams/IEventManager.h"
#include "support/FakeServiceLocator.h"
#include "tasks/conditions/ConditionReader.h"
#include "tasks/engine/ITaskManager.h"
#include "tasks/engine/TaskMessages.h"
#include "tasks/seams/AchievementSeams.h"

#include <chrono>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace mirelon::tasks {
namespace {

using json = nlohmann::json;
using namespace std::chrono_literals;

// Event source whose answers are the public fields below, so a test changes them directly between
// two reads.
class FakeEvents : public server::IEventManager {
public:
    std::vector<server::ActiveEvent> ActiveEvents() const override { return active; }
    // Hands out the live vector rather than a copy, so rewards added to the fake later show
    // through a pointer obtained earlier.
    std::vector<server::VOEventReward>* EventRewards() override { return &rewards; }
    bool IsPiggyBankPaymentPending() const override { return false; }
    // Returns a copy of the record, so clearing decoRewards later cannot change what a caller has
    // already taken. An id without an entry gives nullopt.
    std::optional<server::DecoEventRewardRecord> FirstDecoEventReward(const std::string& id) const override {
        const auto it = decoRewards.find(id);
        // The explicit std::optional gives both branches of the conditional a common type; a bare
        // record and std::nullopt have none.
        return it != decoRewards.end() ? std::optional(it->second) : std::nullopt;
    }
    std::vector<server::ActiveEvent> active;
    std::vector<server::VOEventReward> rewards;
    std::map<std::string, server::DecoEventRewardRecord> decoRewards;
};

// Answers only what the task conditions ask: which templates were redeemed or failed.
class FakeTasks : public ITaskManager {
public:
    std::vector<std::shared_ptr<Task>> GetTasks(bool) const override { return {}; }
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
    std::vector<std::shared_ptr<ITask>> GetRedeemedTaskList() override { return {}; }
    // Answers from the set alone. Publishing a TaskRedeemedMessage does not add to it, so a test
    // inserts the id itself.
    bool IsTaskRedeemed(const std::string& id) const override { return redeemed.contains(id); }
    bool IsTaskFailed(const std::string& id) const override { return failed.contains(id); }
    void RegisterRedeemedTask(ITask&) override {}
    void ToggleFollowTask(ITask&, bool) override {}
    std::shared_ptr<ITask> GetCurrentParkLevelTask() override { return nullptr; }
    std::shared_ptr<Task> GetParkLevelTask(std::size_t) override { return nullptr; }
    std::shared_ptr<Task> GetNextParkLevelTask() override { return nullptr; }
    std::vector<std::shared_ptr<VOTaskTemplate>> templates;
    std::set<std::string> redeemed;
    std::set<std::string> failed;
};

// Stands for the achievement manager. The fixture does not provide it, so a condition has only the
// player record until a test adds this fake to the locator.
class FakeAchievements : public IAchievementProgress {
public:
    bool AchievementsLoaded() const override { return loaded; }
    // An id without an entry counts as 0 finished levels, the same answer as for an achievement
    // with none finished.
    std::int32_t FinishedLevelCount(const std::string& id) const override {
        const auto it = counts.find(id);
        return it != counts.end() ? it->second : 0;
    }
    std::string OpenLevelTypeImage(const std::string&) const override { return "icon"; }
    bool loaded = false;
    std::map<std::string, std::int32_t> counts;
};

class GoalConditionsTest : public ::testing::Test {
protected:
    // The player record holds two level entries for ach_two and nothing for other achievements.
    // The locator gets the addresses of fixture members, which outlive the conditions because
    // those are locals of the test bodies.
    GoalConditionsTest()
        : users(json{{"_id", "5f1a2b3c4d5e6f7a8b9c0d1e"},
                     {"achievement_progress",
                      {{{"_id", "ach_two"}, {"levels", {{{"level", "0"}}, {{"level", "1"}}}}}}}}) {
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<server::IEventManager>(&events);
        locator.Provide<ITaskManager>(&tasks);
        locator.Provide<server::IUserManager>(&users);
        // The event dates in the tests are chosen around this moment: 500s lies before it and
        // 1500s after it.
        users.serverTime = kernel::UtcTime{1000s};
    }
    // Reads and registers in one step, so whatever the first count should see must be in the fakes
    // before this call. A null result is reported with EXPECT_NE because ASSERT_NE cannot be used
    // in a function that returns a value; the check below then keeps Register from being called on
    // null.
    std::unique_ptr<VOCondition> Registered(const json& record) {
        auto condition = ReadCondition(record);
        EXPECT_NE(condition, nullptr) << record.dump();
        if (condition != nullptr) {
            condition->Register();
        }
        return condition;
    }
    // Creates a new task on each call, so two tasks of one template share only the template id,
    // and a condition can match them by nothing else.
    std::shared_ptr<ITask> TaskOf(const std::string& templateId) {
        auto task = std::make_shared<Task>();
        task->TaskTemplateId(templateId);
        return task;
    }

    testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    FakeEvents events;
    FakeTasks tasks;
    testing::FakeUserManager users;
    kernel::MessageSender sender{this};
};

// At 1000s an event from 500s to 1500s runs and gives 1. One from 500s to 500s is over although
// the manager still lists it, and one starting at 1500s has not begun, so being in the list is not
// enough.
TEST_F(GoalConditionsTest, AnEventCountsOnlyWithinItsDates) {
    struct Case {
        const char* name;
        server::ActiveEvent event;
        std::int32_t progress;
    };
    const kernel::UtcTime before{500s};
    const kernel::UtcTime after{1500s};
    const std::vector<Case> cases{
        {"running", {"ev", server::EventKind::Other, before, after}, 1},
        {"ended but still listed", {"ev", server::EventKind::Other, before, before}, 0},
        {"not started", {"ev", server::EventKind::Other, after, after}, 0},
        {"another event", {"other", server::EventKind::Other, before, after}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.active = {c.event};
        // A new condition for each case, so the progress comes from the read at registration and
        // not from an earlier case.
        auto condition = Registered({{"type", "EventActiveCondition"}, {"event_id", "ev"}});
        EXPECT_EQ(condition->Progress(), c.progress);
    }
    // Registered while the list is empty, so only the message below can lead to the event being
    // found.
    events.active.clear();
    auto condition = Registered({{"type", "EventActiveCondition"}, {"event_id", "ev"}});
    events.active = {{"ev", server::EventKind::Other, before, after}};
    bus.Publish(server::EventsChangedMessage(sender));
    EXPECT_TRUE(condition->Fulfilled()) << "a new event list is read again";
}

TEST_F(GoalConditionsTest, BoughtRewardsCountFromTheShopAndEachPurchaseAddsItsAmount) {
    events.rewards = {{"reward_a", 2}, {"reward_b", 5}};
    const features::EventRewardTemplate bought{kernel::MongoId("5f1a2b3c4d5e6f7a8b9c0d11"), {}};
    const features::EventRewardTemplate other{kernel::MongoId("5f1a2b3c4d5e6f7a8b9c0d22"), {}};
    // The entry under test comes last, behind two with other ids, so the count of 2 has to be
    // found by id.
    events.rewards.push_back({"5f1a2b3c4d5e6f7a8b9c0d11", 2});

    auto plain = Registered(
        {{"type", "EventRewardBoughtCondition"}, {"reward_id", "5f1a2b3c4d5e6f7a8b9c0d11"}, {"target", 3}});
    EXPECT_EQ(plain->Progress(), 2);
    // Were the id ignored, this purchase would give 2 + 4 = 6 and pass the target of 3.
    bus.Publish(features::EventRewardBoughtMessage(sender, other, 4));
    EXPECT_FALSE(plain->Fulfilled()) << "another reward's purchase";
    // 2 from the shop plus 1 from the message reaches the target of 3. The fake's own entry stays
    // at 2.
    bus.Publish(features::EventRewardBoughtMessage(sender, bought, 1));
    EXPECT_TRUE(plain->Fulfilled());

    // Counted from the start: the purchase adds to the raw count, so the goal is reachable.
    auto fromStart = Registered({{"type", "EventRewardBoughtCondition"},
                                 {"reward_id", "5f1a2b3c4d5e6f7a8b9c0d11"},
                                 {"target", 1},
                                 {"calc_start_count", true}});
    // The raw count is 2 and so is the start count, which leaves 0. The next purchase makes it 3 -
    // 2 = 1, just the target.
    EXPECT_EQ(fromStart->Progress(), 0);
    bus.Publish(features::EventRewardBoughtMessage(sender, bought, 1));
    EXPECT_EQ(fromStart->Progress(), 1);
    EXPECT_TRUE(fromStart->Fulfilled());
}

// The reward's template comes from the first running decoration event, looked up until found and
// kept once found.
TEST_F(GoalConditionsTest, ABoughtRewardShowsItsTemplateOnceAnEventBringsIt) {
    const json xp = json::array({{{"type", "GrantXpAction"}, {"amount", 5}}});
    // Two actions with different icons, the XP action first, so the expected cardimage_xp shows
    // that the first one decides.
    const json product = json::array({{{"type", "GrantXpAction"}, {"amount", 5}},
                                      {{"type", "AddProductAction"}, {"product_id", "palm"}, {"amount", 1}}});
    struct Case {
        const char* name;
        std::optional<server::DecoEventRewardRecord> record;
        bool valid;
        const char* icon;
    };
    // The skin wins over the action's icon when both are there. The last case is valid with an
    // empty icon, so an empty icon alone does not mean that the template is absent.
    const std::vector<Case> cases{
        {"no event brings it", std::nullopt, false, ""},
        {"skin", server::DecoEventRewardRecord{"reward_skin", xp}, true, "reward_skin"},
        {"first action's icon", server::DecoEventRewardRecord{"", product}, true, "cardimage_xp"},
        {"no actions", server::DecoEventRewardRecord{"", json::array()}, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.decoRewards.clear();
        if (c.record) {
            events.decoRewards["5f1a2b3c4d5e6f7a8b9c0d11"] = *c.record;
        }
        auto condition =
            Registered({{"type", "EventRewardBoughtCondition"}, {"reward_id", "5f1a2b3c4d5e6f7a8b9c0d11"}});
        // A cast to a reference throws std::bad_cast if the reader built another type, so the test
        // stops here instead of using a null pointer.
        auto& reward = dynamic_cast<EventRewardBoughtCondition&>(*condition);
        EXPECT_EQ(reward.IsTemplateValide(), c.valid);
        EXPECT_EQ(reward.GetIcon(), c.icon);
        EXPECT_EQ(reward.GetTaskText().empty(), !c.valid);
    }

    events.decoRewards.clear();
    auto late =
        Registered({{"type", "EventRewardBoughtCondition"}, {"reward_id", "5f1a2b3c4d5e6f7a8b9c0d11"}});
    auto& reward = dynamic_cast<EventRewardBoughtCondition&>(*late);
    EXPECT_FALSE(reward.IsTemplateValide());
    // Added after registration and without a message, so the getter itself has to repeat the
    // lookup.
    events.decoRewards["5f1a2b3c4d5e6f7a8b9c0d11"] = {"reward_skin", xp};
    EXPECT_EQ(reward.GetIcon(), "reward_skin") << "looked up again until found";
    events.decoRewards.clear();
    EXPECT_TRUE(reward.IsTemplateValide()) << "kept after its event ends";
    EXPECT_EQ(reward.GetIcon(), "reward_skin");
}

// Its tap opens the decoration event's window only while such an event runs.
TEST_F(GoalConditionsTest, ABoughtRewardsTapAsksForTheDecorationEventWindow) {
    int asked = 0;
    auto token = bus.Subscribe<server::OpenDecoEventWindowMessage>(
        [&](const server::OpenDecoEventWindowMessage&) { ++asked; });
    // No event brings the reward "r", so the tap has to depend on the running events and not on a
    // found template.
    auto condition = Registered({{"type", "EventRewardBoughtCondition"}, {"reward_id", "r"}});
    auto& reward = dynamic_cast<EventRewardBoughtCondition&>(*condition);
    events.active = {{"xp", server::EventKind::Other}};
    reward.OnClick();
    EXPECT_EQ(asked, 0);
    // The other event stays first in the list, so the search has to go past it to find the
    // decoration event.
    events.active.push_back({"deco", server::EventKind::DecoEvent});
    reward.OnClick();
    EXPECT_EQ(asked, 1);
}

// A finished task counts either from the manager's answer at registration or from a later message.
// Failures add up from the messages: tasks.failed stays empty throughout, yet the count reaches 2.
TEST_F(GoalConditionsTest, TaskConditionsFollowTheirTemplateOnly) {
    tasks.redeemed = {"quest_done"};
    auto before = Registered({{"type", "TaskFinishedCondition"}, {"task_template_id", "quest_done"}});
    EXPECT_TRUE(before->Fulfilled()) << "redeemed before the registration";

    auto finished = Registered({{"type", "TaskFinishedCondition"}, {"task_template_id", "quest_new"}});
    bus.Publish(TaskRedeemedMessage(sender, TaskOf("quest_other")));
    EXPECT_FALSE(finished->Fulfilled());
    // The set is updated before the message goes out, so the manager's answer and the message
    // agree when the condition reacts.
    tasks.redeemed.insert("quest_new");
    bus.Publish(TaskRedeemedMessage(sender, TaskOf("quest_new")));
    EXPECT_TRUE(finished->Fulfilled());

    auto failed =
        Registered({{"type", "TaskFailedCondition"}, {"task_template_id", "challenge"}, {"target", 3}});
    EXPECT_EQ(failed->Progress(), 0);
    bus.Publish(TaskFailedMessage(sender, TaskOf("challenge")));
    bus.Publish(TaskFailedMessage(sender, TaskOf("challenge")));
    bus.Publish(TaskFailedMessage(sender, TaskOf("other")));
    EXPECT_EQ(failed->Progress(), 2) << "each failure of the template once, others ignored";
}

// ach_two has two level entries in the player record, hence 2 before any manager is provided. An
// achievement missing from the record gives 0.
TEST_F(GoalConditionsTest, AchievementLevelsCountTheRecordThenTheManagersRun) {
    const json record = {
        {"type", "AchievementLevelCompletedCondition"}, {"achievement_id", "ach_two"}, {"target", 3}};
    auto fromRecord = Registered(record);
    EXPECT_EQ(fromRecord->Progress(), 2) << "before the manager loads, the player record counts";
    auto none = Registered({{"type", "AchievementLevelCompletedCondition"}, {"achievement_id", "ach_none"}});
    EXPECT_EQ(none->Progress(), 0);

    FakeAchievements achievements;
    // Provided only after the registration, so the condition has to look the manager up later than
    // that. The loaded flag and the count of 3 are set before the message that makes it count
    // again.
    locator.Provide<IAchievementProgress>(&achievements);
    achievements.loaded = true;
    achievements.counts["ach_two"] = 3;
    bus.Publish(kernel::AchievementsChangedMessage(sender));
    EXPECT_TRUE(fromRecord->Fulfilled()) << "a level finished in this run counts";
    // The condition is held as a VOCondition, so the display interface is reached by a cast at run
    // time. ASSERT_NE ends the test before a null pointer would be used.
    auto* shown = dynamic_cast<ui::ITaskCondition*>(fromRecord.get());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetIcon(), "icon");
}

} // namespace
} // namespace mirelon::tasks
