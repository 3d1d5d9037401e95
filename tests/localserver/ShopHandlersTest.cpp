/*
 * Drives the shop commands through a logged-in session and compares both the answer and the stored
 * account record with what the rules allow. The fixture registers the handlers, plants two
 * products and one account in the dispatcher's state, then logs in; tests change or copy that same
 * state through WithState. Two kinds of failure are kept apart: a refusal answers success true
 * with Result 1 and an error_reason, a malformed entry answers success false. In these tests
 * reason 1 stands for a level or guild condition, 2 and 3 for a short balance, and 4 for the other
 * refusals.
 */
#include "localserver/RpcDispatcher.h"
#include "localserver/RpcSession.h"
#include "localserver/handlers/GameHandlers.h"

#include <chrono>
#include <cstdint>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::localserver {
namespace {

using nlohmann::json;

// An id in the form the server accepts for a stack that the client creates: 24 hex digits. No
// planted stack has it, so a purchase naming it has to add a stack.
constexpr const char* NewStack = "0123456789abcdef01234567";

// A bench at 100 coins from level 10: 2 at level 10, one more every 5 levels, at most 4; and a
// guild statue for guild members of level 5, at 3 premium.
class ShopHandlersTest : public ::testing::Test {
protected:
    // The state is planted before the login because the session logs in to the account created
    // here. If the login fails, the expectation reports it in the test that is being set up.
    ShopHandlersTest() {
        RegisterGameHandlers(rpc);
        rpc.WithState([](ServerState& s) {
            // The currency may be given by name or by number: the bench uses "Default" and is paid
            // from balance_default, the statue uses 1 and is paid from balance_premium.
            s.documents["products"] = {{{"_id", "product_bench"},
                                        {"min_level", 10},
                                        {"shop_info",
                                         {{"price", {{"price", 100}, {"Currency", "Default"}}},
                                          {"buy_limit_start", 2},
                                          {"buy_limit_increase", 5},
                                          {"buy_limit_increase_amount", 1},
                                          {"buy_limit_max", 4},
                                          {"shop_categories", {"decoration"}}}}},
                                       {{"_id", "product_statue"},
                                        {"min_level", 5},
                                        {"shop_info",
                                         {{"price", {{"price", 3}, {"Currency", 1}}},
                                          {"min_level", 1},
                                          {"buy_limit_start", 9},
                                          {"buy_limit_max", 9},
                                          {"shop_categories", {"Guild", "statue"}}}}}};
            // The numbers sit right at the limits. The bench has 3 of the 4 purchases that level
            // 22 allows, so one more succeeds, and guild member level 4 is one short of what the
            // statue needs. Changing either breaks tests that count on the next purchase being the
            // last, or on the guild refusal.
            s.documents["accounts"]["acc-1"] = {
                {"record",
                 {{"current_level", 22},
                  {"guild", {{"member_level", 4}}},
                  {"balance", {{"balance_default", 1000}, {"balance_premium", 20}}},
                  {"warehouse",
                   {{{"_id", "stack_bench"}, {"product_id", "product_bench"}, {"count", 0}, {"buy_count", 3}},
                    {{"_id", "stack_statue"},
                     {"product_id", "product_statue"},
                     {"count", 0},
                     {"info", {}}}}}}}};
        });
        EXPECT_EQ(session.LogIn("acc-1")["result"]["Auth"], 1);
    }

    // The price passed is the total for the whole amount, not the price of a unit. Price and
    // amount are json rather than integers so that a test can also send a string, a fraction or a
    // negative number.
    json Buy(const std::string& id, json paid, json amount = 1, std::string stack = "stack_bench") {
        return session.Run({{"command_name", "buyItem"},
                            {"price_payed", std::move(paid)},
                            {"id", id},
                            {"amount", std::move(amount)},
                            {"shop_type", "product"},
                            {"user_product_id", stack}});
    }
    json Extend(const std::string& id, json paid) {
        return session.Run(
            {{"command_name", "extendBuyLimit"}, {"price_payed", std::move(paid)}, {"product_id", id}});
    }
    // Returns a copy taken inside WithState, so a record saved before a command stays unchanged
    // and can be compared with a later one.
    json Record() {
        json record;
        rpc.WithState([&](ServerState& s) { record = s.documents["accounts"]["acc-1"]["record"]; });
        return record;
    }
    // Replaces the whole value under the key and merges nothing: setting balance to a lone
    // balance_default also drops the premium the fixture planted.
    void SetRecord(const char* key, json value) {
        rpc.WithState(
            [&](ServerState& s) { s.documents["accounts"]["acc-1"]["record"][key] = std::move(value); });
    }

    // Must stay declared before the session, which is constructed from it; members are initialised
    // in the order of their declaration.
    RpcDispatcher rpc;
    RpcSession session{rpc};
};

TEST_F(ShopHandlersTest, APurchaseTakesThePriceAndBooksTheUnitOnTheStack) {
    // The fixture's count of 3 becomes 4 with this purchase, which uses up the limit and sets up
    // the refusal at the end of the test.
    const json bought = Buy("product_bench", 100);
    ASSERT_EQ(bought["success"], true);
    EXPECT_EQ(bought["data"], (json{{"Result", 0}}));
    const json record = Record();
    EXPECT_EQ(record["balance"]["balance_default"], 900);
    EXPECT_EQ(record["warehouse"][0]["count"], 1);
    EXPECT_EQ(record["warehouse"][0]["buy_count"], 4);

    // Level 22 allows 2 + (22 − 10) div 5 = 4 purchases: the fifth is refused and costs nothing.
    EXPECT_EQ(Buy("product_bench", 100)["data"]["error_reason"], 4);
    EXPECT_EQ(Record()["balance"]["balance_default"], 900);
}

TEST_F(ShopHandlersTest, RefusalsChangeNothing) {
    // One purchase that must be refused, with the error reason expected for it. The label is
    // printed when an expectation fails, since the loop would otherwise not show which case it
    // was.
    struct Case {
        const char* what;
        std::string product;
        json paid;
        json amount;
        std::string stack;
        int reason;
    };
    // A row departs from a valid purchase in the point its label names. Zero units for a price of
    // 0 is consistent arithmetic, 100 × 0, so the amount itself has to be refused. The statue row
    // pays the right price of 3, which leaves the guild level as the reason and gives 1 instead of
    // 4.
    const Case cases[] = {
        {"not the price", "product_bench", 99, 1, "stack_bench", 4},
        {"price of one for two", "product_bench", 100, 2, "stack_bench", 4},
        {"no amount", "product_bench", 0, 0, "stack_bench", 4},
        {"unknown product", "product_none", 100, 1, "stack_bench", 4},
        {"stack of another product", "product_bench", 100, 1, "stack_statue", 4},
        {"stack id the server cannot keep", "product_bench", 100, 1, "new", 4},
        {"guild member level 4 below 5", "product_statue", 3, 1, NewStack, 1},
    };
    // Taken once for the whole loop: the complete record is compared after each case, so a change
    // in the balance, a stack or a newly added field would show up.
    const json before = Record();
    for (const Case& c : cases) {
        const json reply = Buy(c.product, c.paid, c.amount, c.stack);
        // A refused purchase is still a handled command, so success stays true and the refusal is
        // carried by Result and error_reason.
        EXPECT_EQ(reply["success"], true) << c.what;
        EXPECT_EQ(reply["data"]["Result"], 1) << c.what;
        EXPECT_EQ(reply["data"]["error_reason"], c.reason) << c.what;
        EXPECT_EQ(Record(), before) << c.what;
    }
}

TEST_F(ShopHandlersTest, ARunningCategorySaleLowersTheUnitPriceOfTheShopsProductsInIt) {
    // This fixture passes no clock to the handlers, so the sales are dated around the real time.
    // Starting 60 seconds ago and ending 600 seconds ahead leaves room for a slow run.
    const std::int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    // Builds a sale that has already started and holds a single category discount. The percent is
    // the share of the price that is still charged, not the part taken off: 70 turns the bench's
    // 100 into 70, not 30.
    const auto sale = [now](std::int64_t end, const char* category, int percent) {
        return json{
            {"type", "DiscountEvent"},
            {"start_date", now - 60},
            {"end_date", end},
            {"discounts",
             {{{"type", "ShopCategoryDiscount"}, {"shop_category", category}, {"percent", percent}}}}};
    };
    struct Case {
        const char* what;
        json events;
        const char* include;
        // The price of one unit that the server should charge; the bench costs 100 without a sale.
        std::int64_t unit;
    };
    // In the second row the first sale ended a second ago and is passed over. Of the two still
    // running the one listed first counts, so the unit costs 50 even though the later sale would
    // make it 20. The last row shows that a product outside the shop's listing can still be
    // bought, but at its full price.
    const Case cases[] = {
        {"the category in another letter case", {sale(now + 600, "DECORATION", 70)}, "include_shop", 70},
        {"the first running sale of the category wins",
         {sale(now - 1, "decoration", 10), sale(now + 600, "decoration", 50),
          sale(now + 600, "decoration", 20)},
         "include_shop",
         50},
        {"a sale of another category", {sale(now + 600, "statue", 50)}, "include_shop", 100},
        {"a product the shop does not list",
         {sale(now + 600, "decoration", 50)},
         "include_booster_ingame",
         100},
    };
    for (const Case& c : cases) {
        rpc.WithState([&](ServerState& s) {
            s.documents["user_events"] = c.events;
            s.documents["products"][0]["include_category"] = c.include;
            // Purchases add up over the cases. Without this reset the two units bought per case
            // would soon run into the limit of 4 and be refused for that instead of being priced.
            s.documents["accounts"]["acc-1"]["record"]["warehouse"][0]["buy_count"] = 0;
        });
        // Read again for each case because the coins are not restored: the four purchases cost
        // 140, 100, 200 and 200, taking the balance from 1000 down to 360.
        const std::int64_t before = Record()["balance"]["balance_default"];
        // During a sale the old full price is refused, so paying too much is no more accepted than
        // paying too little. Where no sale applies, 100 is the right price and this purchase would
        // go through, hence the condition.
        if (c.unit != 100) {
            EXPECT_EQ(Buy("product_bench", 100, 1)["data"]["error_reason"], 4) << c.what;
        }
        const json bought = Buy("product_bench", c.unit * 2, 2);
        EXPECT_EQ(bought["data"]["Result"], 0) << c.what << ": " << bought.dump();
        EXPECT_EQ(Record()["balance"]["balance_default"], before - c.unit * 2) << c.what;
    }
}

TEST_F(ShopHandlersTest, LevelGuildAndBalanceAreCheckedAgainstTheRecord) {
    // Member level 5 is exactly what the statue asks for, so the boundary itself is accepted.
    SetRecord("guild", {{"member_level", 5}});
    ASSERT_EQ(Buy("product_statue", 3, 1, NewStack)["data"]["Result"], 0);
    const json record = Record();
    EXPECT_EQ(record["balance"]["balance_premium"], 17);
    // The new stack is appended behind the two planted ones, which is why it is found at index 2.
    // It begins with the bought unit as both its count and its buy_count.
    EXPECT_EQ(record["warehouse"][2]["_id"], NewStack);
    EXPECT_EQ(record["warehouse"][2]["count"], 1);
    EXPECT_EQ(record["warehouse"][2]["buy_count"], 1);

    // Outside a guild no guild product is sold.
    SetRecord("guild", nullptr);
    EXPECT_EQ(Buy("product_statue", 3, 1, NewStack)["data"]["error_reason"], 1);

    // One coin short of the price. The bench still has a purchase left, so the limit cannot be
    // what refuses it.
    SetRecord("balance", {{"balance_default", 99}});
    EXPECT_EQ(Buy("product_bench", 100)["data"]["error_reason"], 2);
    // Level 9 is one below the bench's minimum of 10. The coins are put back first so that the
    // refusal comes from the level and not from the balance.
    SetRecord("current_level", 9);
    SetRecord("balance", {{"balance_default", 1000}});
    EXPECT_EQ(Buy("product_bench", 100)["data"]["error_reason"], 1);
}

TEST_F(ShopHandlersTest, AMalformedEntryFailsAsInvalidParams) {
    // A string, a negative number, 2 to the power of 32 and a fraction. Unlike an amount of 0,
    // which is refused with a reason, these make the entry itself fail.
    for (const json& amount : {json("1"), json(-1), json(4294967296.0), json(1.5)}) {
        const json reply = Buy("product_bench", 100, amount);
        EXPECT_EQ(reply["success"], false) << amount.dump();
    }
    EXPECT_EQ(Record()["balance"]["balance_default"], 1000);
}

// The raise costs 10 + 5 × the steps raised so far; the bench rises by one purchase per step.
TEST_F(ShopHandlersTest, AUsedUpLimitIsRaisedOneStepForItsPremiumPrice) {
    rpc.WithState([](ServerState& s) {
        // The base price is planted as a string with a fraction, and the first raise is accepted
        // at 10: the text is read as a number and the fraction is dropped. The next raise costs 10
        // + 5 × 1 = 15.
        s.documents["constants"] = {{"extend_buy_limit_base_price", "10.9"},
                                    {"extend_buy_limit_increase_factor", 5}};
    });
    // A raise is granted only when the limit is used up, so the last free purchase has to be made
    // first.
    ASSERT_EQ(Buy("product_bench", 100)["data"]["Result"], 0); // the fourth of 4
    const json raised = Extend("product_bench", 10);
    ASSERT_EQ(raised["success"], true);
    EXPECT_EQ(raised["data"], (json{{"Result", 0}}));
    EXPECT_EQ(Record()["balance"]["balance_premium"], 10);
    EXPECT_EQ(Record()["warehouse"][0]["extended_buy_count"], 1);
    // One more may be bought, and the next raise costs more.
    EXPECT_EQ(Buy("product_bench", 100)["data"]["Result"], 0);
    EXPECT_EQ(Extend("product_bench", 10)["data"]["error_reason"], 4);
    EXPECT_EQ(Extend("product_bench", 15)["data"]["error_reason"], 3); // 10 left
}

TEST_F(ShopHandlersTest, ARaiseTheServerWouldNotGrantChangesNothing) {
    rpc.WithState([](ServerState& s) {
        s.documents["constants"] = {{"extend_buy_limit_base_price", 10},
                                    {"extend_buy_limit_increase_factor", 5}};
    });
    struct Case {
        const char* what;
        const char* product;
        // The bench's purchases so far, the premium balance and the price offered. At level 22 the
        // bench's limit is 4, so 4 purchases mean it is used up.
        std::int64_t boughtBench, premium, paid;
        int errorReason;
    };
    const Case cases[] = {
        {"limit not used up", "product_bench", 3, 20, 10, 4},
        {"not the price", "product_bench", 4, 20, 9, 4},
        {"too little premium", "product_bench", 4, 9, 10, 3},
        {"not a decoration", "product_statue", 4, 20, 10, 4},
        {"unknown product", "product_none", 4, 20, 10, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        json warehouse = Record()["warehouse"];
        warehouse[0]["buy_count"] = c.boughtBench;
        // Far above the statue's limit of 9. Together with the right price and enough premium,
        // this leaves the product's missing decoration category as the ground for refusing its
        // raise.
        warehouse[1]["buy_count"] = 99;
        SetRecord("warehouse", warehouse);
        SetRecord("balance", {{"balance_premium", c.premium}});
        const json reply = Extend(c.product, c.paid);
        ASSERT_EQ(reply["success"], true);
        EXPECT_EQ(reply["data"]["Result"], 1);
        EXPECT_EQ(reply["data"]["error_reason"], c.errorReason);
        EXPECT_EQ(Record()["balance"]["balance_premium"], c.premium);
        // The planted stacks have no such field, and a refused raise must not create it, not even
        // with the value 0.
        EXPECT_FALSE(Record()["warehouse"][0].contains("extended_buy_count"));
        EXPECT_FALSE(Record()["warehouse"][1].contains("extended_buy_count"));
    }
}

// The server's limit is the client's: start 2, one more every 5 levels above 10, at most 4, plus
// the paid extensions; no growth for an increase of 0; never below 1.
TEST_F(ShopHandlersTest, TheServerEnforcesTheLimitTheClientShows) {
    struct Case {
        const char* name;
        std::int64_t start, increase, amount, level, extended, limit;
    };
    // The arithmetic of the rows, with a maximum of 4: level 17 gives 2 + 7 div 5 = 3; level 40
    // gives 2 + 30 div 5 = 8, cut to 4; three extensions are added after the cut, so the limit is
    // 7. An increase of 0 must not be used as a divisor and leaves the start value.
    const Case cases[] = {
        {"below the product's level", 2, 5, 1, 9, 0, 2},
        {"one step", 2, 5, 1, 17, 0, 3},
        {"capped", 2, 5, 1, 40, 0, 4},
        {"three extensions", 2, 5, 1, 40, 3, 7},
        {"increase 0 does not grow", 2, 0, 1, 40, 0, 2},
        {"start 0 gives 1", 0, 5, 0, 40, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rpc.WithState([&](ServerState& s) {
            json& shop = s.documents["products"][0]["shop_info"];
            // The shop's own minimum level takes the place of the product's when buying, which
            // lets the level 9 case purchase at all. The growth of the limit still counts from the
            // product's level 10: counted from 1, level 17 would reach the maximum of 4 instead of
            // 3.
            shop["min_level"] = 1;
            shop["buy_limit_start"] = c.start;
            shop["buy_limit_increase"] = c.increase;
            shop["buy_limit_increase_amount"] = c.amount;
        });
        SetRecord("current_level", c.level);
        json warehouse = Record()["warehouse"];
        // One below the expected limit, so the first purchase must succeed and the second must
        // fail. This pins the limit from both sides; a value one too high or one too low fails the
        // test.
        warehouse[0]["buy_count"] = c.limit - 1;
        warehouse[0]["extended_buy_count"] = c.extended;
        SetRecord("warehouse", warehouse);
        EXPECT_EQ(Buy("product_bench", 100)["data"]["Result"], 0);
        EXPECT_EQ(Buy("product_bench", 100)["data"]["error_reason"], 4);
    }
}

TEST_F(ShopHandlersTest, TheCatalogueIsServedWhole) {
    // Called without parameters, the answer holds both planted products in their order and reports
    // no matching checksum. With a string argument, as in the last line, an error is expected.
    const json reply = session.Call("products", "getProducts", json::array());
    ASSERT_TRUE(reply.contains("result")) << reply.dump();
    EXPECT_EQ(reply["result"]["templates"].size(), 2u);
    EXPECT_EQ(reply["result"]["templates"][0]["_id"], "product_bench");
    EXPECT_EQ(reply["result"]["checksum_matches"], false);
    EXPECT_TRUE(session.Call("products", "getProducts", json::array({"checksum"})).contains("error"));
}

// The event shop sells its rewards for the event currency, up to their limit, with one parameter
// record per action, and grants the product action once per purchase into the stack its record
// names; a refusal changes nothing.
TEST_F(ShopHandlersTest, EventRewardsArePaidInTheEventCurrencyUpToTheirLimit) {
    rpc.WithState([](ServerState& s) {
        s.documents["event_shop"] = {
            {{"_id", "reward_lantern"},
             {"price", 30},
             {"buy_limit", 3},
             {"actions",
              {{{"type", "AddProductAction"}, {"product_id", "product_bench"}, {"amount", 2}},
               {{"type", "GrantBalanceAction"}}}}}};
    });
    SetRecord("balance", {{"balance_event", 100}});
    // One record per action of the reward, in the same order: the product action names its target
    // stack, and the balance action needs nothing but still has to have its empty record.
    const auto params = [](json stack) { return json::array({{{"user_product_id", std::move(stack)}}, {}}); };
    const auto buy = [&](json paid, json amount, json actionParams) {
        return session.Run({{"command_name", "buyItem"},
                            {"price_payed", std::move(paid)},
                            {"id", "reward_lantern"},
                            {"amount", std::move(amount)},
                            {"shop_type", "event"},
                            {"action_params", std::move(actionParams)}});
    };
    // Finds a stack by its id, since its position depends on what was added before. A missing
    // stack yields a null json, which fails the comparisons below.
    const auto stack = [&](const std::string& id) {
        const json record = Record();
        for (const json& item : record["warehouse"]) {
            if (item["_id"] == id) {
                return item;
            }
        }
        return json();
    };
    // Two units cost 2 × 30 = 60 of the 100. The action's amount of 2 is granted once for the
    // purchase, so the stack holds 2 benches and not 4.
    ASSERT_EQ(buy(60, 2, params(NewStack))["data"]["Result"], 0);
    EXPECT_EQ(Record()["balance"]["balance_event"], 40);
    EXPECT_EQ(Record()["event_shop"], (json{{{"reward_id", "reward_lantern"}, {"buy_amount", 2}}}));
    // The comparison covers the whole stack, so it also shows that an event purchase writes no
    // buy_count, the field that ordinary purchases are counted in.
    EXPECT_EQ(stack(NewStack), (json{{"_id", NewStack}, {"product_id", "product_bench"}, {"count", 2}}))
        << "granted once, whatever the amount";

    const json before = Record();
    const struct {
        json paid;
        json actionParams;
        int reason;
        const char* why;
    } refusals[] = {
        {60, params(NewStack), 4, "over the limit of 3 (amount 2)"},
        {20, params(NewStack), 4, "not the price"},
        {30, json::array({{{"user_product_id", NewStack}}}), 4, "no parameters for the second action"},
        {30, params("stack_statue"), 4, "the named stack holds another product"},
        {30, params("lantern"), 4, "no stack and no client-made id"},
        {30, json::array({json::object(), json::object()}), 4, "the product action names no stack"},
    };
    for (const auto& refusal : refusals) {
        // The price tells the amount: 60 is meant for two units and the other rows are for one.
        // Two units are already bought, so two more would make 4 of the allowed 3, while a single
        // one would still fit.
        const json amount = refusal.paid == 60 ? 2 : 1;
        EXPECT_EQ(buy(refusal.paid, amount, refusal.actionParams)["data"]["error_reason"], refusal.reason)
            << refusal.why;
    }
    SetRecord("balance", {{"balance_event", 10}});
    EXPECT_EQ(buy(30, 1, params(NewStack))["data"]["error_reason"], 2) << "too little event currency";
    // The low balance was set by the test itself, so it is put back before the whole record is
    // compared.
    SetRecord("balance", before["balance"]);
    EXPECT_EQ(Record(), before);
    // The third unit reaches the limit of 3 exactly and is still sold, which shows that the
    // refusals used up nothing.
    ASSERT_EQ(buy(30, 1, params(NewStack))["data"]["Result"], 0);
    EXPECT_EQ(stack(NewStack)["count"], 4) << "a later purchase adds to the named stack";
}

// A locked feature the game opened joins the record's unlocked names; an unlocked or unknown
// one fails the entry and changes nothing.
TEST_F(ShopHandlersTest, UnlockingAFeatureRecordsItsNameOnce) {
    // Plants one feature as already unlocked, so the final list also shows that new names are
    // appended behind the existing ones.
    SetRecord("unlocked_objects", json::array({"shop"}));
    const auto unlock = [&](json feature) {
        return session.Run({{"command_name", "unlockFeature"}, {"feature", std::move(feature)}});
    };
    EXPECT_EQ(unlock("trade")["success"], true);
    EXPECT_EQ(unlock("trade")["success"], false) << "already unlocked";
    EXPECT_EQ(Record()["unlocked_objects"], (json{"shop", "trade"}));
    EXPECT_EQ(unlock("teleporter")["success"], false);
    // A number in place of the name fails the entry just as an unknown name does.
    EXPECT_EQ(unlock(11)["success"], false);
    EXPECT_EQ(Record()["unlocked_objects"], (json{"shop", "trade"}));
}

} // namespace
} // namespace mirelon::localserver
