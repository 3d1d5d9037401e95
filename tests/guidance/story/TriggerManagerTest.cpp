/*
 * Steps the trigger manager frame by frame over fakes and checks which actions run, in what order,
 * and what is sent to the server. Load puts triggers into a player record, starts the manager and
 * answers getTriggers; fulfilled triggers then queue up, and a routine on the host runs them as
 * Frame steps the loop. Actions leave traces in the dialogue and unlock fakes, while the matching
 * commands wait in the lazy batch. A test that needs the server's verdict calls Sent first and
 * then batchService.Reply, because Reply answers entries that have gone out.
 */
#include "guidance/story/TriggerManager.h"

#include "guidance/story/StoryServices.h"
#include "guidance/story/Trigger.h"
#include "input/hints/AdvisorHintMessages.h"
#include "kernel/services/MessageBus.h"
#include "park/simulation/SimulationMessages.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/RoutineHost.h"
#include "server/account/AccountFakes.h"
#include "server/account/IUser.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "server/seams/IAttributionService.h"
#include "server/seams/IUnlockManager.h"
#include "support/FakeServiceLocator.h"
#include "support/LogCapture.h"
#include "support/RecordingRemote.h"
#include "tasks/seams/StoryMessages.h"
#include "tasks/seams/StorySeams.h"

#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace mirelon::guidance {
namespace {

using nlohmann::json;

// Answers the dialogue conditions from a set the test fills, and keeps the dialogues the
// triggers' actions ask for.
class FakeDialogues : public tasks::IDialogueManager {
public:
    bool HasFinishedDialogue(const std::string& id) const override { return finished.contains(id); }
    void QueueDialogue(const std::string& id) override { played.push_back(id); }
    std::set<std::string> finished;
    std::vector<std::string> played;
};

// Grants whatever is asked and notes it in unlocked, so the list shows which unlocks the actions
// have really carried out, not those still waiting for an answer.
class FakeUnlocks : public server::IUnlockManager {
public:
    bool IsFeatureUnlocked(server::UnlockFeature) const override { return false; }
    bool UnlockFeature(server::UnlockFeature feature) override {
        unlocked.push_back(feature);
        return true;
    }
    void LockFeature(server::UnlockFeature) override {}
    std::vector<server::UnlockFeature> unlocked;
};

json DialogueDone(const std::string& id) {
    return {{"type", "DialogueFinishedCondition"}, {"dialogue_id", id}};
}
json Play(const std::string& id) {
    return {{"type", "PlayDialogueAction"}, {"dialogue_id", id}};
}
// The keys keep the capitals of the trigger format ("Actions" and "Repeating", but "conditions"),
// because JSON keys are case-sensitive.
json Trigger(const std::string& id, json conditions, json actions, bool repeating = false) {
    return {{"_id", id},
            {"conditions", std::move(conditions)},
            {"Actions", std::move(actions)},
            {"Repeating", repeating}};
}

class TriggerManagerTest : public ::testing::Test {
protected:
    // The manager's constructor is not given the dialogues, unlocks or batch manager, so they have
    // to be found through the locator and are provided before a test builds a manager.
    TriggerManagerTest() {
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<server::IBatchManager>(&batches);
        locator.Provide<tasks::IDialogueManager>(&dialogues);
        locator.Provide<server::IUnlockManager>(&unlocks);
        locator.Provide<platform::RoutineHost>(&host);
        batches.Initialize();
        dialogues.finished = {"done"};
        tokens.push_back(bus.Subscribe<input::ShowAdvisorHintMessage>(
            [this](const input::ShowAdvisorHintMessage& m) { hints.push_back(m.Config.HintType); }));
    }

    // Starts the manager over a player record with these active triggers and answers getTriggers.
    void Load(const json& active, const json& executed = json::array()) {
        users = std::make_unique<testing::FakeUserManager>(json{{"_id", "5f1a2b3c4d5e6f7a8b9c0d1e"},
                                                                {"active_triggers", active},
                                                                {"executed_triggers", executed}});
        manager = std::make_unique<TriggerManager>(bus, service, kernel::Later<server::IUserManager>(*users),
                                                   kernel::Later<kernel::ILoca>());
        // Returning true tells the manager that the routine was taken. It then lives in the host
        // and goes on as the loop steps, which gives the tests control over when a trigger runs.
        manager->SetRoutineStarter([this](platform::Routine routine) {
            host.Start(std::move(routine));
            return true;
        });
        // The text is picked at the moment of the report: if an action had already played a
        // dialogue, played would not be empty and the other text would land in order.
        manager->SetTutorialCompleted([this] {
            order.push_back(dialogues.played.empty() ? "tutorial, then actions" : "tutorial after actions");
        });
        // The starter and the callback are set before this, and the reply comes after it, since
        // Initialize asks for getTriggers and the answer completes the start.
        manager->Initialize();
        remote.Reply("getTriggers", {{"templates", active}});
    }
    // One step runs at most one queued trigger, so the number of Frame calls in a test is the
    // number of turns the runner gets.
    void Frame() { loop.Step(0.02f); }
    // The entries sent since the last call.
    json Sent() {
        batches.LazyBatch().Execute();
        json all = json::array();
        for (const auto& batch : batchService.sent) {
            for (const json& payload : batch.payloads) {
                all.push_back(payload);
            }
        }
        batchService.sent.clear();
        return all;
    }
    std::vector<std::string> SentIds() {
        std::vector<std::string> ids;
        for (const json& entry : Sent()) {
            ids.push_back(entry.at("trigger_id"));
        }
        return ids;
    }

    testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    testing::FakeBatchService batchService;
    server::BatchManager batches{bus, &batchService};
    testing::RecordingRemote remote;
    TriggerService service{remote};
    FakeDialogues dialogues;
    FakeUnlocks unlocks;
    platform::FrameLoop loop;
    platform::RoutineHost host{loop};
    std::unique_ptr<testing::FakeUserManager> users;
    std::unique_ptr<TriggerManager> manager;
    std::vector<std::string> hints;
    std::vector<std::string> order;
    std::vector<kernel::MessageSubscriptionToken> tokens;
    kernel::MessageSender sender{this};
};

// Two triggers are fulfilled from the start and a third waits. The two take one frame each, and by
// the third frame the runner has found the queue empty and ended.
TEST_F(TriggerManagerTest, FulfilledTriggersRunOnePerFrameInOrderAndLeaveTheActiveList) {
    Load(json::array({Trigger("t_a", {DialogueDone("done")}, {Play("dia_a")}),
                      Trigger("t_b", {DialogueDone("done")}, {Play("dia_b")}),
                      Trigger("t_wait", {DialogueDone("later")}, {Play("dia_c")})}));
    ASSERT_TRUE(manager->IsInitialized());
    EXPECT_EQ(remote.Params("getTriggers"), (std::vector<json>{json::array()}));
    EXPECT_EQ(manager->QueuedCount(), 2u) << "conditions met at registration report at once";
    EXPECT_TRUE(dialogues.played.empty()) << "nothing runs before the end of a frame";

    Frame();
    EXPECT_EQ(dialogues.played, (std::vector<std::string>{"dia_a"}));
    Frame();
    EXPECT_EQ(dialogues.played, (std::vector<std::string>{"dia_a", "dia_b"}));
    Frame();
    EXPECT_FALSE(manager->RunnerActive()) << "the runner ends on an empty queue";

    const json sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    // Both lists hold one object per entry of the trigger: the action gives its dialogue_id, while
    // the finished-dialogue condition has nothing to report and gives an empty object.
    EXPECT_EQ(sent[0], (json{{"command_name", "setTriggerExecuted"},
                             {"trigger_id", "t_a"},
                             {"action_params", {{{"dialogue_id", "dia_a"}}}},
                             {"condition_params", {json::object()}},
                             {"repeating", false}}));
    EXPECT_EQ(sent[1].at("trigger_id"), "t_b");
    batchService.Reply({true, true});
    EXPECT_EQ(manager->ActiveTriggerIds(), (std::vector<std::string>{"t_wait"}));
    EXPECT_EQ(users->User()->ExecutedTriggers(), (std::vector<std::string>{"t_a", "t_b"}));
    ASSERT_EQ(users->User()->ActiveTriggers().size(), 1u) << "the player record follows the manager";
    EXPECT_EQ(users->User()->ActiveTriggers()[0].at("_id"), "t_wait");

    // A trigger fulfilled later waits for the next update tick to start a runner.
    dialogues.finished.insert("later");
    bus.Publish(tasks::FinishedDialogueMessage(sender, "later"));
    // The earlier runner has ended, so a frame alone changes nothing and played stays at two. The
    // tick starts a new runner, which needs one more frame to act.
    Frame();
    EXPECT_EQ(dialogues.played.size(), 2u);
    bus.Publish(park::UpdateTickMessage(sender));
    Frame();
    EXPECT_EQ(dialogues.played.back(), "dia_c");
    EXPECT_EQ(SentIds(), (std::vector<std::string>{"t_wait"}));
}

// t_old is queued because its condition is met, although the player record lists it as executed;
// its turn just takes it off the active list. t_empty has no condition that could report, so the
// count is 1 and it stays active.
TEST_F(TriggerManagerTest, EmptyConditionsNeverQueueAtLoadAndExecutedTriggersAreCleanedWithoutACommand) {
    Load(json::array({Trigger("t_empty", json::array(), {Play("dia_e")}),
                      Trigger("t_old", {DialogueDone("done")}, {Play("dia_old")})}),
         json::array({"t_old"}));
    EXPECT_EQ(manager->QueuedCount(), 1u);
    Frame();
    Frame();
    EXPECT_TRUE(dialogues.played.empty()) << "an executed trigger runs no action";
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(manager->ActiveTriggerIds(), (std::vector<std::string>{"t_empty"}));
}

TEST_F(TriggerManagerTest, ARepeatingTriggerFiresAgainNextFrameAndNeverBecomesExecuted) {
    Load(json::array({Trigger("t_rep", {DialogueDone("done")}, {Play("dia_r")}, true)}));
    Frame();
    Frame();
    EXPECT_EQ(dialogues.played, (std::vector<std::string>{"dia_r", "dia_r"}));
    dialogues.finished.clear();
    // Two frames have played twice and the trigger is queued again by now, so the third frame
    // still plays it. With the set empty the condition then fails, and the fourth frame adds
    // nothing: three in all.
    bus.Publish(tasks::FinishedDialogueMessage(sender, "other"));
    Frame();
    Frame();
    EXPECT_EQ(dialogues.played.size(), 3u)
        << "the frame after the last reset still ran; then it holds no more";

    const json sent = Sent();
    ASSERT_EQ(sent.size(), 3u);
    for (const json& entry : sent) {
        EXPECT_EQ(entry.at("repeating"), true);
    }
    EXPECT_TRUE(users->User()->ExecutedTriggers().empty());
    EXPECT_EQ(manager->ActiveTriggerIds(), (std::vector<std::string>{"t_rep"}));
}

TEST_F(TriggerManagerTest, AFeatureUnlockWaitsForTheServersConfirmationAndNeverRunsOnARefusal) {
    const json unlock = {{"type", "UnlockFeatureAction"}, {"feature", "shop"}};
    // t_ok mixes both kinds of action: the unlock waits for the answer while the dialogue behind
    // it does not. In action_params the unlock still takes index 0 with an empty object, and the
    // dialogue index 1.
    Load(json::array({Trigger("t_ok", {DialogueDone("done")}, {unlock, Play("dia_ok")}),
                      Trigger("t_refused", {DialogueDone("done")},
                              {{{"type", "UnlockFeatureAction"}, {"feature", "booster"}}})}));
    Frame();
    EXPECT_EQ(dialogues.played, (std::vector<std::string>{"dia_ok"})) << "the other actions run at once";
    EXPECT_TRUE(unlocks.unlocked.empty());
    const json first = Sent();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].at("action_params"), (json{json::object(), {{"dialogue_id", "dia_ok"}}}))
        << "the held-back unlock keeps its place";
    batchService.Reply({true});
    EXPECT_EQ(unlocks.unlocked, (std::vector<server::UnlockFeature>{server::UnlockFeature::shop}));

    Frame();
    ASSERT_EQ(Sent().size(), 1u);
    batchService.Reply({false});
    EXPECT_EQ(unlocks.unlocked.size(), 1u) << "a refused entry unlocks nothing";
}

// The hint depends on which triggers are active, not on their running: the condition is never met
// and there are no actions. The third case lists both prologue triggers with the first one last,
// and its hint still wins.
TEST_F(TriggerManagerTest, ThePrologueHintFollowsTheActivePrologueTriggers) {
    struct Case {
        std::vector<std::string> active;
        std::vector<std::string> hints;
    };
    const std::vector<Case> cases{
        {{"trigger_01_prologue_01"}, {"advisor_hint_clean_enclosure_input"}},
        {{"trigger_02_prologue_02"}, {"advisor_hint_tutorial_feeding"}},
        {{"trigger_02_prologue_02", "trigger_01_prologue_01"}, {"advisor_hint_clean_enclosure_input"}},
        {{"trigger_other"}, {}},
    };
    for (const Case& c : cases) {
        // Load runs once per case on the same fixture, and the subscription from the constructor
        // keeps adding to this list.
        hints.clear();
        json active = json::array();
        for (const std::string& id : c.active) {
            active.push_back(Trigger(id, {DialogueDone("never")}, json::array()));
        }
        Load(active);
        EXPECT_EQ(hints, c.hints) << active.dump();
    }
}

// Two triggers run, yet order must hold a single entry, and that entry has to be written while
// played is still empty.
TEST_F(TriggerManagerTest, TheFirstPrologueTriggerReportsTheTutorialOnceBeforeItsActions) {
    Load(json::array({Trigger("trigger_01_prologue_01", {DialogueDone("done")}, {Play("dia_p")}),
                      Trigger("t_next", {DialogueDone("done")}, {Play("dia_n")})}));
    Frame();
    Frame();
    EXPECT_EQ(order, (std::vector<std::string>{"tutorial, then actions"}));
    EXPECT_EQ(dialogues.played, (std::vector<std::string>{"dia_p", "dia_n"}));
}

// Without a report of its own the manager tells the attribution service, once, for the first
// prologue trigger only.
TEST_F(TriggerManagerTest, ByDefaultTheFirstPrologueTriggerTellsTheAttributionService) {
    // The manager is built by hand instead of through Load, which sets a tutorial callback of its
    // own and would replace the default under test.
    testing::TutorialAttribution attribution;
    users = std::make_unique<testing::FakeUserManager>(
        json{{"_id", "5f1a2b3c4d5e6f7a8b9c0d1e"},
             {"active_triggers",
              json::array({Trigger("t_before", {DialogueDone("done")}, {Play("dia_b")}),
                           Trigger("trigger_01_prologue_01", {DialogueDone("done")}, {Play("dia_p")})})}});
    manager = std::make_unique<TriggerManager>(bus, service, kernel::Later<server::IUserManager>(*users),
                                               kernel::Later<kernel::ILoca>(),
                                               kernel::Later<server::IAttributionService>(attribution));
    manager->SetRoutineStarter([this](platform::Routine routine) {
        host.Start(std::move(routine));
        return true;
    });
    manager->Initialize();
    remote.Reply("getTriggers", {{"templates", users->User()->ActiveTriggers()}});
    Frame();
    EXPECT_EQ(attribution.tutorials, 0) << "another trigger reports nothing";
    Frame();
    EXPECT_EQ(attribution.tutorials, 1);
    EXPECT_EQ(dialogues.played, (std::vector<std::string>{"dia_b", "dia_p"}));
}

TEST_F(TriggerManagerTest, AFailedLoadIsRetriedAndFinallyStartsEmptyInsteadOfHanging) {
    users = std::make_unique<testing::FakeUserManager>(
        json{{"_id", "5f1a2b3c4d5e6f7a8b9c0d1e"},
             {"active_triggers", json::array({Trigger("t_a", {DialogueDone("done")}, {Play("dia_a")})})}});
    manager = std::make_unique<TriggerManager>(bus, service, kernel::Later<server::IUserManager>(*users),
                                               kernel::Later<kernel::ILoca>());
    manager->SetRoutineStarter([this](platform::Routine routine) {
        host.Start(std::move(routine));
        return true;
    });
    testing::LogCapture log;
    manager->Initialize();
    // The failed request is repeated without any frame passing, so the reply right after it
    // already finds a new request to answer.
    remote.Fail("getTriggers", "down");
    EXPECT_FALSE(manager->IsInitialized());
    // The templates are empty, yet t_a is active: the active triggers come from the player record,
    // not from this answer.
    remote.Reply("getTriggers", {{"templates", json::array()}});
    EXPECT_TRUE(manager->IsInitialized()) << "one failure, then the answer";
    EXPECT_EQ(manager->ActiveTriggerIds(), (std::vector<std::string>{"t_a"}));
    EXPECT_TRUE(log.Contains("getTriggers failed (attempt 1 of 3): down")) << log.Text();

    TriggerManager second(bus, service, kernel::Later<server::IUserManager>(*users),
                          kernel::Later<kernel::ILoca>());
    second.SetRoutineStarter([](platform::Routine) { return false; });
    second.Initialize();
    // With the 3 attempts the log names, the first two failures each lead to another request, and
    // the third makes the manager stop asking and count as initialized.
    for (int i = 0; i < TriggerManager::MaxLoadAttempts; ++i) {
        EXPECT_FALSE(second.IsInitialized());
        remote.Fail("getTriggers", "down");
    }
    EXPECT_TRUE(second.IsInitialized()) << "bounded retries, then the game goes on";
    EXPECT_TRUE(second.GetTriggers().empty());
    EXPECT_TRUE(log.Contains("starting without trigger templates"));
}

} // namespace
} // namespace mirelon::guidance
