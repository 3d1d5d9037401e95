/*
 * Runs the premium account's levels, tiers and daily bonus on a working message bus, batch manager
 * and frame loop, with fakes on the server side. A test starts the manager from a JSON account
 * record and one shared set of templates, then acts through the level or the daily bonus manager.
 * Results are read from the account's state, from the popups and level-ups the fixture records,
 * and from the command entries a batch flush sends. Tests that start the manager twice call
 * DeInitialize in between.
 */
#include "kernel/messages/InitializationMessages.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/services/MessageBus.h"
#include "kernel/values/DateUtils.h"
#include "park/simulation/ParkSimulationResponse.h"
#include "park/simulation/ParkState.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/RoutineHost.h"
#include "server/account/AccountFakes.h"
#include "server/account/UserMessages.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "server/seams/EffectMessage.h"
#include "server/seams/IEffectAnchors.h"
#include "server/seams/IUnlockManager.h"
#include "store/premium/PremiumAccountDailyBonusManager.h"
#include "store/premium/PremiumAccountLevelCommands.h"
#include "store/premium/PremiumAccountLevelManager.h"
#include "store/premium/PremiumAccountManager.h"
#include "store/premium/PremiumAccountService.h"
#include "support/FakeGameConstants.h"
#include "support/FakeServiceLocator.h"
#include "support/RecordingRemote.h"
#include "tasks/actions/ItemGrantActions.h"
#include "tasks/engine/ITaskManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::store {
namespace {

using nlohmann::json;

class Anchors : public server::IEffectAnchors {
public:
    server::ScreenPoint CanvasMainSize() const override { return {1080, 1920}; }
    server::ScreenPoint DefaultCurrencyTarget() const override { return {10, 10}; }
    server::ScreenPoint PopularityTarget() const override { return {20, 20}; }
    server::ScreenPoint ProductDropTarget() const override { return {30, 30}; }
    server::ScreenPoint CellToScreenPosition(std::int32_t, std::int32_t) const override { return {0, 0}; }
};

// Every feature counts as unlocked, so the feature gate plays no part in these tests.
class Unlocks : public server::IUnlockManager {
public:
    bool IsFeatureUnlocked(server::UnlockFeature) const override { return true; }
    bool UnlockFeature(server::UnlockFeature) override { return false; }
    void LockFeature(server::UnlockFeature) override {}
};

// needed_xp is the total at which the level is reached, not the step from the level before: with
// level 2 at 100 and level 3 at 250, 150 more XP lead from 2 to 3.
json Level(int level, int neededXp, json actions = json::array()) {
    return {{"_id", "l" + std::to_string(level)},
            {"level", level},
            {"needed_xp", neededXp},
            {"Actions", actions}};
}

// A definition holds from its level until the next one of the same bonus. With hay at 2 from level
// 1 and at 5 from level 20, level 10 still gives 2 and level 30 gives 5.
json Daily(int level, const char* product, int amount) {
    return {{"level", level},
            {"bonus",
             {{"type", "DailyActionBonus"},
              {"action", {{"type", "AddProductAction"}, {"product_id", product}, {"amount", amount}}}}}};
}

// Bronze from level 1, silver from 11, gold from 21, levels up to 30 (1 to 4 at 0, 100, 250, 500 XP).
json Templates() {
    // Level 2 is the only level with an action, so a jump from 1 to 3 has one filled list and one
    // empty list to send.
    json levels = json::array({Level(1, 0), Level(2, 100, json::array({{{"type", "UnknownRewardAction"}}})),
                               Level(3, 250), Level(4, 500)});
    for (int level = 5; level <= 30; ++level) {
        levels.push_back(Level(level, level * 200));
    }
    // The tiers stand as gold, bronze, silver, so the checks of caps and order pass only if the
    // manager goes by min_level and not by list position.
    return {{"level_templates", levels},
            {"bonus_templates",
             {{{"_id", "hay"}, {"definitions", {Daily(1, "hay", 2), Daily(20, "hay", 5)}}},
              {{"_id", "amber"}, {"definitions", {Daily(25, "amber", 1)}}}}},
            {"tier_templates",
             {{{"_id", "pma_tier_gold"}, {"min_level", 21}},
              {{"_id", "pma_tier_bronze"}, {"min_level", 1}},
              {{"_id", "pma_tier_silver"}, {"min_level", 11}}}},
            {"stamp_templates", json::array()}};
}

class PremiumAccountLevelsTest : public ::testing::Test {
protected:
    // The handlers' vectors are not emptied when a test restarts the manager, so their counts
    // cover the whole test.
    PremiumAccountLevelsTest() {
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<server::IBatchManager>(&batches);
        locator.Provide<platform::RoutineHost>(&routines);
        locator.Provide<server::IEffectAnchors>(&anchors);
        batches.Initialize();
        popupRequests = bus.Subscribe<kernel::ShowPopupMessage>(
            [this](const kernel::ShowPopupMessage& m) { popups.push_back(m.Type()); });
        levelUps = bus.Subscribe<ui::PremiumAccountLevelUpMessage>(
            [this](const ui::PremiumAccountLevelUpMessage& m) { reached.push_back(m.NewLevel); });
    }

    // The template reply comes last, once the record is out and Initialize has run.
    // AllCoresInitializedMessage is not sent here, so a record whose XP is past its level keeps
    // that level at the start.
    void Start(json account) {
        testing::FakeUserManager users(json{{"premium_account", std::move(account)}});
        bus.Publish(server::UserDataReceivedMessage(sender, users.UserRecord()));
        manager.Initialize();
        remote.Reply("getPremiumAccountTemplates", Templates());
    }
    PremiumAccountLevelManager& Levels() { return manager.LevelManager(); }
    const VOPremiumAccountTierTemplate& Tier(const char* id) { return *Levels().GetTierTemplateById(id); }
    // The entries sent by a flush of the lazy batch.
    std::vector<json> Sent() {
        // The flush comes from moving the batch manager's time on by two seconds. Nothing here
        // empties service.sent, so a second call would return the earlier entries again.
        batches.TimedUpdate(2.0f, false);
        std::vector<json> entries;
        for (const auto& batch : service.sent) {
            for (const auto& entry : batch.payloads) {
                entries.push_back(entry.is_string() ? json::parse(entry.get<std::string>()) : entry);
            }
        }
        return entries;
    }

    platform::FrameLoop loop;
    platform::RoutineHost routines{loop};
    Anchors anchors;
    // Time stands still, which lets a test compare client_time with an exact number.
    kernel::DateUtils clock{[] { return kernel::UtcTime(std::chrono::seconds(1'800'000'000)); },
                            [] { return kernel::TimeSpan{0}; }};
    testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    testing::FakeBatchService service;
    server::BatchManager batches{bus, &service};
    testing::RecordingRemote remote;
    PremiumAccountService premiumService{remote};
    Unlocks unlocks;
    testing::FakeGameConstants constants;
    PremiumAccountManager manager{bus,    premiumService, {}, kernel::Later<server::IUnlockManager>(unlocks),
                                  &clock, &constants};
    kernel::MessageSender sender{this};
    std::vector<std::string> popups;
    std::vector<std::int32_t> reached;
    // Declared last and so destroyed first: the handlers write to popups and reached, which have
    // to outlive the subscriptions.
    kernel::MessageSubscriptionToken popupRequests, levelUps;
};

// A tier ends one level below the next tier's min_level: silver starts at 11, so bronze ends at 10
// and a bronze account at level 15 counts as 10. Gold has no tier above it and runs to the last
// level, 30. With no tier or an unknown one the active level is 0.
TEST_F(PremiumAccountLevelsTest, TiersCapTheActiveLevelExceptTheHighest) {
    struct Case {
        json tier;
        std::uint32_t level;
        std::uint32_t active;
    };
    const Case cases[] = {{"pma_tier_bronze", 15, 10},
                          {"pma_tier_silver", 15, 15},
                          {"pma_tier_silver", 25, 20},
                          {"pma_tier_gold", 25, 25},
                          {nullptr, 25, 0},
                          {"pma_tier_unknown", 25, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tier.dump() + " at " + std::to_string(c.level));
        Start({{"current_tier", c.tier}, {"current_level", c.level}, {"current_xp", 6000}});
        EXPECT_EQ(Levels().GetActiveLevel(), c.active);
        manager.DeInitialize();
    }
    // These lookups run after the last DeInitialize, so the templates have to survive it.
    EXPECT_EQ(Levels().GetMaxLevelOfTier(Tier("pma_tier_bronze")), 10u);
    EXPECT_EQ(Levels().GetMaxLevelOfTier(Tier("pma_tier_silver")), 20u);
    EXPECT_EQ(Levels().GetMaxLevelOfTier(Tier("pma_tier_gold")), 30u);
    EXPECT_EQ(Levels().GetTierTemplateByLevel(0), nullptr);
    EXPECT_EQ(Levels().GetOrderForLevel(0), -1);
    EXPECT_EQ(Levels().GetTierTemplateByLevel(11)->Id(), "pma_tier_silver");
    // Orders count from 0 by rising min_level, and -1 means no tier; gold is 2 although the reply
    // lists it first.
    EXPECT_EQ(Levels().GetOrderForTemplate(Tier("pma_tier_gold")), 2);
    EXPECT_EQ(Levels().GetNextTier(11)->Id(), "pma_tier_gold");
}

// 90 XP at level 1 and 200 more: one command from level 1 to 3 with a list per level.
TEST_F(PremiumAccountLevelsTest, OneCommandCoversEveryLevelAGrantReaches) {
    Start({{"current_tier", "pma_tier_bronze"}, {"current_level", 1}, {"current_xp", 90}});
    // 90 + 200 = 290 passes 100 and 250 but not 500, so the account jumps to level 3 with one
    // popup and one message, not one per level.
    Levels().GrantXp(200);
    EXPECT_EQ(manager.GetPremiumAccount()->CurrentLevel(), 3u);
    EXPECT_EQ(popups, std::vector<std::string>{"PremiumAccountLevelUpNotification"});
    EXPECT_EQ(reached, std::vector<std::int32_t>{3});
    // 295 XP is still short of 500. The entry keeps client_xp at 290, the total at the level-up,
    // although the flush comes after this grant.
    Levels().GrantXp(5); // no new level
    const std::vector<json> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["command_name"], "levelUpPremiumAccount");
    EXPECT_EQ(sent[0]["level"], 3);
    EXPECT_EQ(sent[0]["client_xp"], 290);
    // One list for level 2 and one for level 3, in that order; the empty one is sent too, so that
    // position tells the level.
    ASSERT_EQ(sent[0]["action_params"].size(), 2u);
    EXPECT_TRUE(sent[0]["action_params"][1].empty());
}

// A record whose XP is already past its level levels up at the start, also when the templates
// come only after the start.
TEST_F(PremiumAccountLevelsTest, XpPastTheLevelAtTheStartLevelsUpOnceTheTemplatesArrive) {
    testing::FakeUserManager users(
        json{{"premium_account",
              {{"current_tier", "pma_tier_bronze"}, {"current_level", 2}, {"current_xp", 260}}}});
    bus.Publish(server::UserDataReceivedMessage(sender, users.UserRecord()));
    manager.Initialize();
    // The start finds no templates to compare with and must leave the level alone. The reply then
    // makes up for it: 260 XP is past the 250 of level 3.
    bus.Publish(kernel::AllCoresInitializedMessage(sender));
    EXPECT_TRUE(reached.empty()) << "no level templates yet";
    remote.Reply("getPremiumAccountTemplates", Templates());
    EXPECT_EQ(reached, std::vector<std::int32_t>{3});
    const std::vector<json> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["command_name"], "levelUpPremiumAccount");
    EXPECT_EQ(sent[0]["level"], 3);
}

TEST_F(PremiumAccountLevelsTest, ARecordAheadOfItsXpKeepsItsLevel) {
    // Level 4 needs 500 XP, while 120 or 130 would only reach level 2. The grant does not pull the
    // level down, and with no level gained no command goes out.
    Start({{"current_tier", "pma_tier_bronze"}, {"current_level", 4}, {"current_xp", 120}});
    Levels().GrantXp(10);
    EXPECT_EQ(manager.GetPremiumAccount()->CurrentLevel(), 4u);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(PremiumAccountLevelsTest, TheNextLevelCostsTheFactorTimesTheMissingXpTruncated) {
    Start({{"current_tier", "pma_tier_bronze"}, {"current_level", 3}, {"current_xp", 290}});
    const auto& account = *manager.Account();
    // Level 4 needs 500 XP and the account has 290, which leaves 210; the second factor below
    // makes that about 69.3, cut to 69.
    EXPECT_EQ(BuyPremiumAccountLevelUpCommand::CalcNeededXp(Levels(), account), 210);
    constants.factor = 0.5f;
    EXPECT_EQ(BuyPremiumAccountLevelUpCommand::CalcPrice(210, &constants), 105u);
    constants.factor = 0.33f;
    EXPECT_EQ(BuyPremiumAccountLevelUpCommand::CalcPrice(210, &constants), 69u);

    // Asks for the purchase at level 3, and again further down at level 30, where there is no next
    // level. The restart does not clear popups, so a size of 1 at the end means that the second
    // call added nothing.
    Levels().BuyLevelUp();
    EXPECT_EQ(popups, std::vector<std::string>{"BuyPremiumAccountLevelUpNotification"});
    manager.DeInitialize();
    Start({{"current_tier", "pma_tier_gold"}, {"current_level", 30}, {"current_xp", 9000}});
    Levels().BuyLevelUp();
    EXPECT_EQ(popups.size(), 1u) << "nothing to buy at the highest level";
}

// The active level (10, bronze) gives 2 hay a day; the highest level 5 hay and an amber.
TEST_F(PremiumAccountLevelsTest, MissedRewardsAreTheHighestLevelsLessTheCollectible) {
    Start({{"current_tier", "pma_tier_bronze"},
           {"current_level", 15},
           {"current_xp", 3000},
           {"daily_bonus_collectable", false}});
    PremiumAccountDailyBonusManager& daily = manager.GetDailyBonusManager();
    EXPECT_TRUE(daily.GetCollectibleRewards().empty());
    // With the flag off nothing is collectible, so nothing is taken off the rewards of level 30.
    EXPECT_EQ(daily.GetUncollectibleRewards().size(), 2u) << "all of the highest level is missed";

    auto response = std::make_shared<park::ParkSimulationResponse>();
    // A simulation response that reports a new day turns the flag on.
    response->DayChanged(true);
    bus.Publish(park::ParkBackendSimulationMessage(sender, response, std::make_shared<world::ParkState>()));
    ASSERT_TRUE(manager.GetPremiumAccount()->DailyBonusCollectable());
    const auto collectible = daily.GetCollectibleRewards();
    ASSERT_EQ(collectible.size(), 1u);
    EXPECT_EQ(collectible[0]->Amount(), 2);
    const auto missed = daily.GetUncollectibleRewards();
    ASSERT_EQ(missed.size(), 2u);
    EXPECT_EQ(missed[0]->product_id, "hay");
    // 5 hay at level 30 less the 2 that can be collected now. Amber starts at level 25, so none of
    // it is collectible and the whole piece is missed.
    EXPECT_EQ(missed[0]->Amount(), 3);
    EXPECT_EQ(missed[1]->product_id, "amber");
    EXPECT_EQ(missed[1]->Amount(), 1);
}

TEST_F(PremiumAccountLevelsTest, TheDailyBonusIsCollectedOncePerDay) {
    Start({{"current_tier", "pma_tier_bronze"},
           {"current_level", 5},
           {"current_xp", 1000},
           {"daily_bonus_collectable", true}});
    // This call clears the flag, and the cleared flag holds back the second call.
    manager.GetDailyBonusManager().CollectAll();
    EXPECT_FALSE(manager.GetPremiumAccount()->DailyBonusCollectable());
    manager.GetDailyBonusManager().CollectAll();
    const std::vector<json> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["command_name"], "collectPremiumDailyBonus");
    EXPECT_EQ(sent[0]["account_level"], 5);
    EXPECT_EQ(sent[0]["client_time"], 1'800'000'000);
    EXPECT_EQ(sent[0]["action_params"].size(), 1u);
}

// Two pieces of hay fly in one by one, 0.125 s apart, and the reward keeps its amount.
TEST_F(PremiumAccountLevelsTest, EachCollectedPieceFliesInOnItsOwn) {
    Start({{"current_tier", "pma_tier_bronze"},
           {"current_level", 5},
           {"current_xp", 1000},
           {"daily_bonus_collectable", true}});
    std::vector<std::int64_t> flights;
    auto token = bus.Subscribe<server::EffectMessage>(
        [&](const server::EffectMessage& m) { flights.push_back(m.Effect.Amount); });
    const auto rewards = manager.GetDailyBonusManager().GetCollectibleRewards();
    ASSERT_EQ(rewards.size(), 1u);
    // Executed directly and not through CollectAll, so the test holds the very reward objects
    // passed in and can read their amount afterwards.
    std::make_shared<CollectPremiumAccountDailyBonusCommand>(*manager.Account(), rewards, clock)->Execute();
    EXPECT_EQ(flights, std::vector<std::int64_t>{1}) << "the first piece at once, the grant itself silent";
    // 0.1 s have passed here, 0.15 s after the next step and 0.35 s after the last. The second
    // piece is due at 0.125 s, and no third follows.
    loop.Step(0.1f);
    EXPECT_EQ(flights.size(), 1u);
    loop.Step(0.05f);
    EXPECT_EQ(flights, (std::vector<std::int64_t>{1, 1}));
    loop.Step(0.2f);
    EXPECT_EQ(flights.size(), 2u);
    EXPECT_EQ(rewards[0]->Amount(), 2);
}

} // namespace
} // namespace mirelon::store
