/*
 * Checks that visitors' purchases are bounded by what the server itself has accrued for each
 * purchase type. The client claims a value, the server compares it with its own running total, and
 * an accepted purchase takes one unit off and puts money into the store's till. The tests trace
 * that total by hand against a clock they control, then collect from the till to show that a sale
 * really paid into it.
 */
#include "localserver/RpcDispatcher.h"
#include "localserver/RpcSession.h"
#include "localserver/handlers/MoneyHandlers.h"
#include "localserver/handlers/UserHandlers.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::localserver {
namespace {

using nlohmann::json;

constexpr const char* StoreId = "b00000000000000000000001";
constexpr const char* OtherId = "b00000000000000000000002";
constexpr std::int64_t kStart = 1'900'000'000;

class PurchaseHandlersTest : public ::testing::Test {
protected:
    PurchaseHandlersTest() {
        RegisterUserHandlers(rpc);
        // The clock reads the member at each call, so time stands still until a test moves now.
        RegisterMoneyHandlers(rpc, [this] { return now; });
        rpc.WithState([](ServerState& s) {
            s.documents["game_prototypes"] = {
                {"buildings",
                 {{{"_id", "building_store"},
                   {"store_info",
                    {{"store_types", {"drink"}}, {"money_increase", 10}, {"buy_duration", 1000000}}}},
                  {{"_id", "building_employee"}}}}};
            s.documents["constants"] = {{"purchase_type_drink_per_second_per_visitor", 0.01}};
            // The accrual uses the 10 visitors of the highest level, not the 4: 86400 s × 0.01 ×
            // 10 is 8640, plus the stored 1.5.
            s.documents["popularity_levels"] = json::array({{{"visitors", 4}}, {{"visitors", 10}}});
            // The record holds 1.5 of drink; first seen, a day at 0.01 × 10 visitors may have
            // accrued on top: 8641.5 now.
            s.documents["complete_park"] = {
                {"purchase_info", {{"purchase_types", {{{"type", "drink"}, {"value", 1.5}}}}}},
                {"Buildings",
                 {{{"_id", StoreId},
                   {"building_id", "building_store"},
                   {"store_info", {{"money", 0}, {"money_cap", 500}}}},
                  {{"_id", OtherId}, {"building_id", "building_employee"}}}}};
            s.documents["accounts"]["acc-1"] = {{"record", {{"balance", {{"balance_default", 0}}}}}};
        });
        EXPECT_EQ(session.LogIn("acc-1")["result"]["Auth"], 1);
    }

    // The value is the total the client believes has accrued, not the amount it buys. It has to be
    // at least 1 and no more than the server's total.
    static json Purchase(const char* type, double value, const char* building = StoreId) {
        return {{"command_name", "performPurchase"},
                {"purchase_type", type},
                {"purchase_value", value},
                {"building_instance_id", building}};
    }
    static json Expired(const char* type) {
        return {{"command_name", "purchaseExpired"}, {"purchase_type", type}};
    }

    std::int64_t now = kStart;
    RpcDispatcher rpc;
    RpcSession session{rpc};
};

TEST_F(PurchaseHandlersTest, AValueAboveTheServersAccrualOrTheWrongBuildingIsRefused) {
    struct Case {
        const char* name;
        json entry;
    };
    // Each entry breaks a different condition; the first is 0.1 above the total of 8641.5 and the
    // second 0.1 short of a unit.
    const Case cases[] = {
        {"inflated value", Purchase("drink", 8641.6)},
        {"below one unit", Purchase("drink", 0.9)},
        {"no store", Purchase("drink", 2, OtherId)},
        {"unknown building", Purchase("drink", 2, "b00000000000000000000009")},
        {"a type the store does not sell", Purchase("snack", 2)},
        {"no store type", Purchase("food", 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Compared with "not true" because a refusal may come without a false "success". The entry
        // runs a second time just to print the answer when the check fails.
        EXPECT_NE(session.Run(c.entry)["success"], true) << session.Run(c.entry).dump();
    }
    // Nothing was taken off: the full accrual still passes.
    EXPECT_EQ(session.Run(Purchase("drink", 8641.5))["success"], true);
}

TEST_F(PurchaseHandlersTest, EachAcceptedPurchaseOrExpiryTakesOneUnitAndTheAccrualGoesOn) {
    // The total runs 8641.5, then 8640.5 after the purchase and 8639.5 after the expiry, so 8639.6
    // is just too much. Ten seconds at 0.1 a second bring it back to 8640.5.
    EXPECT_EQ(session.Run(Purchase("drink", 8641.5))["success"], true);
    EXPECT_EQ(session.Run(Purchase("drink", 8641.5))["success"], false) << "the unit is gone";
    EXPECT_EQ(session.Run(Expired("drink"))["success"], true);
    EXPECT_EQ(session.Run(Purchase("drink", 8639.6))["success"], false);
    now += 10; // one more unit
    EXPECT_EQ(session.Run(Purchase("drink", 8640.5))["success"], true);
}

TEST_F(PurchaseHandlersTest, ASaleFillsTheServersTillSoItsCollectionIsAccepted) {
    // The till's own clock earns nothing here (10 every 1,000,000 s), so only the sale pays.
    const json collect = {
        {"command_name", "collectMoneyFromStore"}, {"building_instance_id", StoreId}, {"money", 10}};
    // The same collection is sent before and after the sale with the clock unmoved, so the sale is
    // the sole difference between the refusal and the success.
    EXPECT_EQ(session.Run(collect)["success"], false);
    EXPECT_EQ(session.Run(Purchase("drink", 2))["success"], true);
    EXPECT_EQ(session.Run(collect)["success"], true);
}

} // namespace
} // namespace mirelon::localserver
