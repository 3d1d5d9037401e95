/*
 * Checks two commands that change an account's record: buying a fuel package and watering a
 * decoration. The fixture seeds prototypes, prices, amounts, a park and one account, then logs in,
 * so a test starts from known balances. Commands go through the session, while results are read
 * straight from the server state, which shows what was really stored and not just what the reply
 * claims. Within one test the state carries over from call to call, so the order of the calls
 * matters.
 */
#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/RpcSession.h"
#include "localserver/handlers/GameHandlers.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::localserver {
namespace {

using nlohmann::json;

class DecorationHandlersTest : public ::testing::Test {
protected:
    DecorationHandlersTest() {
        RegisterGameHandlers(rpc);
        rpc.WithState([](ServerState& s) {
            s.documents["game_prototypes"] =
                json::parse(R"({"decorations":[{"_id":"deco_palm","water_xp":10,"water_duration":600}]})");
            s.documents["buy_options"] =
                json::parse(R"([{"_id":"fuel_package_small","price":{"price":5,"Currency":"premium"}},
                {"_id":"fuel_package_coins","price":{"price":100,"Currency":0}},
                {"_id":"fuel_package_unknown","price":{"price":1,"Currency":"premium"}}])");
            s.documents["constants"] =
                json::parse(R"({"fuel_package_small_amount":12.9,"fuel_package_coins_amount":50})");
            s.documents["complete_park"] = json::parse(R"({"decoration":[
                {"_id":"d1","cell_x":5,"cell_y":5,"decoration_id":"deco_palm","water_time":100},
                {"_id":"d2","cell_x":7,"cell_y":5,"decoration_id":"deco_palm","water_time":100}]})");
            s.documents["accounts"]["acc-1"] = {
                {"record",
                 {{"current_level", 3},
                  {"current_xp", 100},
                  {"balance", {{"balance_default", 150}, {"balance_premium", 12}, {"balance_fuel", 3}}}}}};
        });
        // EXPECT is used because gtest's ASSERT macros return from the function and cannot be used
        // in a constructor. A failed login therefore marks the test as failed but does not stop
        // its body from running.
        EXPECT_EQ(session.LogIn("acc-1")["result"]["Auth"], 1);
    }

    json Balance() {
        json found;
        rpc.WithState([&](ServerState& s) { found = s.documents["accounts"]["acc-1"]["record"]["balance"]; });
        return found;
    }
    json Buy(const char* package, int paid) {
        return session.Run(
            {{"command_name", "buyFuelPackage"}, {"price_payed", paid}, {"package_id", package}});
    }
    // Success has to be true before data is looked at, so a reply that failed outright counts as
    // unpaid whether or not it carries data. The default of -1 makes a missing Result count as
    // unpaid too.
    static bool Paid(const json& result) {
        return result["success"] == true && result["data"].value("Result", -1) == 0;
    }

    // The dispatcher has to be declared before the session, because members are initialised in
    // declaration order and the session is built from it.
    RpcDispatcher rpc;
    RpcSession session{rpc};
};

TEST_F(DecorationHandlersTest, AFuelPackageCostsItsBuyOptionAndGivesItsWholeAmount) {
    struct Case {
        const char* name;
        const char* package;
        int paid;
        bool paidOk;
        std::int64_t premium, coins, fuel;
    };
    // The rows share one account, so the expected balances accumulate. The first three refusals
    // leave 12 premium, 150 coins and 3 fuel. The small package then takes 5 premium and adds 12
    // fuel (12 - 5 = 7, 3 + 12 = 15), and the coin package takes 100 coins and adds 50 fuel (15 +
    // 50 = 65). The last row fails because only 50 coins are left.
    const Case cases[] = {
        {"a price other than the option's", "fuel_package_small", 4, false, 12, 150, 3},
        {"no such package", "fuel_package_large", 5, false, 12, 150, 3},
        {"an option without an amount", "fuel_package_unknown", 1, false, 12, 150, 3},
        {"12.9 gives 12", "fuel_package_small", 5, true, 7, 150, 15},
        {"paid in coins", "fuel_package_coins", 100, true, 7, 50, 65},
        {"the coins run out", "fuel_package_coins", 100, false, 7, 50, 65},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const json result = Buy(c.package, c.paid);
        EXPECT_EQ(Paid(result), c.paidOk) << result.dump();
        const json balance = Balance();
        EXPECT_EQ(balance["balance_premium"], c.premium);
        EXPECT_EQ(balance["balance_default"], c.coins);
        EXPECT_EQ(balance["balance_fuel"], c.fuel);
    }
}

TEST_F(DecorationHandlersTest, WateringAcceptsThePremiumPartOnlyAsThePlayersAccountGrantsIt) {
    // Without premium templates the watering XP is the template's alone.
    json result = session.Run({{"command_name", "waterPlant"}, {"instance_id", "d1"}, {"client_xp", 12}});
    EXPECT_EQ(result["success"], false) << result.dump();

    rpc.WithState([](ServerState& s) {
        // The account set below is at level 3, so of the steps 1, 2 and 5 the one at level 2
        // applies. The source is written once as a name and once as a number, and the 90 percent
        // entry has a source that must not count for watering.
        s.documents["premium_account_templates"] = json::parse(R"({"bonus_templates":[
            {"_id":"water","definitions":[
                {"level":1,"bonus":{"type":"PremiumAccountXpBonus","source":"WaterPlant","xp_percent":10}},
                {"level":2,"bonus":{"type":"PremiumAccountXpBonus","source":1,"xp_percent":20}},
                {"level":5,"bonus":{"type":"PremiumAccountXpBonus","source":1,"xp_percent":50}}]},
            {"_id":"waste","definitions":[
                {"level":1,"bonus":{"type":"PremiumAccountXpBonus","source":2,"xp_percent":90}}]}]})");
        s.documents["accounts"]["acc-1"]["record"]["premium_account"] = {{"current_level", 3}};
    });
    result = session.Run({{"command_name", "waterPlant"}, {"instance_id", "d1"}, {"client_xp", 10}});
    EXPECT_EQ(result["success"], false) << "the level-2 step's 20 percent is due";
    // The template gives 10 XP and 20 percent of that is 2, so exactly 12 is accepted. The two
    // refusals before it left the plant unwatered, which is why d1 can still be used here.
    result = session.Run({{"command_name", "waterPlant"}, {"instance_id", "d1"}, {"client_xp", 12}});
    EXPECT_EQ(result["success"], true) << result.dump();
    json xp;
    rpc.WithState([&](ServerState& s) { xp = s.documents["accounts"]["acc-1"]["record"]["current_xp"]; });
    EXPECT_EQ(xp, 112);
}

} // namespace
} // namespace mirelon::localserver
