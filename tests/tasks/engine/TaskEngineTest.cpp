/*
 * The task engine runs here from load to redemption with a real message bus, batch manager and
 * frame loop, and with fakes at its borders. Templates come as the answer to getTaskData, task
 * records inside the user message; the park message and the end of start-up follow and activate
 * the tasks. Statistic changes then move conditions. Results come out as popups and redemption
 * messages on the bus and as commands in batches, which Sent flushes, answers and collects. Time
 * has three separate sources: the clock's seconds, the frames of the loop and the batch manager's
 * timed update.
 */
#include "kernel/messages/InitializationMessages.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/services/MessageBus.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/MongoIdGenerator.h"
#include "park/managers/ParkService.h"
#include "park/records/AllParksManager.h"
#include "park/records/ParkType.h"
#include "park/records/VOPark.h"
#include "park/simulation/SimulationMessages.h"
#include "park/spawning/ParkMessages.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/RoutineHost.h"
#include "server/account/StatisticsMessages.h"
#include "server/account/User.h"
#include "server/account/UserMessages.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "server/seams/EventMessages.h"
#include "server/seams/IUnlockManager.h"
#include "server/transport/StandardJsonConverter.h"
#include "server/wallet/PaymentManager.h"
#include "server/wallet/VOPrice.h"
#include "support/FakeServiceLocator.h"
#include "support/LogCapture.h"
#include "support/RecordedStatistics.h"
#include "support/RecordingRemote.h"
#include "tasks/engine/TaskCommands.h"
#include "tasks/engine/TaskManager.h"
#include "tasks/engine/TaskMessages.h"
#include "tasks/engine/TaskService.h"
#include "tasks/seams/StorySeams.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace mirelon::tasks {
namespace {

using json = nlohmann::json;

// Clock and expirations share this base: an end at kNow is already over, one at kNow + 60 is still
// open.
constexpr std::int64_t kNow = 1'700'000'000;

// ActiveEventList tells a missing list from an empty one, ActiveEvents makes both an empty vector.
// The rule for event tasks needs that difference: with no list they stay.
class Events : public server::IEventManager {
public:
    std::vector<server::ActiveEvent> ActiveEvents() const override {
        return list.value_or(std::vector<server::ActiveEvent>{});
    }
    std::optional<std::vector<server::ActiveEvent>> ActiveEventList() const override { return list; }
    bool IsPiggyBankPaymentPending() const override { return false; }
    std::optional<std::vector<server::ActiveEvent>> list;
};

// A vector rather than a set, so that the order of the unlocks and any repeats show up in a
// comparison.
class Unlocks : public server::IUnlockManager {
public:
    bool IsFeatureUnlocked(server::UnlockFeature) const override { return false; }
    bool UnlockFeature(server::UnlockFeature feature) override {
        unlocked.push_back(feature);
        return true;
    }
    void LockFeature(server::UnlockFeature) override {}
    std::vector<server::UnlockFeature> unlocked;
};

// Both ways of starting a dialogue write to the same list, so a test sees the id whichever one the
// engine takes. No dialogue counts as finished.
class Dialogues : public IDialogueManager {
public:
    bool HasFinishedDialogue(const std::string&) const override { return false; }
    void QueueDialogue(const std::string& id) override { queued.push_back(id); }
    bool EnqueueDialogueNotification(const std::string& id, const std::string&) override {
        queued.push_back(id);
        return true;
    }
    std::vector<std::string> queued;
};

struct Popup {
    std::string type;
    std::shared_ptr<TaskNotificationData> data;
};

json Condition(const char* type, int target) {
    return {{"type", type}, {"target", target}};
}

// With minutes left at 0 the template sets no time span. The accept actions and the dialogue ids
// are empty, so just the rewards passed in take effect.
json TaskTemplate(const char* id, const char* kind, json conditions, json rewards = json::array(),
                  int minutes = 0) {
    return {{"_id", id},
            {"task_type", kind},
            {"provider", "ranger"},
            {"time_span_minutes", minutes},
            {"conditions", std::move(conditions)},
            {"accept_info", {{"actions", json::array()}, {"dialogue_id", ""}}},
            {"redeem_info", {{"actions", std::move(rewards)}, {"dialogue_id", ""}}}};
}

// A started task as the player record holds it. Flags is present though empty, which matters: a
// record with that field is dropped when its template was redeemed, one without it stays. Without
// an expiration the field is left out rather than written as null, and the task has no time limit.
json Record(const char* id, const char* templateId, const char* kind, json conditions,
            std::optional<std::int64_t> expiration = std::nullopt) {
    json record = {{"_id", id},
                   {"task_template_id", templateId},
                   {"task_type", kind},
                   {"State", "started"},
                   {"Flags", json::array()},
                   {"Read", true},
                   {"Conditions", std::move(conditions)}};
    if (expiration) {
        record["expiration_time"] = *expiration;
    }
    return record;
}

class TaskEngineTest : public ::testing::Test {
protected:
    TaskEngineTest() {
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<server::IBatchManager>(&batches);
        locator.Provide<server::IStatistics>(&stats);
        locator.Provide<kernel::DateUtils>(&clock);
        locator.Provide<platform::RoutineHost>(&host);
        locator.Provide<ITaskManager>(&manager);
        locator.Provide<IDialogueManager>(&dialogues);
        locator.Provide<server::IUnlockManager>(&unlocks);
        batches.Initialize();
        // 7 pins meet the pin conditions with a target of 5 at load; 1 piece of waste leaves a
        // target of 3 open, so waste conditions are met by SetStat.
        stats.stats = {{"xp_pins_collected", 7}, {"waste_collected", 1}};
        popupToken = bus.Subscribe<kernel::ShowPopupMessage>([this](const kernel::ShowPopupMessage& m) {
            popups.push_back({m.Type(), std::dynamic_pointer_cast<TaskNotificationData>(m.Data())});
        });
        redeemedToken = bus.Subscribe<TaskRedeemedMessage>(
            [this](const TaskRedeemedMessage& m) { redeemedMessages.push_back(m.Task().TaskTemplateId()); });
    }

    // Templates, then the player record, then the park and the end of start-up.
    void Start(json records, json templates, json redeemed = json::array()) {
        // Initialize comes first, as it asks for getTaskData and the reply needs that request. The
        // park message carries no park here; its arrival is enough for the activation.
        manager.Initialize();
        remote.Reply("getTaskData", {{"templates", std::move(templates)}});
        Receive(std::move(records), std::move(redeemed));
        bus.Publish(park::ParkMessage(sender, nullptr));
        bus.Publish(kernel::AllCoresInitializedMessage(sender));
    }
    // The record goes through JSON text and the converter, so its tasks are parsed together with
    // the user that holds them. Each call makes a fresh user, and the fixture keeps it alive.
    void Receive(json records, json redeemed = json::array()) {
        const json user = {{"Tasks", std::move(records)}, {"redeemed_tasks", std::move(redeemed)}};
        auto record = server::StandardJsonConverter().DeserializeObject<server::User>(user.dump());
        userRecord = std::make_shared<server::User>(std::move(*record));
        bus.Publish(server::UserDataReceivedMessage(sender, userRecord));
    }
    void Frame() { loop.Step(0.02f); }
    // The entries of one command sent so far, after a flush; every batch sent is answered with
    // success, so the next can go.
    std::vector<json> Sent(const std::string& command) {
        // The index lives in the fixture, so a batch answered in an earlier call is not answered
        // twice. A test that clears the sent list must set it back to 0.
        auto answer = [this] {
            for (; answered < batchService.sent.size(); ++answered) {
                const auto& batch = batchService.sent[answered];
                batchService.Reply(std::vector<bool>(batch.payloads.size(), true), batch.batchId);
            }
        };
        answer();
        // A batch in flight is answered before the update, so the waiting commands can leave; the
        // second call answers the batch that the update has just sent. Handlers that wait for the
        // server's yes have therefore run when Sent returns.
        batches.TimedUpdate(2.0f, false);
        answer();
        std::vector<json> entries;
        // The walk covers each batch since the list was last cleared, not just the new ones. A
        // count that stays at 1 over two calls means nothing further was sent, and back() is the
        // latest entry.
        for (const auto& batch : batchService.sent) {
            for (const json& entry : batch.payloads) {
                if (entry.value("command_name", "") == command) {
                    entries.push_back(entry);
                }
            }
        }
        return entries;
    }
    std::vector<std::string> PopupTypes() const {
        std::vector<std::string> types;
        for (const Popup& popup : popups) {
            types.push_back(popup.type);
        }
        return types;
    }
    // Closing is told to the data's OnClose, which is where the engine hears of it. The
    // notification passed in does nothing, so the same popup can be closed twice.
    void Close(const Popup& popup) {
        struct Open : kernel::INotification {
            void Close() override {}
        } open;
        popup.data->OnClose(open);
    }
    // The new value is stored before the message goes, so a condition that reads the statistics
    // instead of the message gets the same number. An unknown name starts at 0.
    void SetStat(const std::string& name, float value) {
        const float old = stats.stats[name];
        stats.stats[name] = value;
        bus.Publish(server::StatisticChangedMessage(sender, name, value, old));
    }

    kernel::MessageSender sender{this};
    std::int64_t now = kNow;
    testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    testing::FakeBatchService batchService;
    server::BatchManager batches{bus, &batchService};
    testing::RecordedStatistics stats;
    // The clock asks for now at each call, so changing that member moves the time for all users of
    // the clock.
    kernel::DateUtils clock{[this] { return kernel::UtcTime(std::chrono::seconds(now)); },
                            [] { return kernel::TimeSpan{}; }};
    platform::FrameLoop loop;
    platform::RoutineHost host{loop};
    kernel::MongoIdGenerator ids{[] { return std::int64_t{1'700'000'000'000}; }, "device"};
    testing::RecordingRemote remote;
    TaskService service{remote};
    Events events;
    Dialogues dialogues;
    Unlocks unlocks;
    // Declared after the bus, the service and the other members it refers to, so it is built after
    // them and destroyed before them. The empty arguments leave their services unset; the
    // park-switch test builds its own engine because it needs park services.
    TaskManager manager{bus,
                        service,
                        kernel::Later<server::IEventManager>(events),
                        kernel::Later<kernel::DateUtils>(clock),
                        {},
                        kernel::Later<kernel::MongoIdGenerator>(ids),
                        {},
                        {},
                        {}};
    std::shared_ptr<server::User> userRecord;
    std::vector<Popup> popups;
    std::size_t answered = 0;
    std::vector<std::string> redeemedMessages;
    kernel::MessageSubscriptionToken popupToken;
    kernel::MessageSubscriptionToken redeemedToken;
};

// When the reward popup comes, when "redeemTask" goes and who announces the redemption, for each
// kind of task finished at load.
TEST_F(TaskEngineTest, RedeemTimingPerKind) {
    struct Case {
        const char* kind;
        bool sentBeforeClose; // "redeemTask" at the end of the frame after the popup
    };
    // A story task waits for the player to close the popup; a challenge or an event sends
    // redeemTask earlier, without waiting. The redemption message comes at closing for all three
    // kinds.
    const Case cases[] = {{"task", false}, {"challenge", true}, {"event", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        popups.clear();
        redeemedMessages.clear();
        // Flushes what the previous kind left waiting before the list and its index are cleared
        // together; a leftover command would otherwise count for the next kind. The empty name is
        // used for the flush alone.
        Sent("");
        batchService.sent.clear();
        answered = 0;
        manager.DeInitialize();
        const json met = json::array({Condition("CollectXpPinsCondition", 5)});
        Start(json::array(
                  {Record("5f00000000000000000000a1", "5f00000000000000000000b1", c.kind, met, kNow + 3600)}),
              json::array({TaskTemplate("5f00000000000000000000b1", c.kind, met)}));
        EXPECT_TRUE(popups.empty()) << "the popup waits for the end of the frame";
        Frame();
        ASSERT_EQ(PopupTypes(), std::vector<std::string>{"TaskRewardNotification"});
        EXPECT_TRUE(popups[0].data->Redeem);
        EXPECT_FLOAT_EQ(popups[0].data->CloseAnimDelay, 1.0f);
        Frame();
        Frame();
        EXPECT_EQ(Sent("redeemTask").size(), c.sentBeforeClose ? 1u : 0u);
        EXPECT_EQ(redeemedMessages.size(), 0u);
        // Closing redeems the story task. For the other kinds the command is already out, so the
        // total stays at 1 and closing adds the announcement.
        Close(popups[0]);
        EXPECT_EQ(Sent("redeemTask").size(), 1u);
        EXPECT_EQ(redeemedMessages.size(), 1u);
        Close(popups[0]);
        EXPECT_EQ(Sent("redeemTask").size(), 1u) << "closing twice redeems once";
        EXPECT_EQ(redeemedMessages.size(), 1u);
        EXPECT_EQ(PopupTypes().size(), 1u) << "one reward popup";
        EXPECT_TRUE(manager.GetTasks(false).empty());
    }
}

// A story task met before its park loads waits for the activation, then shows one popup even when
// its condition flips; one met later shows it too.
TEST_F(TaskEngineTest, AStoryTaskGetsOneRewardPopupPerRun) {
    const json conditions = json::array({Condition("WasteCollectedCondition", 3)});
    const json templates = json::array({TaskTemplate("5f00000000000000000000b2", "task", conditions)});
    // The steps of Start are done by hand to put a frame between the record and the park message.
    manager.Initialize();
    remote.Reply("getTaskData", {{"templates", templates}});
    Receive(
        json::array({Record("5f00000000000000000000a2", "5f00000000000000000000b2", "task", conditions)}));
    Frame();
    EXPECT_TRUE(popups.empty());
    bus.Publish(park::ParkMessage(sender, nullptr));
    Frame();
    EXPECT_TRUE(popups.empty()) << "1 of 3";
    // The condition is met, unmet and met again within one frame. Were each fulfilment to bring
    // its own popup, two would show up.
    SetStat("waste_collected", 3);
    SetStat("waste_collected", 2);
    SetStat("waste_collected", 4);
    Frame();
    Frame();
    EXPECT_EQ(PopupTypes(), std::vector<std::string>{"TaskRewardNotification"});
}

// A challenge whose time is over is not redeemed; the next tick fails it, sends "failedTask" and
// the failure holds within the run.
TEST_F(TaskEngineTest, AChallengeMetWithNoTimeLeftFailsOnTheNextTick) {
    // The time is over at the exact second: the end equals the clock. Frames alone neither redeem
    // the challenge nor fail it; the update tick does the failing, and its popup comes at once,
    // without a frame in between.
    const json met = json::array({Condition("CollectXpPinsCondition", 5)});
    Start(
        json::array({Record("5f00000000000000000000a3", "5f00000000000000000000b3", "challenge", met, kNow)}),
        json::array({TaskTemplate("5f00000000000000000000b3", "challenge", met)}));
    Frame();
    Frame();
    EXPECT_TRUE(popups.empty());
    EXPECT_FALSE(manager.IsTaskFailed("5f00000000000000000000b3"));
    bus.Publish(park::UpdateTickMessage(sender));
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].data->TitleText, "popup_failed_task_title");
    const auto failed = Sent("failedTask");
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0]["template_id"], "5f00000000000000000000b3");
    EXPECT_TRUE(manager.GetTasks(false).empty());
    EXPECT_TRUE(manager.IsTaskFailed("5f00000000000000000000b3"));
    Frame();
    Frame();
    EXPECT_TRUE(Sent("redeemTask").empty());
}

// A timed task whose template gives no time span has no limit: met, it is redeemed; one with a
// second left is too, and one whose time is over is not.
TEST_F(TaskEngineTest, ATimedTaskWithoutAnExpirationHasNoLimit) {
    struct Case {
        const char* id;
        const char* kind;
        std::optional<std::int64_t> expiration;
        bool redeemed;
    };
    const Case cases[] = {
        {"5f00000000000000000000c1", "challenge", std::nullopt, true},
        {"5f00000000000000000000c2", "event", std::nullopt, true},
        {"5f00000000000000000000c3", "challenge", kNow + 60, true},
        {"5f00000000000000000000c4", "challenge", kNow, false},
        {"5f00000000000000000000c5", "event", kNow - 5, false},
    };
    const json met = json::array({Condition("CollectXpPinsCondition", 5)});
    json records = json::array();
    json templates = json::array();
    for (const Case& c : cases) {
        // Position 22 of the 24 characters is the letter before the last digit: c1 becomes e1.
        // Each task so gets a template of its own with an id that differs from the instance's.
        const std::string templateId = std::string(c.id).replace(22, 1, "e");
        records.push_back(Record(c.id, templateId.c_str(), c.kind, met, c.expiration));
        templates.push_back(TaskTemplate(templateId.c_str(), c.kind, met));
    }
    Start(records, templates);
    Frame();
    Frame();
    Frame();
    std::set<std::string> redeemed;
    for (const json& entry : Sent("redeemTask")) {
        redeemed.insert(entry.value("task_instance_id", ""));
    }
    for (const Case& c : cases) {
        EXPECT_EQ(redeemed.count(c.id) == 1, c.redeemed)
            << c.kind
            << (c.expiration ? " ending in " + std::to_string(*c.expiration - kNow) : " without an end");
    }
    // The two tasks that are over get no popup, as no update tick has failed them yet.
    EXPECT_EQ(PopupTypes().size(), 3u);
}

// A condition that cannot be read would count as met: its task is left out with a warning naming the
// field, and nothing is redeemed for it. Its siblings stay.
TEST_F(TaskEngineTest, ATaskWithAnUnreadableConditionIsLeftOutAndNeverRedeemed) {
    struct Case {
        const char* name;
        json target;
        const char* warning;
    };
    // Each target is refused for another reason, yet all must lead to the same result: the whole
    // task is left out, not just the condition.
    const Case cases[] = {
        {"a target beyond its range", json(18446744073709551616.0), "field target: "},
        {"a target below zero", json(-5), "field target: a number below 0"},
        {"a target that is a list", json::array({3}), "field target: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sent("");
        batchService.sent.clear();
        answered = 0;
        manager.DeInitialize();
        testing::LogCapture log;
        const json met = json::array({Condition("CollectXpPinsCondition", 5)});
        json bad = met;
        // The readable condition comes first and is met, so dropping just the bad one would leave
        // a task that looks finished. The bad one has index 1, counted from zero, which the
        // warning below names.
        bad.push_back({{"type", "WasteCollectedCondition"}, {"target", c.target}});
        Start(json::array({Record("5f00000000000000000000c1", "5f00000000000000000000d1", "challenge", bad,
                                  kNow + 3600),
                           Record("5f00000000000000000000c2", "5f00000000000000000000d2", "task", met)}),
              json::array({TaskTemplate("5f00000000000000000000d1", "challenge", bad),
                           TaskTemplate("5f00000000000000000000d2", "task", met)}));
        Frame();
        Frame();
        // The sibling is met too but is a story task, which waits for its popup to be closed, so
        // it sends nothing here.
        EXPECT_TRUE(Sent("redeemTask").empty());
        std::vector<std::string> kept;
        for (const auto& task : manager.GetTasks(false)) {
            kept.push_back(task->Id().ToString());
        }
        EXPECT_EQ(kept, std::vector<std::string>{"5f00000000000000000000c2"});
        EXPECT_TRUE(log.Contains(
            std::string(R"("VOCondition" record of type "WasteCollectedCondition" refused: )") + c.warning))
            << log.Text();
        EXPECT_TRUE(log.Contains("its condition 1 (WasteCollectedCondition) could not be read"))
            << log.Text();
        EXPECT_FALSE(log.Contains("extended class")) << log.Text();
    }
}

// Stale tasks leave the record's list before activation; null entries are dropped.
TEST_F(TaskEngineTest, RecordFilteringDropsRedeemedTasksWithFlagsOnly) {
    // Three records share one redeemed template. The plain one with an empty Flags list goes, the
    // one without the field and the one flagged as generated stay, and the null entry disappears
    // without harm to its neighbours.
    json withFlags = Record("5f00000000000000000000a4", "5f00000000000000000000b4", "task", json::array());
    json noFlags = withFlags;
    noFlags["_id"] = "5f00000000000000000000a5";
    noFlags.erase("Flags");
    json generated = withFlags;
    generated["_id"] = "5f00000000000000000000a6";
    generated["Flags"] = {"generated"};
    Start(json::array({withFlags, nullptr, noFlags, generated}),
          json::array({TaskTemplate("5f00000000000000000000b4", "task", json::array())}),
          json::array({"5f00000000000000000000b4"}));
    std::vector<std::string> kept;
    for (const auto& task : manager.GetTasks(false)) {
        kept.push_back(task->Id().ToString());
    }
    EXPECT_EQ(kept, (std::vector<std::string>{"5f00000000000000000000a5", "5f00000000000000000000a6"}));
}

// The chain's current link among redeemed templates: the highest new park level, 100 without one;
// links redeemed before this run are no task objects.
TEST_F(TaskEngineTest, ParkLevelQueries) {
    auto level = [](int newLevel) {
        return json::array({{{"type", "IncreaseZooLevelAction"}, {"new_zoo_level", newLevel}}});
    };
    const json templates =
        json::array({TaskTemplate("5f00000000000000000000c3", "parklevel", json::array(), level(3)),
                     TaskTemplate("5f00000000000000000000c5", "parklevel", json::array(), level(5)),
                     TaskTemplate("5f00000000000000000000c0", "parklevel", json::array()),
                     TaskTemplate("5f00000000000000000000c7", "parklevel", json::array(), level(7))});
    // Levels 3 and 5 are redeemed, so 5 is current. Adding the template without a level action
    // makes that one current, since it counts as 100.
    Start(json::array(), templates, json::array({"5f00000000000000000000c3", "5f00000000000000000000c5"}));
    ASSERT_NE(manager.GetCurrentParkLevelTask(), nullptr);
    EXPECT_EQ(manager.GetCurrentParkLevelTask()->TaskTemplateId(), "5f00000000000000000000c5");
    EXPECT_EQ(manager.GetParkLevelTask(0), nullptr) << "redeemed before the last login";

    manager.DeInitialize();
    Start(json::array(), templates,
          json::array({"5f00000000000000000000c3", "5f00000000000000000000c0", "5f00000000000000000000c5"}));
    EXPECT_EQ(manager.GetCurrentParkLevelTask()->TaskTemplateId(), "5f00000000000000000000c0") << "key 100";

    auto link = manager.AddNewTask("5f00000000000000000000c7", {});
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(manager.GetCurrentParkLevelTask(), link) << "a chain link in the list comes first";
    manager.RegisterRedeemedTask(*link);
    EXPECT_EQ(manager.GetParkLevelTask(3), link) << "redeemed in this run";
    EXPECT_EQ(manager.GetParkLevelTask(4), nullptr);
    // The records made by Receive have no park level, so the player stands at 0.
    EXPECT_EQ(manager.GetNextParkLevelTask(), link) << "park level 0 is below 7; the others are no objects";
}

// What the task commands write.
TEST_F(TaskEngineTest, CommandPayloads) {
    const json rewards = json::array({{{"type", "UnlockFeatureAction"}, {"feature", "shop"}},
                                      {{"type", "GrantXpAction"}, {"amount", 10}},
                                      {{"type", "UnlockFeatureAction"}, {"feature", "friends"}}});
    Start(json::array(),
          json::array({TaskTemplate("5f00000000000000000000d1", "task",
                                    json::array({Condition("CollectXpPinsCondition", 50)}), rewards),
                       TaskTemplate("5f00000000000000000000d2", "challenge", json::array())}));

    // Two held-back unlocks: reported in order at once, run only on the server's yes.
    auto task = manager.AddNewTask("5f00000000000000000000d1", {});
    manager.AcceptTask(*task);
    // The condition stands at 7 of 50, yet the command goes out: it does not check fulfilment
    // itself.
    auto redeem = std::make_shared<RedeemTaskCommand>(task, manager, true);
    redeem->Execute();
    // One entry per action, before the batch has even left; the unlocks themselves wait for the
    // answer that Sent gives.
    ASSERT_EQ(redeem->ActionParams().size(), 3u);
    EXPECT_TRUE(unlocks.unlocked.empty());
    auto entries = Sent("redeemTask");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]["template_id"], "5f00000000000000000000d1");
    EXPECT_EQ(entries[0]["condition_params"].size(), 1u);
    EXPECT_EQ(unlocks.unlocked, (std::vector<server::UnlockFeature>{server::UnlockFeature::shop,
                                                                    server::UnlockFeature::friends}));
    EXPECT_TRUE(manager.IsTaskRedeemed("5f00000000000000000000d1"));

    // A generated daily task: the daily id stands in for the template id, but not for failing.
    auto daily = Task::FromRecord({{"_id", "5f00000000000000000000a7"},
                                   {"daily_task_template_id", "daily_7"},
                                   {"task_type", "challenge"},
                                   {"State", "started"},
                                   {"Flags", {"generated"}}});
    manager.AddTask(daily);
    std::make_shared<RedeemTaskCommand>(daily, manager, false)->Execute();
    EXPECT_EQ(Sent("redeemTask").back()["template_id"], "daily_7");
    EXPECT_FALSE(manager.IsTaskRedeemed("daily_7"));
    std::make_shared<TaskFailedCommand>(daily, manager)->Execute();
    EXPECT_TRUE(Sent("failedTask").back()["template_id"].is_null());
    // Accepting one tells the same: no template id is null, not an empty id.
    std::make_shared<AcceptTaskCommand>(daily)->Execute();
    EXPECT_TRUE(Sent("acceptTask").back()["template_id"].is_null());
    EXPECT_EQ(Sent("acceptTask").front()["template_id"], "5f00000000000000000000d1");

    // The follow value at writing; "acceptTask" goes at once.
    auto followed = manager.AddNewTask("5f00000000000000000000d2", {});
    // Sent has answered every batch so far, so none is in flight. The count goes up by one without
    // a timed update, which is what sets this command apart from those that wait for the flush.
    const std::size_t batchesBefore = batchService.sent.size();
    manager.AcceptTask(*followed);
    EXPECT_EQ(batchService.sent.size(), batchesBefore + 1) << "Instant";
    manager.ToggleFollowTask(*followed, true);
    EXPECT_EQ(Sent("toggleFollowTask").back()["toggle_follow_to"], true);
    manager.ToggleFollowTask(*followed, false);
    EXPECT_EQ(Sent("toggleFollowTask").back()["toggle_follow_to"], false);
}

// Buying time moves the challenge's own end in place, eight hours per purchase, and pays each time.
TEST_F(TaskEngineTest, BuyingTimeTwiceAddsSixteenHours) {
    server::PaymentManager wallet{nullptr, bus, nullptr};
    locator.Provide<server::IBalanceProvider>(&wallet);
    wallet.Initialize();
    Start(json::array({Record("5f00000000000000000000a9", "t9", "challenge", json::array(), kNow + 60)}),
          json::array());
    // The second number is the premium balance: 30, less two purchases at 10, leaves 10.
    wallet.OnUserDataReceived(server::Balance(0, 30, 0, 0, 0, 0));
    auto challenge = manager.GetTasks(false).at(0);
    for (int i = 0; i < 2; ++i) {
        auto buy = std::make_shared<ExtendTimeRequest>(
            std::make_unique<server::VOPrice>(10, server::Currency::Premium), challenge);
        wallet.ExecuteRequest(*buy);
    }
    // 57600 seconds are two times 8 hours. They are added to the end that the challenge already
    // had, kNow + 60, and the second purchase builds on the first.
    EXPECT_EQ(challenge->ChallengeExpirationTime()->ToLong(), kNow + 60 + 57600);
    EXPECT_EQ(wallet.Balance().BalancePremium(), 10);
    const auto sent = Sent("buyChallengeTime");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0]["task_instance_id"], "5f00000000000000000000a9");
    EXPECT_EQ(sent[0]["price_payed"], 10);
}

// Each instance detail that the manager relies on.
TEST_F(TaskEngineTest, InstanceCases) {
    Start(json::array(), json::array());
    const json conditions = json::array({Condition("WasteCollectedCondition", 3)});
    // Active is the state before the start, so the change to Started runs the accept steps: popup,
    // dialogue and registration of the conditions.
    auto task = Task::FromRecord({{"_id", "5f00000000000000000000a8"},
                                  {"task_template_id", "t8"},
                                  {"State", "active"},
                                  {"Flags", json::array()},
                                  {"accept_info", {{"actions", json::array()}, {"dialogue_id", "hello"}}},
                                  {"Conditions", conditions}});
    int progressed = 0;
    auto token = task->OnProgressed([&](ITask&, ui::ICondition&) { ++progressed; });
    task->ChangeState(TaskState::Started);
    task->ChangeState(TaskState::Started);
    EXPECT_EQ(popups.size(), 1u) << "a double start shows one popup";
    EXPECT_EQ(dialogues.queued, std::vector<std::string>{"hello"});
    // Reports made while the task started are not counted; from here one statistic change must
    // give one report, though the task was started twice.
    progressed = 0;
    SetStat("waste_collected", 2);
    EXPECT_EQ(progressed, 1) << "registered once";

    // Replaced conditions: the old ones no longer report.
    VOCondition* old = task->Conditions()[0].get();
    const auto kept = task->Conditions(ConditionsFromTemplate(conditions));
    old->Progress(1);
    EXPECT_EQ(progressed, 1);
    task->Conditions()[0]->Progress(2);
    EXPECT_EQ(progressed, 2);

    // Generated: registered, never announced.
    popups.clear();
    auto generated = Task::FromRecord({{"_id", "5f00000000000000000000a9"},
                                       {"State", "active"},
                                       {"Flags", {"generated"}},
                                       {"Conditions", conditions}});
    generated->ChangeState(TaskState::Started);
    EXPECT_TRUE(popups.empty());
    EXPECT_EQ(generated->Name(), "daily_task__name");
    // A null and an unknown type both give an empty place, so later conditions keep the index they
    // have in the record.
    EXPECT_EQ(ConditionsFromTemplate(json::array({nullptr, Condition("NoSuchCondition", 1)})).size(), 2u)
        << "gaps keep their places";
}

// A second premium-account task is refused; event tasks go only when a present event list holds no
// decoration event.
TEST_F(TaskEngineTest, PremiumAndEventTaskRules) {
    Start(json::array({Record("5f00000000000000000000e1", "e", "event", json::array(), kNow + 600)}),
          json::array({TaskTemplate("5f00000000000000000000d3", "premiumaccount", json::array())}));
    EXPECT_NE(manager.AddNewTask("5f00000000000000000000d3", {}), nullptr);
    EXPECT_EQ(manager.AddNewTask("5f00000000000000000000d3", {}), nullptr);

    struct Case {
        const char* name;
        std::optional<std::vector<server::ActiveEvent>> list;
        bool kept;
    };
    // The dropping case is last, because the event task does not come back. Counts are 2 with the
    // premium task and the event task, 1 with the premium task alone.
    const Case cases[] = {
        {"no list", std::nullopt, true},
        {"a decoration event", std::vector<server::ActiveEvent>{{"deco", server::EventKind::DecoEvent}},
         true},
        {"another event", std::vector<server::ActiveEvent>{{"xp", server::EventKind::Other}}, false},
    };
    for (const Case& c : cases) {
        // The message carries no list, so the new one must be in place before the manager hears of
        // a change.
        events.list = c.list;
        bus.Publish(server::EventsChangedMessage(sender));
        EXPECT_EQ(manager.GetTasks(false).size(), c.kept ? 2u : 1u) << c.name;
    }
    EXPECT_TRUE(popups.empty()) << "dropped without a popup";
}

// Park types by template id, for the park on screen.
class Parks : public park::IAllParksManager {
public:
    void InitializeTemplatesAndParks() override {}
    const std::vector<park::VOParkTemplate>* ParkTemplates() const override { return nullptr; }
    const std::vector<std::string>* AvailableParks() const override { return nullptr; }
    const std::vector<std::string>* UnlockedParks() const override { return nullptr; }
    bool UserHasParkType(park::ParkType) const override { return true; }
    const park::VOParkTemplate* DefaultParkTemplate() const override { return nullptr; }
    void MakeParkAvailable(const std::string&) override {}
    void UnlockPark(const std::string&) override {}
    void RelockPark(const std::string&) override {}
    // Two ids are known. Any other throws, so a lookup with a wrong or empty id cannot pass for
    // the main park.
    park::ParkType GetParkTypeById(const std::string& templateId) const override {
        if (templateId == "5f00000000000000000000p1") {
            return park::ParkType::neogene;
        }
        if (templateId == "5f00000000000000000000p0") {
            return park::ParkType::main;
        }
        throw std::out_of_range(templateId);
    }
    std::string GetTemplateIdByParkType(park::ParkType) const override { return {}; }
};

// The current park's tasks: no park types means every park; a switch and back shows a task again.
TEST_F(TaskEngineTest, TasksOfTheCurrentParkFollowAParkSwitchAndBack) {
    testing::RecordingRemote parkRemote;
    park::ParkService parkService{parkRemote};
    Parks parks;
    // A second engine with park services. The fixture's own manager is not initialised in this
    // test and plays no part.
    TaskManager engine{bus,
                       service,
                       {},
                       kernel::Later<kernel::DateUtils>(clock),
                       {},
                       {},
                       kernel::Later<park::ParkService>(parkService),
                       kernel::Later<park::IAllParksManager>(parks),
                       {}};
    engine.Initialize();
    remote.Reply("getTaskData", {{"templates", json::array()}});
    json neogene = Record("5f00000000000000000000a1", "t1", "task", json::array());
    neogene["park_types"] = {"neogene"};
    // An empty list of park types places no limit, so this task has to show in both parks.
    json anywhere = Record("5f00000000000000000000a2", "t2", "task", json::array());
    anywhere["park_types"] = json::array();
    Receive(json::array({neogene, anywhere}));
    // GetTasks(true) filters by the park on screen, GetTasks(false) gives the whole list.
    auto shown = [&] {
        std::vector<std::string> ids;
        for (const auto& task : engine.GetTasks(true)) {
            ids.push_back(task->Id().ToString());
        }
        return ids;
    };
    auto visit = [&](const char* templateId) {
        auto vo = std::make_shared<park::VOPark>();
        vo->TemplateId(kernel::MongoId(templateId));
        parkService.VoParkHolder().SetCurrentVoPark(vo);
    };
    EXPECT_EQ(shown(), std::vector<std::string>{"5f00000000000000000000a2"}) << "no park yet counts as main";
    visit("5f00000000000000000000p1");
    EXPECT_EQ(shown(), (std::vector<std::string>{"5f00000000000000000000a1", "5f00000000000000000000a2"}));
    visit("5f00000000000000000000p0");
    EXPECT_EQ(shown(), std::vector<std::string>{"5f00000000000000000000a2"});
    visit("5f00000000000000000000p1");
    EXPECT_EQ(shown().size(), 2u);
    // The filter hides tasks and does not remove them: both are still in the list after the
    // switches.
    EXPECT_EQ(engine.GetTasks(false).size(), 2u);
}

// A failing "getTaskData" is asked a bounded number of times, then the engine starts without
// templates; the record waits for the answer either way.
TEST_F(TaskEngineTest, TaskDataFailureEndsInADegradedStart) {
    // The engine asks again after each failure, so Fail has to reach the newest request of that
    // name.
    testing::RecordingRemote latest(testing::RecordingRemote::Answers::Latest);
    TaskService failing{latest};
    TaskManager engine{bus, failing, {}, kernel::Later<kernel::DateUtils>(clock), {}, {}, {}, {}, {}};
    engine.Initialize();
    // The record and the park come before any answer, so the engine must hold the record back and
    // take it up later.
    Receive(json::array({Record("5f00000000000000000000f1", "f", "task", json::array())}));
    bus.Publish(park::ParkMessage(sender, nullptr));
    EXPECT_TRUE(engine.GetTasks(false).empty()) << "the record waits for the templates";
    // One failure per attempt. The count of requests then equals the bound, which also shows that
    // the last failure brings no further request.
    for (int i = 0; i < TaskManager::MaxTaskDataAttempts; ++i) {
        latest.Fail("getTaskData", "down");
    }
    EXPECT_EQ(latest.Params("getTaskData").size(),
              static_cast<std::size_t>(TaskManager::MaxTaskDataAttempts));
    // True after the last failure as well: it says that the wait for templates is over, not that
    // any came.
    EXPECT_TRUE(engine.TemplatesArrived());
    EXPECT_EQ(engine.GetTasks(false).size(), 1u);
    EXPECT_TRUE(engine.Activated());
}

} // namespace
} // namespace mirelon::tasks
