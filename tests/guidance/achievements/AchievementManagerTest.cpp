/*
 * Runs the achievement manager against fakes for the server, the player record, the dialogues and
 * the platform's game services. A test loads ladders of levels with Load, or calls Start and
 * answers the pending request itself, then moves time on with Wait, because a level finishes only
 * after frames have been stepped. Effects come back by separate routes: popups and change messages
 * through the bus, rewards through the dialogue fake, platform reports through the game services
 * and server commands through Sent. Finished dialogues are the one kind of condition used here, so
 * a test controls progress through the set of finished ids and the message that goes with it.
 */
#include "guidance/achievements/AchievementManager.h"

#include "guidance/achievements/AchievementNotification.h"
#include "guidance/achievements/AchievementService.h"
#include "kernel/messages/HudMessages.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/services/MessageBus.h"
#include "platform/device/GameServices.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/RoutineHost.h"
#include "server/account/AccountFakes.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "support/FakeServiceLocator.h"
#include "support/LogCapture.h"
#include "support/RecordingRemote.h"
#include "tasks/seams/StoryMessages.h"
#include "tasks/seams/StorySeams.h"

#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace mirelon::guidance {
namespace {

using nlohmann::json;

// Conditions read the finished set and rewards append to played, so one fake serves both ends of a
// level. Changing finished directly announces nothing; Finish on the fixture also publishes the
// message.
class FakeDialogues : public tasks::IDialogueManager {
public:
    bool HasFinishedDialogue(const std::string& id) const override { return finished.contains(id); }
    void QueueDialogue(const std::string& id) override { played.push_back(id); }
    std::set<std::string> finished;
    std::vector<std::string> played;
};

json DialogueDone(const std::string& id) {
    return {{"type", "DialogueFinishedCondition"}, {"dialogue_id", id}};
}
json Play(const std::string& id) {
    return {{"type", "PlayDialogueAction"}, {"dialogue_id", id}};
}
// Level ids are the achievement's id and a nine-character suffix ending in the level's digit.
std::string LevelId(const std::string& achievement, int number) {
    // LevelId("ach_a", 3) gives "ach_a_level__3". Numbers must stay within 0 to 9: a second digit
    // would make the suffix ten characters long.
    return achievement + "_level__" + std::to_string(number);
}
json Level(const std::string& achievement, int number, json conditions, json actions = json::array()) {
    return {{"_id", LevelId(achievement, number)},
            {"conditions", std::move(conditions)},
            {"actions", std::move(actions)}};
}
// A ladder whose level n waits for dialogue "<id>_n" and plays "<id>_reward_n".
json Ladder(const std::string& id, int levels, const std::string& googleId = "") {
    // Levels count from 0, so a ladder of 7 holds levels 0 to 6.
    json ladder = json::array();
    for (int n = 0; n < levels; ++n) {
        const std::string suffix = std::to_string(n);
        ladder.push_back(Level(id, n, {DialogueDone(id + "_" + suffix)}, {Play(id + "_reward_" + suffix)}));
    }
    return {{"_id", id}, {"google_id", googleId}, {"google_only", false}, {"achievement_levels", ladder}};
}
// Levels are passed as text, as the record holds them, which lets a case include an index that is
// no number, such as "x".
json Finished(const std::string& id, std::vector<std::string> levels) {
    json list = json::array();
    for (const std::string& level : levels) {
        list.push_back({{"level", level}, {"time", 1700000000}});
    }
    return {{"_id", id}, {"levels", list}};
}

// Owns the manager and everything it talks to. Start may be called again within a test: it
// replaces the user record and the manager, while the bus, the fakes and the recorded popups,
// rewards and change count carry over unless the test clears them.
class AchievementManagerTest : public ::testing::Test {
protected:
    AchievementManagerTest() {
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<server::IBatchManager>(&batches);
        locator.Provide<tasks::IDialogueManager>(&dialogues);
        locator.Provide<platform::RoutineHost>(&host);
        batches.Initialize();
        // Other popups may use the same message, so only those carrying achievement data are
        // recorded, by level id.
        tokens.push_back(bus.Subscribe<kernel::ShowPopupMessage>([this](const kernel::ShowPopupMessage& m) {
            if (auto data = std::dynamic_pointer_cast<AchievementNotificationData>(m.Data())) {
                popups.push_back(data->AchievementLevel->Id);
            }
        }));
        tokens.push_back(bus.Subscribe<kernel::AchievementsChangedMessage>(
            [this](const kernel::AchievementsChangedMessage&) { ++changes; }));
    }

    // Leaves the manager waiting for the reply to getAchievements, which the caller must supply
    // through remote. The user record is built first because the manager is given a reference to
    // it.
    void Start(const json& progress) {
        users = std::make_unique<testing::FakeUserManager>(
            json{{"_id", "5f1a2b3c4d5e6f7a8b9c0d1e"}, {"achievement_progress", progress}});
        manager = std::make_unique<AchievementManager>(
            bus, service, kernel::Later<server::IUserManager>(*users),
            kernel::Later<platform::IGameServices>(games), kernel::Later<kernel::ILoca>());
        // Set before Initialize, so that routines the manager starts run on the host, whose frame
        // loop advances only in Wait.
        manager->SetRoutineStarter([this](platform::Routine routine) {
            host.Start(std::move(routine));
            return true;
        });
        manager->Initialize();
    }
    void Load(const json& templates, const json& progress = json::array()) {
        Start(progress);
        remote.Reply("getAchievements", templates);
    }
    // Steps in tenths of a second and rounds up to a whole step: 0.9 takes nine steps, 0.25 would
    // take three. The small tolerance keeps rounding errors in the summed floats from adding a
    // step.
    void Wait(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 0.1f) {
            loop.Step(0.1f);
        }
    }
    std::vector<std::string> OpenIds() const {
        std::vector<std::string> ids;
        for (const auto& level : manager->CurrentAchievementLevels()) {
            ids.push_back(level->Id);
        }
        return ids;
    }
    // Flushes the lazy batch and returns the commands sent since the last call. Clearing the
    // record is what makes a second call return only newer ones. The commands are then answered
    // with one success each; with nothing sent there is nothing to answer.
    json Sent() {
        batches.LazyBatch().Execute();
        json all = json::array();
        for (const auto& batch : batchService.sent) {
            for (const json& payload : batch.payloads) {
                all.push_back(payload);
            }
        }
        batchService.sent.clear();
        if (!all.empty()) {
            batchService.Reply(std::vector<bool>(all.size(), true));
        }
        return all;
    }
    // The set is updated before the message goes out, so a listener that checks the dialogue on
    // hearing of it finds it finished.
    void Finish(const std::string& dialogue) {
        dialogues.finished.insert(dialogue);
        bus.Publish(tasks::FinishedDialogueMessage(sender, dialogue));
    }

    // Order matters: members are built from top to bottom and destroyed in reverse. The batch
    // manager, service and host take members declared above them, and the manager is destroyed
    // before the user record, services and bus it was given.
    testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    testing::FakeBatchService batchService;
    server::BatchManager batches{bus, &batchService};
    testing::RecordingRemote remote;
    AchievementService service{remote};
    FakeDialogues dialogues;
    platform::SandboxGameServices games;
    platform::FrameLoop loop;
    platform::RoutineHost host{loop};
    std::unique_ptr<testing::FakeUserManager> users;
    std::unique_ptr<AchievementManager> manager;
    std::vector<std::string> popups;
    int changes = 0;
    std::vector<kernel::MessageSubscriptionToken> tokens;
    kernel::MessageSender sender{this};
};

TEST_F(AchievementManagerTest, ThePlayerRecordDecidesTheOpenAndFinishedLevels) {
    struct Case {
        const char* name;
        json progress;
        std::vector<std::string> open;
        std::size_t finished;
    };
    // A lone "6" counts as one finished level yet opens nothing, since the ladder ends at 6;
    // levels 0 to 5 stay closed. In the bad index case "0" still counts as finished while ach_a
    // stays open at its first level, and "9" lies beyond the two levels of ach_b.
    const std::vector<Case> cases{
        {"no element: the first level is open", json::array(), {LevelId("ach_a", 0), LevelId("ach_b", 0)}, 0},
        {"level 2 finished: level 3 opens",
         json::array({Finished("ach_a", {"0", "1", "2"})}),
         {LevelId("ach_a", 3), LevelId("ach_b", 0)},
         3},
        {"\"6\" of 7 leaves none open", json::array({Finished("ach_a", {"6"})}), {LevelId("ach_b", 0)}, 1},
        {"a bad index is skipped",
         json::array({Finished("ach_a", {"0", "x"}), Finished("ach_b", {"9"})}),
         {LevelId("ach_a", 0), LevelId("ach_b", 0)},
         1},
        {"an unknown achievement is skipped",
         json::array({Finished("ach_gone", {"0"})}),
         {LevelId("ach_a", 0), LevelId("ach_b", 0)},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::LogCapture log;
        Load(json::array({Ladder("ach_a", 7), Ladder("ach_b", 2)}), c.progress);
        ASSERT_TRUE(manager->IsInitialized());
        EXPECT_EQ(OpenIds(), c.open);
        EXPECT_EQ(manager->FinishedAchievementLevels().size(), c.finished);
        // Two templates give 14, although these ladders hold 7 + 2 = 9 levels.
        EXPECT_EQ(manager->AchievementCount(), 14) << "templates times 7, whatever the ladders hold";
    }
}

TEST_F(AchievementManagerTest, AFulfilledFirstConditionFinishesOneSecondLaterAndOpensTheNextLevel) {
    // Finished before the load, so the condition is met from the start and no message is needed.
    dialogues.finished = {"ach_a_0"};
    Load(json::array({Ladder("ach_a", 3)}));
    EXPECT_EQ(remote.Params("getAchievements"), (std::vector<json>{json::array()}));
    // Loading may announce changes of its own, so only those after this point are counted.
    const int changesAtLoad = changes;
    Wait(0.9f);
    EXPECT_EQ(OpenIds(), (std::vector<std::string>{LevelId("ach_a", 0)})) << "nothing finishes before 1 s";
    Wait(0.2f);
    EXPECT_EQ(OpenIds(), (std::vector<std::string>{LevelId("ach_a", 1)}));
    ASSERT_EQ(manager->FinishedAchievementLevels().size(), 1u);
    EXPECT_TRUE(manager->FinishedAchievementLevels()[0]->FinishedTime.has_value());
    EXPECT_EQ(dialogues.played, (std::vector<std::string>{"ach_a_reward_0"})) << "the rewards run at once";
    EXPECT_EQ(popups, (std::vector<std::string>{LevelId("ach_a", 0)}));
    EXPECT_EQ(changes - changesAtLoad, 1);
    const json sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    // The level travels as text. Each action contributes its parameters, here the dialogue id, and
    // the dialogue condition contributes an empty object.
    EXPECT_EQ(sent[0], (json{{"command_name", "finishUserAchievement"},
                             {"achievement_id", "ach_a"},
                             {"level", "0"},
                             {"action_params", {{{"dialogue_id", "ach_a_reward_0"}}}},
                             {"condition_params", {json::object()}}}));

    // The next level registered in the same step and finishes a second after its own condition.
    Finish("ach_a_1");
    Wait(1.1f);
    EXPECT_EQ(OpenIds(), (std::vector<std::string>{LevelId("ach_a", 2)}));
    EXPECT_EQ(Sent().at(0).at("level"), "1");
    EXPECT_EQ(manager->FinishedLevelCount("ach_a"), 2);
}

TEST_F(AchievementManagerTest, OnlyTheFirstConditionFinishesALevel) {
    const json twoConditions = {
        {"_id", "ach_c"},
        {"achievement_levels", {Level("ach_c", 0, {DialogueDone("first"), DialogueDone("second")})}}};
    Load(json::array({twoConditions}));
    Finish("second");
    Wait(1.5f);
    EXPECT_EQ(OpenIds(), (std::vector<std::string>{LevelId("ach_c", 0)})) << "the second condition alone";
    // Taken back so that the level finishes while its second condition is unmet, which shows that
    // the second is not needed even then.
    dialogues.finished.erase("second");
    Finish("first");
    Wait(1.5f);
    EXPECT_TRUE(OpenIds().empty()) << "the first finishes it, the second unfulfilled; no further level";
    EXPECT_EQ(Sent().size(), 1u);
}

TEST_F(AchievementManagerTest, TheLevelNumberComesFromTheIdsLastDigit) {
    // The only level sits at position 0 but its id ends in 4, so a number taken from the position
    // would show up as 0.
    const json ladder = {{"_id", "ach_r"}, {"achievement_levels", {Level("ach_r", 4, {DialogueDone("r")})}}};
    dialogues.finished = {"r"};
    Load(json::array({ladder}));
    const auto& level = *manager->CurrentAchievementLevels().at(0);
    EXPECT_EQ(manager->GetAchievementLevel(level), 4);
    EXPECT_EQ(manager->GetAchievementType(level), "ach_r");
    EXPECT_EQ(manager->GetAchievementLevelImage(level), "achievement_rank_4");
    // The material has its own numbering: level 4 uses rank 2, while the image keeps the 4.
    EXPECT_EQ(manager->GetAchievementLevelMaterial(level), "Materials/RewardParticlesRank2");
    EXPECT_EQ(AchievementHeaderText(level, nullptr), "ach_r_header-achievement_rank_name_4") << "no spaces";
    Wait(1.1f);
    EXPECT_EQ(Sent().at(0).at("level"), "4");
}

TEST_F(AchievementManagerTest, APlatformLevelShowsNoPopupAndReportsOnlyWhenSignedIn) {
    for (const bool signedIn : {false, true}) {
        SCOPED_TRACE(signedIn ? "signed in" : "signed out");
        // Assigning a fresh value drops the reports and sign-in of the previous pass but keeps the
        // object in place, so references to it stay valid.
        games = platform::SandboxGameServices();
        dialogues.played.clear();
        popups.clear();
        dialogues.finished = {"ach_g_0"};
        Load(json::array({Ladder("ach_g", 2, "platform_g")}));
        // The answer is set before the manager asks for the sign-in on the next line.
        games.SignInAnswer(signedIn);
        manager->GooglePlayAuthenticate();
        EXPECT_EQ(manager->GooglePlayAuthenticated(), signedIn);
        Wait(1.1f);
        EXPECT_TRUE(popups.empty());
        EXPECT_EQ(dialogues.played, (std::vector<std::string>{"ach_g_reward_0"}))
            << "the rewards still apply";
        EXPECT_EQ(Sent().size(), 1u) << "the server still hears of it";
        const auto& reports = games.Reports();
        if (signedIn) {
            // One report comes from the sign-in, the other from the level finishing a second
            // later.
            ASSERT_EQ(reports.size(), 2u);
            EXPECT_EQ(reports[0].percent, 100.0) << "the sign-in synchronises the open level, already met";
            EXPECT_EQ(reports[1].percent, 100.0);
            EXPECT_EQ(reports[1].achievementId, "platform_g");
        } else {
            EXPECT_TRUE(reports.empty());
        }
    }
}

TEST_F(AchievementManagerTest, AFailedLoadIsRetriedThenTheGameStartsWithoutAchievements) {
    testing::LogCapture log;
    Start(json::array());
    // Fails every attempt but the last; with a limit of 3 that would be two failures here and the
    // third below. Each failure answers the request the manager has repeated by itself.
    for (int attempt = 1; attempt < AchievementManager::MaxLoadAttempts; ++attempt) {
        remote.Fail("getAchievements", "down");
        EXPECT_FALSE(manager->IsInitialized());
    }
    remote.Fail("getAchievements", "down");
    EXPECT_TRUE(manager->IsInitialized());
    EXPECT_EQ(remote.Params("getAchievements").size(),
              static_cast<std::size_t>(AchievementManager::MaxLoadAttempts));
    EXPECT_TRUE(manager->CurrentAchievementLevels().empty());
    EXPECT_EQ(manager->AchievementCount(), 0);
}

TEST_F(AchievementManagerTest, BadTemplatesAreLeftOut) {
    testing::LogCapture log;
    // Three faults, one a template: a level id that ends in a letter, a level id belonging to
    // another achievement, and a level with no conditions. The good ladder loaded with them shows
    // that a bad template does not take the rest down.
    const json noDigit = {
        {"_id", "ach_x"},
        {"achievement_levels", {{{"_id", "ach_x_level__a"}, {"conditions", {DialogueDone("d")}}}}}};
    const json foreign = {{"_id", "ach_y"}, {"achievement_levels", {Level("ach_z", 0, {DialogueDone("d")})}}};
    const json noCondition = {{"_id", "ach_w"}, {"achievement_levels", {Level("ach_w", 0, json::array())}}};
    Load(json::array({noDigit, foreign, noCondition, Ladder("ach_ok", 1)}));
    ASSERT_EQ(manager->AchievementTemplates().size(), 1u);
    EXPECT_EQ(manager->AchievementTemplates()[0]->Id, "ach_ok");
}

} // namespace
} // namespace mirelon::guidance
