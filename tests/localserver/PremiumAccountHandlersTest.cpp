/*
 * Checks the premium account commands against a server clock that the tests set by hand. Two
 * fixtures seed the templates and one account straight into the state documents, log in, send
 * single commands through the session and then read the stored record back. The first covers
 * expiry, tasks, level-ups and the daily bonus; the second covers the price of an extension and
 * the rewards for its stamps. Refused commands are checked as closely as accepted ones, often one
 * second or one coin from the limit.
 */
#include "localserver/handlers/PremiumAccountHandlers.h"

#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/RpcSession.h"
#include "localserver/handlers/GameHandlers.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace mirelon::localserver {
namespace {

using nlohmann::json;

// Expiry time of the first fixture's account and starting time of the second's, so the limits in
// the tests read as offsets from it.
constexpr std::int64_t T0 = 1'800'000'000;

class PremiumAccountHandlersTest : public ::testing::Test {
protected:
    PremiumAccountHandlersTest() {
        RegisterGameHandlers(rpc);
        // The clock is a callback that reads the member at the time of each call, so assigning to
        // now moves the server's time without registering anything again.
        RegisterPremiumAccountHandlers(rpc, [this] { return now; });
        rpc.WithState([](ServerState& s) {
            // The needed_xp values are totals, not steps: the record below has 120 XP at level 2
            // and needs 250 in all for level 3. Level 3 is the one with a coin grant, which makes
            // the credited amount easy to trace.
            s.documents["premium_account_templates"] = json::parse(R"({
                "tier_templates": [{"_id": "pma_tier_gold"}],
                "level_templates": [{"level": 1, "needed_xp": 0}, {"level": 2, "needed_xp": 100},
                    {"level": 3, "needed_xp": 250,
                     "Actions": [{"type": "GrantBalanceAction", "amount": 30, "currency": "default"}]},
                    {"level": 4, "needed_xp": 500}]})");
            s.documents["premium_account_tasks"] =
                json::array({{{"task_type", "PremiumAccount"}, {"State", "started"}}});
            s.documents["constants"] = {{"premium_account_task_cooldown", 3600},
                                        {"premium_account_levelup_price_factor", "0.5"}};
            s.documents["accounts"]["acc-1"] = {
                {"record",
                 {{"unlocked_objects", {"premiumaccount"}},
                  {"premium_account",
                   {{"current_tier", "pma_tier_gold"},
                    {"expire_time", T0},
                    {"extend_time_limit", nullptr},
                    {"current_level", 2},
                    {"current_xp", 120}}},
                  {"balance", {{"balance_default", 10}, {"balance_premium", 200}}}}}};
        });
        // A constructor cannot use ASSERT, so a failed login is reported here and the test body
        // still runs.
        EXPECT_EQ(session.LogIn("acc-1")["result"]["Auth"], 1);
    }

    json Run(const char* command) { return session.Run({{"command_name", command}}); }
    json Record() {
        json found;
        // The record is copied inside the callback; each call gives a snapshot, so a test must
        // call it again after a command to see the change.
        rpc.WithState([&](ServerState& s) { found = ParkStore::ForAccount("acc-1", s)->Record(); });
        return found;
    }

    // One second before the expiry time, so the first expiry attempt comes too early. The order of
    // these members matters: the clock outlives the dispatcher that reads it, and the session
    // needs the dispatcher to be built first.
    std::int64_t now = T0 - 1;
    RpcDispatcher rpc;
    RpcSession session{rpc};
};

TEST_F(PremiumAccountHandlersTest, TheTemplatesAreTheFixture) {
    const json reply = session.Call("premiumaccount", "getPremiumAccountTemplates", json::array());
    EXPECT_EQ(reply["result"]["tier_templates"][0]["_id"], "pma_tier_gold");
}

// The server's own clock decides: an early expiry or disable is refused and changes nothing.
TEST_F(PremiumAccountHandlersTest, ExpiryAndDisableWaitForTheServersClock) {
    EXPECT_FALSE(Run("expirePremiumAccount")["success"]);
    EXPECT_FALSE(Run("disablePremiumAccount")["success"]);
    EXPECT_EQ(Record()["premium_account"]["expire_time"], T0);

    now = T0;
    // The limit itself counts as reached: T0 - 1 is refused and T0 accepted. Expiry keeps the tier
    // and opens a window of 7200 seconds in which the account can still be extended.
    EXPECT_TRUE(Run("expirePremiumAccount")["success"]);
    EXPECT_TRUE(Record()["premium_account"]["expire_time"].is_null());
    EXPECT_EQ(Record()["premium_account"]["extend_time_limit"], T0 + 7200);
    // Without an expire_time there is nothing left to expire, so a repeat must not push the window
    // further out.
    EXPECT_FALSE(Run("expirePremiumAccount")["success"]);

    // The same inclusive limit holds for disabling: 7199 seconds after the expiry the tier stays,
    // at 7200 it is cleared along with the window.
    now = T0 + 7199;
    EXPECT_FALSE(Run("disablePremiumAccount")["success"]);
    EXPECT_EQ(Record()["premium_account"]["current_tier"], "pma_tier_gold");
    now = T0 + 7200;
    EXPECT_TRUE(Run("disablePremiumAccount")["success"]);
    EXPECT_TRUE(Record()["premium_account"]["current_tier"].is_null());
    EXPECT_TRUE(Record()["premium_account"]["extend_time_limit"].is_null());
}

// One task, then none while it is held or before the cooldown has passed.
TEST_F(PremiumAccountHandlersTest, ATaskComesOnlyAfterTheCooldown) {
    const json first = Run("generatePmaTask");
    ASSERT_TRUE(first["success"]);
    EXPECT_EQ(first["data"]["task_type"], "PremiumAccount");
    EXPECT_EQ(first["data"]["_id"].get<std::string>().size(), 24u);
    EXPECT_EQ(Record()["Tasks"].size(), 1u);
    EXPECT_EQ(Record()["premium_account"]["next_quest_time"], now + 3600);
    // No time has passed and the task is still held, so both conditions block here. The command
    // answers with null data.
    EXPECT_TRUE(Run("generatePmaTask")["data"].is_null());

    // Dropping the held task leaves the cooldown as the sole obstacle: 3599 seconds after the
    // first task there is still none, at 3600 there is.
    rpc.WithState(
        [](ServerState& s) { ParkStore::ForAccount("acc-1", s)->Record()["Tasks"] = json::array(); });
    now += 3599;
    EXPECT_TRUE(Run("generatePmaTask")["data"].is_null());
    now += 1;
    EXPECT_FALSE(Run("generatePmaTask")["data"].is_null());
}

TEST_F(PremiumAccountHandlersTest, ALockedFeatureGetsNoTask) {
    // No task was generated before, so neither a held task nor the cooldown can explain the null.
    rpc.WithState([](ServerState& s) {
        ParkStore::ForAccount("acc-1", s)->Record()["unlocked_objects"] = json::array();
    });
    EXPECT_TRUE(Run("generatePmaTask")["data"].is_null());
}

// A level the XP reaches, above the record's, with a list per level; the levels' coins credited.
TEST_F(PremiumAccountHandlersTest, ALevelUpNeedsTheXpAndAListPerLevel) {
    struct Refusal {
        const char* why;
        json entry;
    };
    // One list for each level gained: from level 2 to 4 that is two, for levels 3 and 4. Empty
    // lists are enough, as the count is what matters here.
    const json lists = json::array({json::array(), json::array()});
    const Refusal refusals[] = {
        {"not above the record's level",
         {{"level", 2}, {"client_xp", 300}, {"action_params", json::array()}}},
        {"the XP does not reach it", {{"level", 4}, {"client_xp", 499}, {"action_params", lists}}},
        {"XP below the record's", {{"level", 2}, {"client_xp", 110}, {"action_params", json::array()}}},
        {"one list short",
         {{"level", 4}, {"client_xp", 500}, {"action_params", json::array({json::array()})}}},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.why);
        json entry = r.entry;
        entry["command_name"] = "levelUpPremiumAccount";
        EXPECT_FALSE(session.Run(entry)["success"]);
        // Checked after each refusal, since a level raised by one case would change what the next
        // one tests.
        EXPECT_EQ(Record()["premium_account"]["current_level"], 2);
    }
    // Exactly the 500 XP of level 4, one more than the refused case above, and two levels are
    // gained in a single command.
    EXPECT_TRUE(session.Run({{"command_name", "levelUpPremiumAccount"},
                             {"level", 4},
                             {"client_xp", 500},
                             {"action_params", lists}})["success"]);
    EXPECT_EQ(Record()["premium_account"]["current_level"], 4);
    // 10 at the start plus the 30 from level 3's template. The lists sent were empty, so the
    // amount comes from the server's own templates.
    EXPECT_EQ(Record()["balance"]["balance_default"], 40);
    // Each level reached is an entry of the player's event log, and only those (the refusals wrote none).
    const json log = session.Call("user", "getSystemlog", json::array({now, 15}))["result"];
    // ASSERT stops the test here because the const indexing further down is undefined when an
    // entry is missing.
    ASSERT_EQ(log.size(), 2u) << log.dump();
    for (const json& entry : log) {
        EXPECT_EQ(entry["type"], "premium_account_level_up");
        EXPECT_EQ(entry["created"], now);
    }
    // The levels are logged as text and in rising order: "3" followed by "4" joins to "34".
    EXPECT_EQ(log[0]["params"]["level"].get<std::string>() + log[1]["params"]["level"].get<std::string>(),
              "34");
}

// 130 XP are missing to level 3: at a factor of 0.5 they cost exactly 65.
TEST_F(PremiumAccountHandlersTest, ABoughtLevelCostsItsOwnPrice) {
    json reply = session.Run({{"command_name", "buyPMALevel"}, {"price_payed", 64}});
    // In data, Result 0 means done and 1 refused, the reverse of the boolean "success" that other
    // commands answer with.
    EXPECT_EQ(reply["data"]["Result"], 1);
    EXPECT_EQ(Record()["balance"]["balance_premium"], 200);
    reply = session.Run({{"command_name", "buyPMALevel"}, {"price_payed", 65}});
    EXPECT_EQ(reply["data"]["Result"], 0);
    EXPECT_EQ(Record()["balance"]["balance_premium"], 135);
    // The purchase lifts the XP to level 3's threshold, 120 + 130 = 250.
    EXPECT_EQ(Record()["premium_account"]["current_xp"], 250);
}

TEST_F(PremiumAccountHandlersTest, TheDailyBonusIsTakenOncePerServerDay) {
    const json collect = {{"command_name", "collectPremiumDailyBonus"},
                          {"action_params", json::array()},
                          {"account_level", 2},
                          {"client_time", T0}};
    json wrongLevel = collect;
    wrongLevel["account_level"] = 3;
    // The level sent must equal the record's 2. This refusal must not use up the day either, or
    // the correct collect that follows would fail.
    EXPECT_FALSE(session.Run(wrongLevel)["success"]);
    EXPECT_TRUE(session.Run(collect)["success"]);
    EXPECT_FALSE(session.Run(collect)["success"]) << "a second collect that day";
    // The entry is sent again with its old client_time, so the new day can come from nothing but
    // the server's clock. A full 86400 seconds reaches the next day from any hour.
    now += 86400;
    EXPECT_TRUE(session.Run(collect)["success"]);
}

// Gold at 10 a day for 30 days (10 % off, 20 % as an extension, 3 stamps), bronze credits 250
// hundredths a day left.
class PremiumExtensionHandlersTest : public ::testing::Test {
protected:
    PremiumExtensionHandlersTest() {
        RegisterGameHandlers(rpc);
        RegisterPremiumAccountHandlers(rpc, [this] { return now; });
        rpc.WithState([](ServerState& s) {
            // Bronze is what the account holds and gold is what it buys. The discounts are
            // percentages, while bronze's discount_per_day is in hundredths: 250 credits 2.5 for
            // each day left.
            s.documents["premium_account_templates"] = json::parse(R"({
                "tier_templates": [
                  {"_id": "pma_tier_bronze", "price_per_day": 5, "discount_per_day": 250, "min_level": 0,
                   "extend_option": []},
                  {"_id": "pma_tier_gold", "price_per_day": 10, "discount_per_day": 0, "min_level": 20,
                   "extend_option": [{"days": 30, "discount": 10, "extension_discount": 20, "stamps": 3,
                                      "product_id": "voucher_gold"}]}],
                "stamp_templates": [{"_id": "s", "premium_tier": "pma_tier_bronze",
                                     "available_products": ["product_animal_raptor"]}]})");
            s.documents["accounts"]["acc-1"] = {
                {"record",
                 {{"premium_account",
                   {{"current_tier", "pma_tier_bronze"},
                    {"expire_time", T0 + 7 * 86400 + 9},
                    {"current_level", 3},
                    {"extend_count", 11}}},
                  {"balance", {{"balance_premium", 500}}},
                  {"warehouse",
                   json::array({{{"_id", "st1"}, {"product_id", "voucher_gold"}, {"count", 1}}})}}}};
        });
        EXPECT_EQ(session.LogIn("acc-1")["result"]["Auth"], 1);
    }
    // A gold extension of 30 days at the price the client claims, paid from the balance or, with
    // product set, by the voucher in the warehouse.
    json Extend(int paid, bool product = false) {
        return session.Run({{"command_name", "extendPremiumAccount"},
                            {"price_payed", paid},
                            {"bought_tier", "pma_tier_gold"},
                            {"days", 30},
                            {"extra_days", 0},
                            {"used_product", product}});
    }
    json Record() {
        json found;
        rpc.WithState([&](ServerState& s) { found = ParkStore::ForAccount("acc-1", s)->Record(); });
        return found;
    }

    std::int64_t now = T0;
    RpcDispatcher rpc;
    RpcSession session{rpc};
};

// Gold over bronze with 7 days left: 240 less a credit of 17.
TEST_F(PremiumExtensionHandlersTest, ThePriceIsRecomputedWithTheCreditAndTheStampsGranted) {
    // 30 days at 10 make 300, less the 20 % for an extension 240. Seven days at 2.5 credit 17.5,
    // cut to 17, which leaves 223. One coin less and one coin more are both refused.
    EXPECT_EQ(Extend(222)["data"]["Result"], 1);
    EXPECT_EQ(Extend(224)["data"]["Result"], 1);
    EXPECT_EQ(Record()["balance"]["balance_premium"], 500);
    const json paid = Extend(223);
    EXPECT_EQ(paid["data"]["Result"], 0) << paid.dump();
    const json account = Record()["premium_account"];
    EXPECT_EQ(Record()["balance"]["balance_premium"], 277);
    EXPECT_EQ(account["current_tier"], "pma_tier_gold");
    // The new term counts from now, not from the old expiry, because the bronze days left were
    // already turned into credit. The three stamps raise the count from 11 to 14.
    EXPECT_EQ(account["expire_time"], T0 + 30 * 86400);
    EXPECT_EQ(account["extend_count"], 14);
}

// The credit counts whole days left, the client's way: from 194 days on a day less one second
// must not round up. Gold at 30 a day makes 720 for 30 days, so the credit shows in the price;
// beyond it the credit buys days at 24 each.
TEST_F(PremiumExtensionHandlersTest, TheCreditCountsWholeDaysLeft) {
    struct Case {
        std::int64_t secondsLeft;
        std::int64_t credit; // bronze: 250 hundredths a day
        std::int64_t extraDays;
    };
    // Traced by whole days: one second short of 195 days counts 194, so 485, while the full 195
    // give 487.5, cut to 487. One second short of 400 days counts 399 and gives 997, which is 277
    // more than the 720 asked; at 24 a day that buys 11 extra days.
    const Case cases[] = {
        {195 * 86400 - 1, 485, 0}, {195 * 86400, 487, 0}, {7 * 86400 + 9, 17, 0}, {400 * 86400 - 1, 997, 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.secondsLeft);
        // An accepted extension turns the account to gold with a new expiry, so every case first
        // restores the tier, the time left and a balance that covers any of the prices.
        rpc.WithState([&](ServerState& s) {
            s.documents["premium_account_templates"]["tier_templates"][1]["price_per_day"] = 30;
            json& account = ParkStore::ForAccount("acc-1", s)->Record()["premium_account"];
            account["current_tier"] = "pma_tier_bronze";
            account["expire_time"] = now + c.secondsLeft;
            ParkStore::ForAccount("acc-1", s)->Record()["balance"]["balance_premium"] = 5000;
        });
        // The price does not fall below 1, even where the credit exceeds the 720.
        const std::int64_t price = std::max<std::int64_t>(1, 720 - c.credit);
        const auto extend = [&](std::int64_t paid, std::int64_t extra) {
            return session.Run({{"command_name", "extendPremiumAccount"},
                                {"price_payed", paid},
                                {"bought_tier", "pma_tier_gold"},
                                {"days", 30},
                                {"extra_days", extra},
                                {"used_product", false}})["data"]["Result"];
        };
        EXPECT_EQ(extend(price, c.extraDays + 1), 1) << "extra days the credit does not buy";
        // At a price of 1, two below would be negative and would test something else.
        if (price > 1) {
            EXPECT_EQ(extend(price - 2, c.extraDays), 1) << "a price two below the credit's";
        }
        // The accepted call has to come last: it replaces the bronze time that the refusals above
        // are priced against.
        EXPECT_EQ(extend(price, c.extraDays), 0);
        EXPECT_EQ(Record()["premium_account"]["expire_time"], now + (30 + c.extraDays) * 86400);
    }
}

TEST_F(PremiumExtensionHandlersTest, AProductPaysOnceAndAnUnknownOptionIsRefused) {
    EXPECT_EQ(Extend(1, true)["data"]["Result"], 0);
    // The used voucher's row stays in the warehouse with a count of 0, so a row's presence alone
    // does not mean it can pay.
    EXPECT_EQ(Record()["warehouse"][0]["count"], 0);
    EXPECT_EQ(Extend(1, true)["data"]["Result"], 1) << "no voucher left";
    // Seven days at 10 would be 70, but gold lists an option for 30 days alone, so the term is
    // refused however well the price fits.
    json seven = {{"command_name", "extendPremiumAccount"},
                  {"price_payed", 70},
                  {"bought_tier", "pma_tier_gold"},
                  {"days", 7},
                  {"extra_days", 0},
                  {"used_product", false}};
    EXPECT_EQ(session.Run(seven)["data"]["Result"], 1);
}

TEST_F(PremiumExtensionHandlersTest, TenStampsBuyOneRewardOfAReachedTier) {
    const json other = {{"command_name", "chooseExtensionReward"},
                        {"product_id", "product_animal_trex"},
                        {"user_product_id", "5f1a2b3c4d5e6f7a8b9c0f11"}};
    // No stamp template offers this product. The count of 1 after the next purchase shows that the
    // refusal took no stamps.
    EXPECT_FALSE(session.Run(other)["success"]);
    const json raptor = {{"command_name", "chooseExtensionReward"},
                         {"product_id", "product_animal_raptor"},
                         {"user_product_id", "5f1a2b3c4d5e6f7a8b9c0f11"}};
    EXPECT_TRUE(session.Run(raptor)["success"]);
    // 11 stamps less the 10 of a reward. The reward joins the voucher as a second warehouse row.
    EXPECT_EQ(Record()["premium_account"]["extend_count"], 1);
    EXPECT_EQ(Record()["warehouse"].size(), 2u);
    EXPECT_FALSE(session.Run(raptor)["success"]) << "one stamp left";
}

} // namespace
} // namespace mirelon::localserver
