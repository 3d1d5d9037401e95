/*
 * Tests buying boosters, booster keys and event offers, and claiming friend boosters. The fixture
 * writes the price documents and one account of level 10 into the server state, and each test
 * sends commands through a session and then reads the balances, boosters and warehouse of that
 * account. The client sends the price it believes it pays, and the server accepts a purchase when
 * that matches its own price and the balance covers it. Refused commands are followed by balance
 * checks, since a refusal must cost nothing.
 */
#include "localserver/RpcDispatcher.h"
#include "localserver/RpcSession.h"
#include "localserver/handlers/GameHandlers.h"

#include <chrono>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::localserver {
namespace {

using nlohmann::json;

// Instance ids here are 24 hex digits, and the client chooses them, so the tests make up their
// own.
constexpr const char* NewBooster = "0123456789abcdef01234567";

class BoosterHandlersTest : public ::testing::Test {
protected:
    BoosterHandlersTest() {
        RegisterGameHandlers(rpc);
        rpc.WithState([](ServerState& s) {
            // The currency appears as a name and as a number. 1 and "premium" both draw on
            // balance_premium, and "Default" draws on balance_default.
            s.documents["booster_templates"] = json::parse(R"([
                {"_id":"booster_ingame","base_price":{"price":40,"Currency":"Default"}},
                {"_id":"booster_premium","base_price":{"price":30,"Currency":1}}])");
            s.documents["buy_options"] = json::parse(
                R"([{"_id":"booster_key_price_10_keys","price":{"price":80,"Currency":"premium"}}])");
            s.documents["accounts"]["acc-1"] = {
                {"record",
                 {{"current_level", 10},
                  {"balance",
                   {{"balance_default", 500}, {"balance_premium", 100}, {"balance_friend_point", 12}}},
                  {"warehouse", json::array()},
                  {"boosters", json::array()}}}};
        });
        EXPECT_EQ(session.LogIn("acc-1")["result"]["Auth"], 1);
    }

    // Reads the record anew on each call, so a value kept from before a command does not follow
    // later changes.
    json Record() {
        json found;
        rpc.WithState([&](ServerState& s) { found = s.documents["accounts"]["acc-1"]["record"]; });
        return found;
    }
    // A purchase counts as paid when the command succeeded and its Result is 0. Success is tested
    // first, so a failed reply is not searched for data, and a missing Result reads as -1, which
    // is not paid.
    static bool Paid(const json& result) {
        return result["success"] == true && result["data"].value("Result", -1) == 0;
    }

    RpcDispatcher rpc;
    RpcSession session{rpc};
};

TEST_F(BoosterHandlersTest, TheTemplatesAreTheFixtures) {
    const json reply = session.Call("booster", "getBoosterTemplates", json::array());
    ASSERT_EQ(reply["result"].size(), 2u);
    EXPECT_EQ(reply["result"][0]["_id"], "booster_ingame");
}

// A coin-priced booster costs its base price times the player's level; other currencies the base.
TEST_F(BoosterHandlersTest, ABoosterCostsItsLevelAdjustedPrice) {
    // The coins and premium are the balances expected after the case. The cases share one account,
    // so their order matters.
    struct Case {
        const char* name;
        const char* templateId;
        int paid;
        bool paidOk;
        std::int64_t coins, premium;
    };
    // The coins go from 500 to 100 with the one accepted purchase of 400, which is why the same
    // purchase is refused right after it. The premium goes from 100 to 70.
    const Case cases[] = {
        {"the base price at level 10", "booster_ingame", 40, false, 500, 100},
        {"40 x 10", "booster_ingame", 400, true, 100, 100},
        {"too few coins left", "booster_ingame", 400, false, 100, 100},
        {"premium is not levelled", "booster_premium", 30, true, 100, 70},
        {"an unknown template", "booster_summer", 0, false, 100, 70},
    };
    int n = 0;
    for (const Case& c : cases) {
        // 23 digits of the constant plus the case number give a new id of the full 24 digits; this
        // holds for up to ten cases.
        const std::string id = std::string(NewBooster).substr(0, 23) + std::to_string(n++);
        const json result = session.Run({{"command_name", "buyBooster"},
                                         {"price_payed", c.paid},
                                         {"booster_instance_id", id},
                                         {"template_id", c.templateId},
                                         {"is_product", false}});
        EXPECT_EQ(Paid(result), c.paidOk) << c.name << ": " << result.dump();
        EXPECT_EQ(Record()["balance"]["balance_default"], c.coins) << c.name;
        EXPECT_EQ(Record()["balance"]["balance_premium"], c.premium) << c.name;
    }
    // Two of the five cases paid, and the refused ones left no booster behind.
    ASSERT_EQ(Record()["boosters"].size(), 2u);
    EXPECT_EQ(Record()["boosters"][0]["opened"], false);
}

TEST_F(BoosterHandlersTest, SeveralBoostersCostThePriceEachAndNeedNewDistinctIds) {
    const std::string a = "0123456789abcdef0123aaa1", b = "0123456789abcdef0123aaa2";
    // The instance id is always a, and the list has to begin with it. Two boosters at 30 premium
    // cost 60 together.
    const auto buy = [&](const json& ids, int paid) {
        return Paid(session.Run({{"command_name", "buyBooster"},
                                 {"price_payed", paid},
                                 {"booster_instance_id", a},
                                 {"template_id", "booster_premium"},
                                 {"is_product", false},
                                 {"booster_ids", ids}}));
    };
    EXPECT_FALSE(buy(json{a, a}, 60)) << "one id twice";
    EXPECT_FALSE(buy(json{b, a}, 60)) << "the instance id is not the first";
    EXPECT_FALSE(buy(json{a, b}, 30)) << "one price for two";
    // The same ids go through here, so the refusals above have not used them up. 100 - 60 leaves
    // 40.
    EXPECT_TRUE(buy(json{a, b}, 60));
    EXPECT_EQ(Record()["boosters"].size(), 2u);
    EXPECT_EQ(Record()["balance"]["balance_premium"], 40);
}

TEST_F(BoosterHandlersTest, ATenKeyPackPaysItsOptionOnceIntoANewStack) {
    const std::string stack = "0123456789abcdef0123abcd";
    // 8 would be the price of a single key in the pack; the price to send is that of the whole
    // option, 80.
    EXPECT_FALSE(Paid(session.Run({{"command_name", "buyBoosterKeys"},
                                   {"price_payed", 8},
                                   {"amount", 10},
                                   {"user_product_id", stack}})));
    EXPECT_TRUE(Paid(session.Run({{"command_name", "buyBoosterKeys"},
                                  {"price_payed", 80},
                                  {"amount", 10},
                                  {"user_product_id", stack}})));
    const json record = Record();
    EXPECT_EQ(record["balance"]["balance_premium"], 20);
    // The warehouse was empty, so the keys form a new stack under the id sent by the client, with
    // the amount as both its count and its buy count.
    ASSERT_EQ(record["warehouse"].size(), 1u);
    EXPECT_EQ(record["warehouse"][0]["product_id"], "product_booster_key");
    EXPECT_EQ(record["warehouse"][0]["count"], 10);
    EXPECT_EQ(record["warehouse"][0]["buy_count"], 10);
}

TEST_F(BoosterHandlersTest, AFriendBoosterTakesTenHeartsAndItsIdOnce) {
    const json claim = {{"command_name", "claimFriendBooster"}, {"booster_instance_id", NewBooster}};
    EXPECT_EQ(session.Run(claim)["success"], true);
    EXPECT_EQ(session.Run(claim)["success"], false) << "the same booster twice";
    // 12 - 10 = 2: the repeated claim has taken no further hearts.
    EXPECT_EQ(Record()["balance"]["balance_friend_point"], 2);
    ASSERT_EQ(Record()["boosters"].size(), 1u);
    EXPECT_EQ(Record()["boosters"][0]["template_id"], "booster_friend");
    // The id is a new one, so the 2 remaining hearts are the reason for this refusal.
    EXPECT_EQ(session.Run({{"command_name", "claimFriendBooster"},
                           {"booster_instance_id", "0123456789abcdef0123aaaa"}})["success"],
              false)
        << "two hearts are not enough";
}

} // namespace
} // namespace mirelon::localserver

namespace mirelon::localserver {
namespace {

// A running booster event's offer is paid at its own price for its amount of new boosters; an
// offer of an event that has ended, a wrong price or a wrong count of ids is refused unpaid.
TEST_F(BoosterHandlersTest, AnEventBoosterOfferIsSoldOnlyWhileItsEventRuns) {
    // The handlers are registered without a clock of the test's own, so the events are placed
    // around the real time. The 600 seconds until the end keep the running event open while the
    // test runs.
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    rpc.WithState([now](ServerState& s) {
        const json offer = {{"id", "offer_a"},
                            {"booster_amount", 2},
                            {"booster_id", "booster_ingame"},
                            {"price", {{"price", 15}, {"Currency", "Premium"}}}};
        // Both events carry the same offer, so the event id and its dates decide whether it can be
        // bought.
        s.documents["user_events"] = json::array({{{"_id", "running"},
                                                   {"type", "BoosterEvent"},
                                                   {"start_date", now - 60},
                                                   {"end_date", now + 600},
                                                   {"boosters", json::array({offer})}},
                                                  {{"_id", "ended"},
                                                   {"type", "BoosterEvent"},
                                                   {"start_date", now - 600},
                                                   {"end_date", now - 60},
                                                   {"boosters", json::array({offer})}}});
        s.documents["booster_configs"] =
            json::array({{{"_id", "config"}, {"booster_id", "booster_premium"}}});
    });
    const auto buy = [this](const char* eventId, int paid, json ids) {
        return session.Run({{"command_name", "buyEventBooster"},
                            {"price_payed", paid},
                            {"booster_item", "offer_a"},
                            {"event_id", eventId},
                            {"booster_ids", std::move(ids)}});
    };
    const json two = json::array({"0123456789abcdef01234561", "0123456789abcdef01234562"});
    // Each of the three calls breaks one condition: the event is over, the price is one too low,
    // or one id is sent for two boosters.
    EXPECT_FALSE(Paid(buy("ended", 15, two)));
    EXPECT_FALSE(Paid(buy("running", 14, two)));
    EXPECT_FALSE(Paid(buy("running", 15, json::array({"0123456789abcdef01234561"}))));
    EXPECT_EQ(Record()["balance"]["balance_premium"], 100);
    EXPECT_TRUE(Record()["boosters"].empty());

    EXPECT_TRUE(Paid(buy("running", 15, two)));
    // The offer's 15 premium pay for both boosters together: 100 - 15 = 85.
    EXPECT_EQ(Record()["balance"]["balance_premium"], 85);
    ASSERT_EQ(Record()["boosters"].size(), 2u);
    EXPECT_EQ(Record()["boosters"][1]["template_id"], "booster_ingame");
    // The event still runs and 85 premium would cover the price, so the used ids stop this second
    // purchase.
    EXPECT_FALSE(Paid(buy("running", 15, two))) << "the ids are taken now";

    const json configs = session.Call("booster", "getBoosterConfig", json::array());
    ASSERT_EQ(configs["result"].size(), 1u);
    EXPECT_EQ(configs["result"][0]["booster_id"], "booster_premium");
}

} // namespace
} // namespace mirelon::localserver
