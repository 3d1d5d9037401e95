/*
 * Runs the level-up, calendar-reward and event-fetch commands, and the login calendar's cell
 * logic, against in-memory fakes. The fixture registers its fakes with the service locator, since
 * the commands are built without them. Executing a command changes the fake user, runs fake
 * actions and queues a payload in a BatchManager; a timed update then hands the queue to the fake
 * batch service, where the tests read the JSON that was sent. Two bus subscriptions note popups
 * and user updates as they happen, so the tests can check the order of effects as well as their
 * content.
 */
#include "kernel/messages/PopupMessages.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/MessageBus.h"
#include "kernel/values/MongoIdGenerator.h"
#include "server/account/AccountFakes.h"
#include "server/account/CalenderRewardViewModel.h"
#include "server/account/CollectCalendarRewardCommand.h"
#include "server/account/FetchUserEventsCommand.h"
#include "server/account/IStatistics.h"
#include "server/account/IUser.h"
#include "server/account/LevelUpCommand.h"
#include "server/account/LoginCalendar.h"
#include "server/account/UserMessages.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "server/seams/IAttributionService.h"
#include "server/seams/LevelUpNotificationData.h"
#include "server/transport/StandardJsonConverter.h"
#include "support/FakeServiceLocator.h"
#include "support/GameLogRig.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>

namespace mirelon::server {
namespace {

using testing::FakeAction;

// Each milestone has its own method, so the "generic " prefix shows which route was taken: level
// 12 through SendLevelUp would give "generic 12", not "12".
class Attribution : public IAttributionService {
public:
    void SendLevel10LevelUp() override { sent.push_back("10"); }
    void SendLevel12LevelUp() override { sent.push_back("12"); }
    void SendLevel15LevelUp() override { sent.push_back("15"); }
    void SendLevelUp(std::int32_t level) override { sent.push_back("generic " + std::to_string(level)); }
    std::vector<std::string> sent;
};

// A key without a text comes back unchanged, so a test can compare against the key itself. The
// level text keeps its $level$ placeholder, which leaves the substitution to the code under test.
class Loca : public kernel::ILoca {
public:
    std::string Get(std::string_view key) const override {
        if (key == "new_level_text") {
            return "Level $level$ reached!";
        }
        if (key == "currency_amber") {
            return "Amber";
        }
        return std::string(key);
    }
};

// The keys of one payload text in the order they were written.
std::vector<std::string> KeysOf(const std::string& text) {
    // ordered_json keeps the order of the text. Plain nlohmann::json sorts object keys by name and
    // would hide a payload written in the wrong order.
    std::vector<std::string> keys;
    const auto payload = nlohmann::ordered_json::parse(text);
    for (const auto& item : payload.items()) {
        keys.push_back(item.key());
    }
    return keys;
}

// Builds the template through the JSON converter, so a test states a level under its wire names
// ("needed_xp", "Products") and may leave fields out, as several tests below do.
VOLevelTemplate Level(const nlohmann::json& row) {
    StandardJsonConverter converter;
    return converter.DeserializeObject<VOLevelTemplate>(row.dump()).value();
}

class AccountCommandsTest : public ::testing::Test {
protected:
    // The user starts at level 4 with 90 XP and a calendar reward still open for today. The
    // level-up and collect tests both count from this state.
    AccountCommandsTest()
        : users({{"current_level", 4},
                 {"current_xp", 90},
                 {"calendar", {{"login_days", 3}, {"month", 7}, {"reward_collectible", true}}}}) {
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<IBatchManager>(&batches);
        locator.Provide<IUserManager>(&users);
        locator.Provide<IActionFactory>(&actions);
        locator.Provide<IProductManager>(&products);
        locator.Provide<IAttributionService>(&attribution);
        locator.Provide<kernel::ILoca>(&loca);
        locator.Provide<kernel::MongoIdGenerator>(&ids);
        batches.Initialize();
        popupToken = bus.Subscribe<kernel::ShowPopupMessage>([this](const kernel::ShowPopupMessage& m) {
            popups.push_back(m.Data());
            // Records how many commands the lazy batch holds at the moment of the popup. Read
            // after Execute(), the count could not tell whether the popup came before or after the
            // queueing.
            queuedAtPopup.push_back(batches.LazyBatch().QueuedCount());
        });
        updateToken = bus.Subscribe<UpdatedUserDataMessage>(
            [this](const UpdatedUserDataMessage& m) { updatedAtLevel.push_back(m.User().CurrentLevel()); });
    }

    // The queued payloads, sent with the next flush.
    nlohmann::json Flush() {
        batches.TimedUpdate(2.0f, false);
        // Gives the payloads of the latest batch, or a null JSON value when nothing has been sent
        // at all. If this update sends nothing new, an earlier batch is returned again, so tests
        // that care about that check the size of service.sent.
        return service.sent.empty() ? nlohmann::json() : service.sent.back().payloads;
    }

    testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    testing::FakeBatchService service;
    // Takes references to the bus and the service, so both must be declared above it: members are
    // built in declaration order.
    BatchManager batches{bus, &service};
    testing::FakeUserManager users;
    testing::FakeActionFactory actions;
    testing::FakeProductManager products;
    Attribution attribution;
    Loca loca;
    // The function returns the same number on every call, so ids that differ must owe it to
    // something else in the generator.
    kernel::MongoIdGenerator ids{[] { return std::int64_t{1'700'000'000'000}; }, "device"};
    std::vector<std::shared_ptr<kernel::INotificationData>> popups;
    std::vector<std::size_t> queuedAtPopup;
    std::vector<std::int32_t> updatedAtLevel;
    // The tokens are declared last and so are destroyed first, while the bus and the vectors their
    // callbacks write to still exist.
    kernel::MessageSubscriptionToken popupToken;
    kernel::MessageSubscriptionToken updateToken;
};

// Follows one level-up through all its effects: user state, rewards, popup, new products,
// attribution and the payload. The user goes from 4 to 6, so level 5 is passed on the way and must
// still pay out.
TEST_F(AccountCommandsTest, LevelUpFromFourToSixGrantsBothLevelsAndBooksEachStackOnce) {
    namespace PF = ProductFlags;
    // Returns a raw pointer to a product owned by the manager. It stays valid as more are added,
    // because a growing vector moves the unique_ptrs and not the products.
    auto add = [&](const char* id, std::uint32_t level, std::uint32_t include, std::uint32_t shop = 0,
                   std::uint32_t sub = 0) {
        products.products.push_back(std::make_unique<testing::FakeProduct>(id, level, include, shop, sub));
        return products.products.back().get();
    };
    // One product for each way through the filter: shop5 and shop6 pass, event6 fails on its shop
    // category, hidden6 on its include flags, guild6 on its sub category, and shop7 on its level,
    // 7 being above 6.
    auto* shop5 = add("shop5", 5, PF::include_shop);
    auto* shop6 = add("shop6", 6, PF::include_shop | 1);
    auto* event6 = add("event6", 6, PF::include_shop, PF::shop_event);
    auto* hidden6 = add("hidden6", 6, 0);
    auto* guild6 = add("guild6", 6, PF::include_shop, 0, PF::sub_guildanimal);
    auto* shop7 = add("shop7", 7, PF::include_shop);

    // Given out of order: the command sorts them.
    const std::vector<VOLevelTemplate> reached = {
        Level({{"_id", "l6"},
               {"level", 6},
               {"needed_xp", 200},
               {"granted_default", 250.9},
               {"granted_premium", 2},
               {"Products", {{{"product_id", "p6"}, {"Amount", 3}}}}}),
        Level({{"_id", "l5"},
               {"level", 5},
               {"needed_xp", 100},
               {"granted_default", 100},
               {"granted_premium", 0},
               {"Products", {{{"product_id", "p5"}, {"Amount", 1}}}}}),
    };
    auto command = std::make_shared<LevelUpCommand>(reached, 250.0, std::vector<std::string>{""});
    // Two levels are gained, 4 to 6; the value is not the level number reached.
    EXPECT_EQ(command->AchievedLevel(), 2);
    command->Execute();

    EXPECT_EQ(users.User()->CurrentLevel(), 6);
    // The XP passed to the command replaces the old value: 90 becomes 250, not 340.
    EXPECT_EQ(users.User()->CurrentXP(), 250.0);
    // One update for the whole command, published after the user has reached 6; there is none for
    // level 5.
    EXPECT_EQ(updatedAtLevel, std::vector<std::int32_t>{6});

    // Rewards in level order: 100 coins, p5; 250 coins (truncated), 2 premium, p6 - one shared record.
    ASSERT_EQ(actions.made.size(), 5u);
    // Level 5 has granted_premium 0 and makes no premium action, which is why there are five
    // grants and not six. In level 6, 250.9 coins become 250.
    const std::vector<std::pair<std::string, std::int64_t>> granted = {
        {"balance", 100}, {"p5", 1}, {"balance", 250}, {"balance", 2}, {"p6", 3}};
    for (std::size_t i = 0; i < granted.size(); ++i) {
        const FakeAction& a = *actions.made[i];
        EXPECT_EQ(std::make_pair(a.what, a.amount), granted[i]) << i;
        EXPECT_EQ(a.executions, 1) << i;
        // Compares addresses only. The record belongs to the finished Execute() call, so the
        // pointer must not be followed here.
        EXPECT_EQ(a.sharedParams, actions.made[0]->sharedParams) << i;
        // A FakeAction starts with playEffect true, so the false expected for p5 and p6 shows that
        // the command switched the effect off for product grants.
        EXPECT_EQ(a.playEffect, a.type == ActionType::GrantBalance) << i;
    }
    EXPECT_EQ(actions.made[3]->currency, Currency::Premium);

    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(queuedAtPopup, std::vector<std::size_t>{1}) << "the popup shows once the level-up is queued";
    const auto popup = std::dynamic_pointer_cast<LevelUpNotificationData>(popups[0]);
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->RewardActions.size(), 5u);
    // The popup names products of the final level only. shop5 is marked as new below but is not
    // listed here.
    EXPECT_EQ(popup->UnlockProducts, std::vector<IProduct*>{shop6});
    EXPECT_EQ(popup->Level.Level(), 6);
    // The title's placeholder is replaced by nothing, hence the two spaces; the level number goes
    // into the description instead.
    EXPECT_EQ(popup->TitleText, "Level  reached!");
    EXPECT_EQ(popup->DescriptionText, "6");
    EXPECT_EQ(popup->ImageName, "char_advisor_big");
    EXPECT_TRUE(popup->ShowCollectEffect);

    // Products of the level passed on the way are new too; filtered and later ones are not.
    EXPECT_TRUE(shop5->isNew);
    EXPECT_TRUE(shop6->isNew);
    for (auto* p : {event6, hidden6, guild6, shop7}) {
        EXPECT_FALSE(p->isNew) << p->name;
    }
    // The list of new products is saved once for the command, not once for each level or product.
    // Attribution likewise reports just the final level.
    EXPECT_EQ(products.saves, 1);
    EXPECT_EQ(attribution.sent, std::vector<std::string>{"generic 6"});

    const nlohmann::json payloads = Flush();
    ASSERT_EQ(payloads.size(), 1u);
    const nlohmann::json& p = payloads[0];
    EXPECT_EQ(p["command_name"], "levelUp");
    EXPECT_EQ(p["level"], 6);
    EXPECT_EQ(p["client_xp"], 250.0);
    ASSERT_EQ(p["gift_selection_ids"].size(), 3u);
    // A set drops duplicates, so a size of 3 proves that the three ids all differ.
    EXPECT_EQ(std::set<nlohmann::json>(p["gift_selection_ids"].begin(), p["gift_selection_ids"].end()).size(),
              3u);
    // One inner list per level, lowest first, with one entry per action in the order granted. Coin
    // and premium grants give {}, so level 6 reads coins, premium, p6.
    EXPECT_EQ(p["actions_params"], nlohmann::json::parse(R"([[{}, {"user_product_id": "stack-p5"}],
                                                             [{}, {}, {"user_product_id": "stack-p6"}]])"));
    EXPECT_EQ(p["productIds"], nlohmann::json::parse(R"(["stack-p5", "stack-p6"])"));
    // Checks the raw text, because the parsed payload above no longer carries the order in which
    // the keys were written.
    EXPECT_EQ(KeysOf(service.sent.back().texts[0]),
              (std::vector<std::string>{"command_name", "level", "client_xp", "gift_selection_ids",
                                        "actions_params", "productIds"}));
}

// The fake grant for "unknown" reports a null user_product_id. The command must leave it out of
// "productIds" rather than send a null there, and must still book p5, which comes after it.
TEST_F(AccountCommandsTest, AProductGrantThatAddedNothingBooksNoStack) {
    const auto level = Level(
        {{"_id", "l5"},
         {"level", 5},
         {"needed_xp", 100},
         {"Products", {{{"product_id", "unknown"}, {"Amount", 1}}, {{"product_id", "p5"}, {"Amount", 1}}}}});
    std::make_shared<LevelUpCommand>(std::vector<VOLevelTemplate>{level}, 100.0)->Execute();
    const nlohmann::json payloads = Flush();
    ASSERT_EQ(payloads.size(), 1u);
    EXPECT_EQ(payloads[0]["productIds"], nlohmann::json::parse(R"(["stack-p5"])")) << payloads[0].dump();
}

// Each level carries default coins, a product and its own actions. Only the two actions may be
// made, "xp" and "a", so the 500 coins and product "p" must have no effect.
TEST_F(AccountCommandsTest, LevelActionsReplaceTheDefaultGrantsAndMilestonesSendTheirOwnEvent) {
    const struct {
        std::int32_t level;
        std::string event;
    } cases[] = {{10, "10"}, {11, "generic 11"}, {12, "12"}, {15, "15"}};
    // All cases run on the same user and batch. The recorded events and actions are cleared each
    // round, but the payloads pile up, so the flush after the loop holds four.
    for (const auto& c : cases) {
        attribution.sent.clear();
        actions.made.clear();
        const auto level = Level(
            {{"_id", "l"},
             {"level", c.level},
             {"needed_xp", 1},
             {"granted_default", 500},
             {"Products", {{{"product_id", "p"}, {"Amount", 1}}}},
             {"Actions",
              {{{"type", "GrantXpAction"}, {"id", "xp"}}, {{"type", "AddProductAction"}, {"id", "a"}}}}});
        std::make_shared<LevelUpCommand>(std::vector<VOLevelTemplate>{level}, 1.0)->Execute();
        EXPECT_EQ(attribution.sent, std::vector<std::string>{c.event}) << c.level;
        ASSERT_EQ(actions.made.size(), 2u) << c.level;
        EXPECT_EQ(actions.made[0]->what, "xp");
        EXPECT_EQ(actions.made[1]->what, "a");
    }
    // Levels with actions book their products through "actions_params" only.
    const nlohmann::json payloads = Flush();
    ASSERT_EQ(payloads.size(), 4u);
    for (const auto& p : payloads) {
        EXPECT_FALSE(p.contains("productIds")) << p.dump();
        // Each command covered one level, so there is one inner list.
        EXPECT_EQ(p["actions_params"].size(), 1u);
    }
}

// Checks how login days and the collectable flag become cells. The amount of each listed reward
// equals its day, so a cell's amount shows which reward it was given; 99 marks the default reward.
TEST(LoginCalendar, CellsFollowTheLoginDaysAndTodaysState) {
    StandardJsonConverter converter;
    nlohmann::json rewards = nlohmann::json::array();
    for (int day = 1; day <= 28; ++day) {
        rewards.push_back({{"amount", day}, {"type", "GrantBalanceAction"}, {"info", "default"}});
    }
    const auto month =
        converter
            .DeserializeObject<VOCalendarMonth>(
                nlohmann::json(
                    {{"_id", 7},
                     {"rewards", rewards},
                     {"default_reward", {{"amount", 99}, {"type", "AddBoosterAction"}, {"info", "b"}}}})
                    .dump())
            .value();
    // Builds a user state for month 7, the same id as the month template above.
    auto state = [](int days, bool collectable) {
        VOUserCalendar s;
        s.LoginDays(days);
        s.Month(7);
        s.Collectable(collectable);
        return std::optional<VOUserCalendar>(s);
    };
    const struct {
        const char* name;
        std::optional<VOUserCalendar> state;
        std::size_t cellCount;
        int collectedUpTo; // cells [0, collectedUpTo) collected
        int current;       // -1: none
        const char* button;
    } cases[] = {
        {"day 3, open", state(3, true), 28, 2, 2, "button_redeem"},
        {"day 3, collected", state(3, false), 28, 3, -1, "alert_button_ok"},
        {"no state", std::nullopt, 28, 0, -1, "alert_button_ok"},
        {"beyond the list", state(30, true), 31, 29, 29, "button_redeem"},
        {"all collected", state(40, true), 10, 10, 9, "button_redeem"},
    };
    for (const auto& c : cases) {
        const auto cells = LoginCalendar::Cells(c.state, month, c.cellCount);
        ASSERT_EQ(cells.size(), c.cellCount) << c.name;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const int index = static_cast<int>(i);
            EXPECT_EQ(cells[i].Collected, index < c.collectedUpTo) << c.name << " cell " << i;
            EXPECT_EQ(cells[i].IsCurrent, index == c.current) << c.name << " cell " << i;
            EXPECT_EQ(cells[i].IsDefault, i >= 28) << c.name << " cell " << i;
            EXPECT_EQ(cells[i].Reward.Amount(), i >= 28 ? 99 : index + 1) << c.name << " cell " << i;
        }
        EXPECT_EQ(LoginCalendar::ButtonKey(c.state), c.button) << c.name;
    }
}

// Uses a single cell throughout, so each new reward must replace what the last one showed.
// Collected and IsDefault are set before Reward, and the view is read after it.
TEST_F(AccountCommandsTest, DayCellsTurnRewardsIntoActionsAndShowTheirState) {
    products.products.push_back(std::make_unique<testing::FakeProduct>("p1", 1, 0));
    // The flag that makes the cell show its DNA mark for this product.
    products.products.back()->convertible = true;
    testing::GameLogRig gameLog(locator, bus);
    testing::LogCapture logs;
    auto reward = [](const char* type, const char* info, int amount) {
        StandardJsonConverter converter;
        return converter
            .DeserializeObject<VOCalendarReward>(
                nlohmann::json({{"amount", amount}, {"type", type}, {"info", info}}).dump())
            .value();
    };
    CalenderRewardViewModel cell(&actions, &products, &loca);

    cell.Collected(true);
    // For a balance reward the info text names the currency. It gives the action's currency, the
    // icon and, through the "currency_amber" text, the tooltip.
    cell.Reward(reward("GrantBalanceAction", "amber", 5));
    ASSERT_TRUE(cell.Action());
    EXPECT_EQ(actions.made.back()->currency, Currency::Amber);
    EXPECT_EQ(actions.made.back()->amount, 5);
    EXPECT_EQ(cell.View().IconSprite, "amber");
    EXPECT_EQ(cell.View().AmountText, "5");
    EXPECT_EQ(cell.View().ToolTip, "5 Amber");
    EXPECT_EQ(cell.View().Background, "bg_bonus_green");
    EXPECT_TRUE(cell.View().CheckShown);

    cell.Collected(false);
    cell.Reward(reward("AddProductAction", "p1", 3));
    EXPECT_EQ(cell.View().ShownIcon, CalendarCellView::Icon::Product);
    EXPECT_EQ(cell.View().IconSprite, "skin_p1");
    EXPECT_TRUE(cell.View().DnaShown);
    EXPECT_EQ(cell.View().AmountText, "3x");
    EXPECT_EQ(cell.View().ToolTip, "3xName of p1");
    EXPECT_EQ(cell.View().Background, "bg_bonus_brown");
    EXPECT_FALSE(cell.View().CheckShown);

    // A default cell is blue and never checked, even when its day is collected.
    cell.Collected(true);
    cell.IsDefault(true);
    cell.Reward(reward("AddBoosterAction", "b7", 2));
    // This is the name FakeAction::GetSubIcon() builds from the booster id.
    EXPECT_EQ(cell.View().IconSprite, "booster_icon_b7");
    EXPECT_EQ(cell.View().AmountText, "2x");
    EXPECT_EQ(cell.View().Background, "bg_bonus_blue");
    EXPECT_EQ(cell.View().LineColour, (std::array<std::uint8_t, 3>{0, 92, 220}));
    EXPECT_FALSE(cell.View().CheckShown);
    // Set after the reward, yet the glow shows at once: this state needs no new Reward() call.
    cell.IsCurrent(true);
    EXPECT_TRUE(cell.View().GlowShown);

    cell.Reward(reward("GrantFameAction", "x", 1));
    // An unknown reward type leaves the cell without an action, although the booster reward before
    // it had one.
    EXPECT_FALSE(cell.Action());
    EXPECT_TRUE(logs.Contains("REWARDTYPE UNKNOWN: GrantFameAction"));
    EXPECT_EQ(gameLog.errorPopups.size(), 1u) << "an error line of the game log";
    // GetAction() reports the problem again and raises a second error popup. Action(), called
    // above, is a plain query: the count was still 1 after it.
    EXPECT_FALSE(cell.GetAction());
    EXPECT_EQ(gameLog.errorPopups.size(), 2u);
}

// The first command uses up today's reward; later ones must neither run their action nor send
// anything. Both refusals are covered: a reward already collected and a user with no calendar
// state.
TEST_F(AccountCommandsTest, CollectingTodaysRewardGrantsItOnceAndNeedsACollectableState) {
    auto today = std::make_shared<FakeAction>(ActionType::AddProduct, "p1", 1);
    std::make_shared<CollectCalendarRewardCommand>(today)->Execute();
    EXPECT_EQ(today->executions, 1);
    EXPECT_FALSE(users.User()->Calendar()->Collectable());

    testing::LogCapture logs;
    auto again = std::make_shared<FakeAction>(ActionType::AddProduct, "p1", 1);
    const auto refused = std::make_shared<CollectCalendarRewardCommand>(again)->Validate();
    EXPECT_FALSE(refused.Ok());
    EXPECT_EQ(refused.Reason(), "nothing to collect today");
    // Validate() hands its reason to the caller and logs nothing; the log line checked below comes
    // from Execute().
    EXPECT_EQ(logs.Count(platform::LogType::Warning), 0u) << "the check alone reports nothing";
    std::make_shared<CollectCalendarRewardCommand>(again)->Execute();
    users.User()->Calendar(std::nullopt);
    std::make_shared<CollectCalendarRewardCommand>(again)->Execute();
    EXPECT_EQ(again->executions, 0);
    EXPECT_TRUE(logs.Contains("nothing to collect"));

    Flush();
    ASSERT_EQ(service.sent.size(), 1u);
    // The stack id proves that the parameters were read after the action ran, since a FakeAction
    // that has not run gives {}. The two refused commands left no text.
    EXPECT_EQ(
        service.sent[0].texts,
        std::vector<std::string>{
            R"({"command_name":"collectCalendarReward","action_params":{"user_product_id":"stack-p1"}})"});
}

TEST_F(AccountCommandsTest, FetchedEventsReachTheEventManagerOnlyOnSuccess) {
    std::vector<nlohmann::json> delivered;
    auto command = std::make_shared<FetchUserEventsCommand>(
        [&](const nlohmann::json& events) { delivered.push_back(events); });
    command->Execute();
    // No update was needed, so this command does not wait in the queue as the others do.
    ASSERT_EQ(service.sent.size(), 1u); // instant
    EXPECT_EQ(service.sent[0].texts, std::vector<std::string>{R"({"command_name":"fetchUserEvents"})"});
    // The reply entry is matched to the command by its action name. The callback receives the
    // inner "events" array, not the object around it.
    service.ReplyJson(
        {{"batch",
          {{{"action", "fetchUserEvents"}, {"success", true}, {"data", {{"events", {{{"_id", "e1"}}}}}}}}},
         {"batch_id", "batch_lazy"}});
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0][0]["_id"], "e1");

    auto failing = std::make_shared<FetchUserEventsCommand>(
        [&](const nlohmann::json& events) { delivered.push_back(events); });
    testing::LogCapture logs;
    failing->Execute();
    service.ReplyJson({{"batch", {{{"action", "fetchUserEvents"}, {"success", false}, {"data", "no"}}}},
                       {"batch_id", "batch_lazy"}});
    // The count is still 1: a failed reply must not call the callback, not even with the "no" it
    // carries as data.
    EXPECT_EQ(delivered.size(), 1u);
}

} // namespace
} // namespace mirelon::server
