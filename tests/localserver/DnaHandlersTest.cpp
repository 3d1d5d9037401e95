/*
 * Exercises the two ways of spending crafting parts: completing them into a product or booster,
 * and milling them for amber. The fixture seeds a small catalogue and a warehouse of three stacks,
 * and the tests compare the stored record with amounts worked out from those numbers. Stacks are
 * checked by their position in the warehouse: 0 holds rex parts, 1 chest parts, 2 finished rexes,
 * and a new stack lands at 3. Reordering the seeded stacks would break those checks.
 */
#include "localserver/RpcDispatcher.h"
#include "localserver/RpcSession.h"
#include "localserver/handlers/GameHandlers.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::localserver {
namespace {

using nlohmann::json;

// The id is 24 hexadecimal digits long and matches no seeded stack. That is the form accepted for
// a stack still to be created, while the short id "new" is refused further down.
constexpr const char* NewStack = "0123456789abcdef01234567";

// A rex part (10 make a rex; 5 amber or 3 premium per missing part; 2 amber milled) and a chest
// part (4 make a gold booster).
class DnaHandlersTest : public ::testing::Test {
protected:
    DnaHandlersTest() {
        RegisterGameHandlers(rpc);
        rpc.WithState([](ServerState& s) {
            const json crafting = {
                {"required_amber", 5}, {"amber_gain", 2}, {"alternative_crafting_price_per_part", 3}};
            // A product is a part only through its convertible_info. The plain rex has none, which
            // lets the refusal test offer it as something that cannot be completed.
            s.documents["products"] = {
                {{"_id", "rex_part"},
                 {"convertible_info", {{"required_amount", 10}, {"result", "rex"}, {"type", "product"}}},
                 {"crafting_info", crafting}},
                {{"_id", "chest_part"},
                 {"convertible_info",
                  {{"required_amount", 4}, {"result", "booster_gold"}, {"type", "booster"}}},
                 {"crafting_info", crafting}},
                {{"_id", "rex"}}};
            s.documents["accounts"]["acc-1"] = {
                {"record",
                 {{"balance", {{"balance_amber", 100}, {"balance_premium", 20}}},
                  {"boosters", json::array()},
                  {"warehouse",
                   {{{"_id", "parts"}, {"product_id", "rex_part"}, {"count", 7}, {"buy_count", 9}},
                    {{"_id", "chests"}, {"product_id", "chest_part"}, {"count", 6}},
                    {{"_id", "rexes"}, {"product_id", "rex"}, {"count", 1}, {"xp_count", 1}}}}}}};
        });
        EXPECT_EQ(session.LogIn("acc-1")["result"]["Auth"], 1);
    }

    // The caller states the price, and the server compares it with its own, so a test can send a
    // wrong one on purpose. The result argument names the warehouse stack that is to receive the
    // finished product.
    json Complete(const std::string& part, json paid, bool premium, const std::string& result) {
        return session.Run({{"command_name", "completeParts"},
                            {"price_payed", std::move(paid)},
                            {"product_id", part},
                            {"user_product_id", result},
                            {"premium", premium}});
    }
    json Mill(const std::string& part, json amount) {
        return session.Run(
            {{"command_name", "millCraftable"}, {"product_id", part}, {"amount", std::move(amount)}});
    }
    json Record() {
        json record;
        rpc.WithState([&](ServerState& s) { record = s.documents["accounts"]["acc-1"]["record"]; });
        return record;
    }

    RpcDispatcher rpc;
    RpcSession session{rpc};
};

TEST_F(DnaHandlersTest, CompletingPaysTheMissingPartsAndCreditsTheResult) {
    // 3 parts missing at 5 amber.
    ASSERT_EQ(Complete("rex_part", 15, false, "rexes")["data"]["Result"], 0);
    json record = Record();
    EXPECT_EQ(record["balance"]["balance_amber"], 85);
    EXPECT_EQ(record["warehouse"][0]["count"], 0);
    // All 7 parts of the stack are used up, and buy_count falls by the same 7, from 9 to 2.
    EXPECT_EQ(record["warehouse"][0]["buy_count"], 2);
    EXPECT_EQ(record["warehouse"][2]["count"], 2);

    // The chest part holds more than its 4: free, 2 stay, one booster.
    ASSERT_EQ(Complete("chest_part", 0, false, "booster-id")["data"]["Result"], 0);
    record = Record();
    EXPECT_EQ(record["warehouse"][1]["count"], 2);
    // A booster goes into the boosters list by its catalogue name and not into the warehouse, so
    // the id sent as the result does not appear in the record. The extra pair of braces makes the
    // expected value an array with one object.
    EXPECT_EQ(record["boosters"], (json{{{"booster_id", "booster_gold"}, {"amount", 1}}}));
    EXPECT_EQ(record["balance"]["balance_amber"], 85);
}

TEST_F(DnaHandlersTest, PremiumPaysTheAlternativePriceIntoANewStack) {
    ASSERT_EQ(Complete("rex_part", 9, true, NewStack)["data"]["Result"], 0);
    const json record = Record();
    // The 3 missing parts cost 3 premium each, so 20 - 9 = 11 are left.
    EXPECT_EQ(record["balance"]["balance_premium"], 11);
    EXPECT_EQ(record["warehouse"][3]["_id"], NewStack);
    EXPECT_EQ(record["warehouse"][3]["product_id"], "rex");
    EXPECT_EQ(record["warehouse"][3]["count"], 1);
}

TEST_F(DnaHandlersTest, ABoosterEventDiscountsACompletionAndRaisesMilledAmber) {
    rpc.WithState([](ServerState& s) {
        s.documents["booster_event"] = {{"completion_discount", 50}, {"amber_bonus", 150}};
    });
    EXPECT_EQ(Complete("rex_part", 15, false, "rexes")["data"]["error_reason"], 4)
        << "the undiscounted price";
    // Half of 15 is 7.5, and the accepted price is that rounded down to 7, leaving 100 - 7 = 93
    // amber.
    ASSERT_EQ(Complete("rex_part", 7, false, "rexes")["data"]["Result"], 0);
    EXPECT_EQ(Record()["balance"]["balance_amber"], 93);
    // The free chest completion stays free under the event.
    ASSERT_EQ(Complete("chest_part", 0, false, "b")["data"]["Result"], 0);
    // 2 parts of 2 amber at 150 %: the game's bonus rule gives 7.
    ASSERT_EQ(Mill("chest_part", 2)["success"], true);
    EXPECT_EQ(Record()["balance"]["balance_amber"], 93 + 7);
}

TEST_F(DnaHandlersTest, RefusalsChangeNothing) {
    struct Case {
        const char* what;
        std::string part;
        json paid;
        bool premium;
        std::string result;
        int reason;
    };
    // Apart from the last row's id, these rows use ids that exist in the fixture, so what is
    // refused is the price or the way the ids are combined. The stack "parts", for instance, is
    // real but holds rex parts and so cannot take a rex.
    const Case cases[] = {
        {"below the price", "rex_part", 14, false, "rexes", 4},
        {"not a part", "rex", 0, false, "rexes", 4},
        {"a result stack of another product", "rex_part", 15, false, "parts", 4},
        {"a stack id the server cannot keep", "rex_part", 15, false, "new", 4},
    };
    // The whole record is compared after a refusal, which also catches a handler that takes the
    // parts or the amber first and refuses afterwards.
    const json before = Record();
    for (const Case& c : cases) {
        const json reply = Complete(c.part, c.paid, c.premium, c.result);
        EXPECT_EQ(reply["data"]["Result"], 1) << c.what;
        EXPECT_EQ(reply["data"]["error_reason"], c.reason) << c.what;
        EXPECT_EQ(Record(), before) << c.what;
    }
    // With 14 amber against a correct price of 15 the reason changes from 4 to 2, which separates
    // a request that is wrong from one the player cannot pay for.
    rpc.WithState(
        [](ServerState& s) { s.documents["accounts"]["acc-1"]["record"]["balance"]["balance_amber"] = 14; });
    EXPECT_EQ(Complete("rex_part", 15, false, "rexes")["data"]["error_reason"], 2) << "short of amber";
    EXPECT_EQ(Mill("rex_part", 8)["success"], false) << "more parts than the stack holds";
    EXPECT_EQ(Mill("rex_part", 0)["success"], false);
    EXPECT_EQ(Record()["warehouse"][0]["count"], 7);
}

TEST_F(DnaHandlersTest, MillingCreditsTheCataloguesAmberPerPart) {
    ASSERT_EQ(Mill("rex_part", 3)["success"], true);
    const json record = Record();
    EXPECT_EQ(record["balance"]["balance_amber"], 106);
    EXPECT_EQ(record["warehouse"][0]["count"], 4);
    // Milling 3 parts lowers count and buy_count alike (7 to 4 and 9 to 6) and brings 3 × 2 = 6
    // amber.
    EXPECT_EQ(record["warehouse"][0]["buy_count"], 6);
}

} // namespace
} // namespace mirelon::localserver
