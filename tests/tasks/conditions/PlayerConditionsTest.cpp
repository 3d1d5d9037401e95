/*
 * Task conditions are tested from record to result: a JSON record is read into a condition, the
 * condition is registered, and messages on the bus then move its progress. The Player fixture
 * holds the bus and the fake services and hands them to one service locator before the first
 * condition is read. Registration already looks at the present state, so a test sets level, clock
 * or unlocks first when it wants a condition met at once. Later changes go into the fake service
 * before the message that announces them, because several conditions ask the service again when
 * the message comes.
 */
#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/services/MessageBus.h"
#include "park/decorations/CutsceneMessages.h"
#include "park/decorations/DecorationSeams.h"
#include "park/simulation/SimulationMessages.h"
#include "platform/json/Reader.h"
#include "server/account/AccountFakes.h"
#include "server/account/IUser.h"
#include "server/account/LevelMessages.h"
#include "server/account/UserMessages.h"
#include "server/account/VOLevelTemplate.h"
#include "server/seams/IUnlockManager.h"
#include "server/wallet/Balance.h"
#include "server/wallet/BalanceChangedMessage.h"
#include "support/FakeServiceLocator.h"
#include "tasks/conditions/ConditionReader.h"
#include "tasks/seams/StoryMessages.h"
#include "tasks/seams/StorySeams.h"
#include "ui/hud/UnlockMessages.h"
#include "ui/testing/FakeTexts.h"
#include "world/seams/PinMessages.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace mirelon::tasks {
namespace {

using json = nlohmann::json;

// Tests write into the set directly, without a message, so they can set the state and announce it
// as two separate steps.
class Unlocks : public server::IUnlockManager {
public:
    bool IsFeatureUnlocked(server::UnlockFeature feature) const override {
        return unlocked.count(feature) > 0;
    }
    bool UnlockFeature(server::UnlockFeature feature) override { return unlocked.insert(feature).second; }
    void LockFeature(server::UnlockFeature feature) override { unlocked.erase(feature); }
    std::set<server::UnlockFeature> unlocked;
};

server::VOLevelTemplate Level(std::int32_t level, std::int64_t xp) {
    return platform::json::Read<server::VOLevelTemplate>(json{{"level", level}, {"needed_xp", xp}});
}

// A player record of the level and XP, with the levels 4 to 7 at 0, 1000, 2000 and 4000 XP.
struct Player {
    // Level and XP are taken as given and need not agree with the level table: the percent test
    // uses level 4 with 9999 XP. The default device id has no portal marker in it.
    Player(std::int32_t level, double xp, const std::string& device = "device-1")
        : users(json{{"current_level", level}, {"current_xp", xp}, {"user_unique_identifier", device}}) {
        users.levels = {Level(4, 0), Level(5, 1000), Level(6, 2000), Level(7, 4000)};
        // The locator gets the addresses of members, so a test declares its Player before its
        // conditions; they are then destroyed first, while the bus and the services still exist.
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<server::IUserManager>(&users);
        locator.Provide<server::IUnlockManager>(&unlocks);
        locator.Provide<content::ILocalization>(&texts);
    }
    std::unique_ptr<VOCondition> Register(const json& record) {
        auto condition = ReadCondition(record);
        EXPECT_NE(condition, nullptr) << record.dump();
        condition->Register();
        return condition;
    }
    // The locator holds no wallet, so a money condition can learn the coin count from this message
    // alone.
    void Balance(std::int64_t coins) {
        bus.Publish(
            server::BalanceChangedMessage(sender, server::Balance(coins, 0, 0, 0, 0, 0), std::nullopt));
    }

    mirelon::testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    mirelon::testing::FakeUserManager users;
    Unlocks unlocks;
    ui::testing::FakeTexts texts;
    kernel::MessageSender sender{this};
};

// The player record stays at level 10 here; the level in the message is what meets the target of
// 12. The second player starts beyond the target, at 13, and is fulfilled by registration alone.
TEST(PlayerConditions, LevelsCountTheLevelNowAndEachLevelReached) {
    Player player(10, 0);
    auto condition = player.Register({{"type", "ReachedLevelCondition"}, {"target", 12}});
    EXPECT_FALSE(condition->Fulfilled());
    player.bus.Publish(server::LevelReachedMessage(player.sender, Level(12, 0)));
    EXPECT_TRUE(condition->Fulfilled());

    Player high(13, 0);
    EXPECT_TRUE(high.Register({{"type", "ReachedLevelCondition"}, {"target", 12}})->Fulfilled());
}

// Half of the step from 1000 to 2000 is reached at 1500 XP, so 1499 is one short. The level
// decides before the XP does: level 6 passes with 1000 XP, level 4 fails with 9999.
TEST(PlayerConditions, LevelPercentBetweenThisAndTheNextLevel) {
    // (level, xp) of the player for "level" 5 and "percent" 50: level 5 needs 1000, level 6 2000.
    const std::vector<std::tuple<std::int32_t, double, bool>> table = {
        {5, 1500, true}, {5, 1499, false}, {6, 1000, true}, {4, 9999, false}};
    for (const auto& [level, xp, reached] : table) {
        SCOPED_TRACE(std::to_string(level) + " " + std::to_string(xp));
        Player player(level, xp);
        auto condition =
            player.Register({{"type", "LevelPercentReachedCondition"}, {"level", 5}, {"percent", 50}});
        EXPECT_EQ(condition->Fulfilled(), reached);
        EXPECT_EQ(condition->GetProgressText(), "");
    }
    // The record's update applies the share test once the player is at the level.
    Player player(5, 1200);
    auto condition =
        player.Register({{"type", "LevelPercentReachedCondition"}, {"level", 5}, {"percent", 50}});
    // The record is raised before the message is built from it, so the condition sees 1500.
    player.users.User()->CurrentXP(1500);
    player.bus.Publish(server::UpdatedUserDataMessage(player.sender, *player.users.User()));
    EXPECT_TRUE(condition->Fulfilled());
}

// The limit is inclusive: 101 does not count, 100 does. A message at or below it adds one even
// when the balance was already low, so 100 and then 50 make the two that the target asks for.
TEST(PlayerConditions, MoneyBelowAnAmountCountsEachChangeOntoTheRawCount) {
    Player player(5, 0);
    auto plain = player.Register({{"type", "NotEnoughMoneyCondition"}, {"amount", 100}, {"target", 2}});
    auto counted = player.Register(
        {{"type", "NotEnoughMoneyCondition"}, {"amount", 100}, {"target", 2}, {"calc_start_count", true}});
    player.Balance(101);
    EXPECT_EQ(plain->Progress(), 0);
    player.Balance(100);
    EXPECT_EQ(plain->Progress(), 1);
    player.Balance(50);
    EXPECT_TRUE(plain->Fulfilled());
    // The measured start count is 0, so the same two changes reach the goal.
    EXPECT_TRUE(counted->Fulfilled());
}

// The coins tap adds nothing, so one matching tap after it leaves the progress at 1 of 2.
TEST(PlayerConditions, PinTapsOfItsTypeOnly) {
    Player player(5, 0);
    auto condition = player.Register({{"type", "PinClickedCondition"}, {"pin_type", "xp"}, {"target", 2}});
    player.bus.Publish(world::PinClickedMessage(player.sender, "coins"));
    player.bus.Publish(world::PinClickedMessage(player.sender, "xp"));
    EXPECT_EQ(condition->Progress(), 1);
    player.bus.Publish(world::PinClickedMessage(player.sender, "xp"));
    EXPECT_TRUE(condition->Fulfilled());
}

TEST(PlayerConditions, AccountAndFeatureStateFulfilAtRegistration) {
    Player portal(5, 0, "abc@@PORTAL@@17");
    EXPECT_TRUE(portal.Register({{"type", "PortalAccountConnectedCondition"}})->Fulfilled());
    Player plain(5, 0);
    EXPECT_FALSE(plain.Register({{"type", "PortalAccountConnectedCondition"}})->Fulfilled());

    plain.unlocks.unlocked.insert(server::UnlockFeature::bulldozer);
    EXPECT_TRUE(
        plain.Register({{"type", "FeatureUnlockedCondition"}, {"feature", "bulldozer"}})->Fulfilled());
    // The feature may be given by number as well as by name; 19 has to read as terrain, which the
    // unlock below proves.
    auto terrain = plain.Register({{"type", "FeatureUnlockedCondition"}, {"feature", 19}});
    EXPECT_FALSE(terrain->Fulfilled());
    plain.unlocks.unlocked.insert(server::UnlockFeature::terrain);
    plain.bus.Publish(ui::UnlockedNewFeatureMessage(plain.sender, server::UnlockFeature::terrain));
    EXPECT_TRUE(terrain->Fulfilled());
    auto* shown = dynamic_cast<ui::ITaskCondition*>(terrain.get());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetIcon(), "icon_terrain");
    // The inner T(...) shows that the feature's name is itself a localised text put into the outer
    // one.
    EXPECT_EQ(terrain->GetTaskText(), "T(task_unlock_feature_text|feature=T(terrain))");
}

// One set of finished ids answers for cutscenes and dialogues alike, so the ids in a test must
// differ between the two kinds.
class Story : public ICutscenesManager, public IDialogueManager {
public:
    bool IsCutsceneFinished(const std::string& id) const override { return finished.count(id) > 0; }
    bool HasFinishedDialogue(const std::string& id) const override { return finished.count(id) > 0; }
    void QueueDialogue(const std::string&) override {}
    std::set<std::string> finished;
};

// The comparison includes the exact second: a date of 1'000'060 is unmet at 1'000'059 and met at
// 1'000'060. The clock moves before each tick, since the tick is what makes the condition look at
// it.
TEST(StoryConditions, ADateIsMetAtRegistrationWhenPastAndAtTheFirstTickAtOrAfterIt) {
    Player player(5, 0);
    player.users.serverTime = kernel::DateUtils::FromUnixTime(1'000'000);
    auto past = player.Register({{"type", "DateCondition"}, {"time", 999'999}, {"target", 1}});
    EXPECT_TRUE(past->Fulfilled());
    // The numeric text form reads as the number.
    auto future = player.Register({{"type", "DateCondition"}, {"time", "1000060"}, {"target", 1}});
    EXPECT_FALSE(future->Fulfilled());
    const auto tick = [&] {
        player.bus.Publish(park::SimTickMessage(player.sender, std::make_shared<world::ParkState>()));
    };
    player.users.serverTime = kernel::DateUtils::FromUnixTime(1'000'059);
    tick();
    EXPECT_FALSE(future->Fulfilled());
    player.users.serverTime = kernel::DateUtils::FromUnixTime(1'000'060);
    tick();
    EXPECT_TRUE(future->Fulfilled());
}

TEST(StoryConditions, ADateThatCannotBeReadIsNeverMet) {
    Player player(5, 0);
    // With the clock this late, an unreadable date taken as zero would already be past and the
    // condition would be met.
    player.users.serverTime = kernel::DateUtils::FromUnixTime(2'000'000'000);
    auto condition = player.Register({{"type", "DateCondition"}, {"time", "next tuesday"}, {"target", 1}});
    ASSERT_NE(condition, nullptr);
    player.bus.Publish(park::SimTickMessage(player.sender, std::make_shared<world::ParkState>()));
    EXPECT_FALSE(condition->Fulfilled());
}

TEST(StoryConditions, CutscenesAndDialoguesAskTheirServiceWhenOneEnds) {
    Player player(5, 0);
    Story story;
    // Both services must be known before registration, where a condition asks whether its story is
    // already finished.
    player.locator.Provide<ICutscenesManager>(&story);
    player.locator.Provide<IDialogueManager>(&story);
    auto cutscene =
        player.Register({{"type", "CutsceneFinishedCondition"}, {"cutscene_id", "intro"}, {"target", 1}});
    auto dialogue =
        player.Register({{"type", "DialogueFinishedCondition"}, {"dialogue_id", "welcome"}, {"target", 1}});
    story.finished = {"intro", "welcome"};
    // Another dialogue's end is not heard; any cutscene's end asks again.
    player.bus.Publish(FinishedDialogueMessage(player.sender, "goodbye"));
    EXPECT_FALSE(dialogue->Fulfilled());
    player.bus.Publish(FinishedDialogueMessage(player.sender, "welcome"));
    EXPECT_TRUE(dialogue->Fulfilled());
    EXPECT_FALSE(cutscene->Fulfilled());
    // This message names no cutscene, so the condition asks the service about its own id, intro.
    player.bus.Publish(park::CutsceneFinishedMessage(player.sender));
    EXPECT_TRUE(cutscene->Fulfilled());
    // Already seen at registration.
    EXPECT_TRUE(
        player.Register({{"type", "CutsceneFinishedCondition"}, {"cutscene_id", "intro"}, {"target", 1}})
            ->Fulfilled());
}

TEST(StoryConditions, EachHiddenLoadingScreenCountsOneStartOnTopOfTheStartCount) {
    Player player(5, 0);
    auto first = player.Register({{"type", "FirstGameStartCondition"}, {"target", 1}});
    EXPECT_FALSE(first->Fulfilled());
    player.bus.Publish(kernel::LoadingScreenHiddenMessage(player.sender));
    EXPECT_TRUE(first->Fulfilled());

    // Over a start count of two, each start still adds one: the third reaches a goal of one.
    auto later = player.Register(
        {{"type", "FirstGameStartCondition"}, {"target", 1}, {"calc_start_count", true}, {"start_count", 2}});
    // Progress is counted net of the start count and can be negative: with 2 to make up for, it
    // runs -1, 0, 1 over the three starts.
    for (int start = 1; start <= 3; ++start) {
        EXPECT_FALSE(later->Fulfilled()) << start;
        player.bus.Publish(kernel::LoadingScreenHiddenMessage(player.sender));
        EXPECT_EQ(later->Progress(), start - 2);
    }
    EXPECT_TRUE(later->Fulfilled());
}

} // namespace
} // namespace mirelon::tasks
