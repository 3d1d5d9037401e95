/*
 * Tests collecting currency drops from event decorations and buying from an event's shop, at a
 * time the test sets itself. The handlers read the fixture's clock through a callback, so a test
 * moves through the running, redeem and removed phases by assigning to it. Commands go through a
 * logged-in session, and the helpers read balances and drop times back from the state. Cases
 * within a test share that state, so their order matters.
 */
#include "localserver/handlers/EventDecorationHandlers.h"

#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/RpcSession.h"
#include "localserver/ServerState.h"
#include "localserver/handlers/CommandHandlers.h"
#include "localserver/handlers/UserHandlers.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::localserver {
namespace {

using nlohmann::json;

// The dates in the seeded JSON are written out as absolute numbers around this value, for example
// 2000001000 for Now + 1000. Changing it means changing them too.
constexpr std::int64_t Now = 2'000'000'000;

// A running lantern event (ending at Now + 1000) with one shop item, two lanterns and a palm.
class EventDecorationHandlersTest : public ::testing::Test {
protected:
    EventDecorationHandlersTest() {
        RegisterUserHandlers(rpc);
        RegisterCommandHandlers(rpc);
        // The lambda captures the fixture and reads the member at call time, so a later assignment
        // to it takes effect without registering again.
        RegisterEventDecorationHandlers(rpc, [this] { return now; });
        rpc.WithState([](ServerState& s) {
            s.documents["game_prototypes"] = json::parse(R"({"decorations":[
                {"_id":"deco_lantern","event_info":{"event_id":"lanterns","drop_amount":3,"drop_duration":600}},
                {"_id":"deco_palm"}]})");
            s.documents["user_events"] = json::parse(R"([
                {"_id":"lanterns","type":"DecoEvent","start_date":1000,"end_date":2000001000,
                 "remove_date":2000009000,
                 "event_shop_items":[{"id":"item_a","price":{"price":10,"Currency":1},"buy_limit":2,
                   "rewards":[{"type":"GrantBalanceAction","currency":"Event","amount":50}]}]},
                {"_id":"old_lanterns","type":"DecoEvent","start_date":1000,"end_date":2000,"remove_date":3000}])");
            // Relative to Now, l1 is 1000 s overdue, l2 is 100 s early and l3 has no drop. p1 has
            // a drop time long past, but its prototype carries no event_info, so it must not pay.
            s.documents["complete_park"] = json::parse(R"({"decoration":[
                {"_id":"l1","cell_x":5,"cell_y":5,"decoration_id":"deco_lantern","event_currency_drop_time":1999999000},
                {"_id":"l2","cell_x":7,"cell_y":5,"decoration_id":"deco_lantern","event_currency_drop_time":2000000100},
                {"_id":"l3","cell_x":9,"cell_y":5,"decoration_id":"deco_lantern","event_currency_drop_time":null},
                {"_id":"p1","cell_x":11,"cell_y":5,"decoration_id":"deco_palm","event_currency_drop_time":100}]})");
            s.documents["accounts"]["acc-1"] = {
                {"record", {{"balance", {{"balance_premium", 25}, {"balance_event", 4}}}}}};
        });
        EXPECT_EQ(session.LogIn("acc-1")["result"]["Auth"], 1);
    }

    json Collect(const char* id) {
        return session.Run({{"command_name", "collectEventDeco"}, {"instance_id", id}});
    }
    // The price sent is the client's claim, which the server checks against the item's own price.
    json Buy(const char* item, int paid, const char* event = "lanterns") {
        return session.Run({{"command_name", "buyEventShopItem"},
                            {"price_payed", paid},
                            {"id", item},
                            {"template_id", event},
                            {"action_params", json::array()}});
    }
    json Balance() {
        json found;
        rpc.WithState([&](ServerState& s) { found = s.documents["accounts"]["acc-1"]["record"]["balance"]; });
        return found;
    }
    // Null means either that no drop is pending or that the park has no such decoration.
    json DropTime(const std::string& id) {
        json found;
        rpc.WithState([&](ServerState& s) {
            for (const json& d : ParkStore::ForAccount("acc-1", s)->Park()["decoration"]) {
                if (d["_id"] == id) {
                    found = d["event_currency_drop_time"];
                }
            }
        });
        return found;
    }
    // A purchase can be refused in two ways: the command itself fails, or it succeeds with a
    // nonzero "Result". A successful reply without "Result" counts as paid.
    static bool PaymentFailed(const json& result) {
        return !result["success"] || result["data"].value("Result", 0) != 0;
    }

    // Declared before the dispatcher, whose handlers read it, so it is also destroyed after it.
    std::int64_t now = Now;
    RpcDispatcher rpc{ServerState::FromFixtures(MIRELON_LOCALSERVER_FIXTURES)};
    RpcSession session{rpc};
};

TEST_F(EventDecorationHandlersTest, OnlyADueDropOfARunningEventIsCreditedAndTheNextOneScheduled) {
    struct Case {
        const char* id;
        bool success;
        json dropAfter;
        std::int64_t eventBalance;
    };
    // Refused collections must leave both the drop time and the balance of 4 untouched. For l1 the
    // next drop is counted from the moment of collecting, Now + 600, not from the overdue time;
    // that is why the second attempt right after it is too early.
    const Case cases[] = {
        {"l2", false, 2000000100, 4}, // an early collection: its drop is 100 s ahead
        {"l3", false, nullptr, 4},    // no drop pending
        {"p1", false, 100, 4},        // no event decoration
        {"nope", false, nullptr, 4},  // not in the park
        {"l1", true, Now + 600, 7},   // due: +3, next drop in 600 s
        {"l1", false, Now + 600, 7},  // collected already
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const json result = Collect(c.id);
        EXPECT_EQ(result["success"].get<bool>(), c.success) << result.dump();
        if (std::string(c.id) != "nope") {
            EXPECT_EQ(DropTime(c.id), c.dropAfter);
        }
        EXPECT_EQ(Balance()["balance_event"], c.eventBalance);
    }
    // Past the end date, within the redeem phase: collected once, then no further drop.
    now = Now + 2000;
    // Now + 2000 lies between the end at Now + 1000 and the removal at Now + 9000, and l1's drop
    // of Now + 600 is due. It pays 7 + 3 = 10, and with the event over the next drop time becomes
    // null.
    EXPECT_TRUE(Collect("l1")["success"]);
    EXPECT_TRUE(DropTime("l1").is_null());
    EXPECT_EQ(Balance()["balance_event"], 10);
    // After the remove date the event is gone.
    rpc.WithState([](ServerState& s) { s.documents["user_events"][0]["remove_date"] = Now + 2500; });
    now = Now + 3000;
    // l2's drop of Now + 100 has long been due and was not collected, so the refusal comes from
    // the event's removal.
    EXPECT_FALSE(Collect("l2")["success"]);
}

TEST_F(EventDecorationHandlersTest, AShopItemSellsForItsPriceUpToItsLimit) {
    EXPECT_TRUE(PaymentFailed(Buy("item_a", 9))) << "not the price";
    EXPECT_TRUE(PaymentFailed(Buy("item_b", 10))) << "no such item";
    EXPECT_TRUE(PaymentFailed(Buy("item_a", 10, "old_lanterns"))) << "the event is removed";
    EXPECT_EQ(Balance()["balance_premium"], 25);

    // Two purchases use up the buy_limit of 2: premium goes 25 - 10 - 10 = 5 and event currency 4
    // + 50 + 50 = 104.
    EXPECT_FALSE(PaymentFailed(Buy("item_a", 10)));
    EXPECT_FALSE(PaymentFailed(Buy("item_a", 10)));
    EXPECT_EQ(Balance()["balance_premium"], 5);
    EXPECT_EQ(Balance()["balance_event"], 104) << "each item grants its 50";

    const json over = Buy("item_a", 10);
    EXPECT_TRUE(PaymentFailed(over)) << "a purchase over the limit: " << over.dump();
    EXPECT_EQ(Balance()["balance_premium"], 5);
    EXPECT_EQ(Balance()["balance_event"], 104);
}

TEST_F(EventDecorationHandlersTest, AShopItemBeyondTheBalanceIsRefused) {
    // Set after the login and one short of the price. The claimed price of 10 is right, so the
    // purchase fails on the balance that the server reads when buying.
    rpc.WithState(
        [](ServerState& s) { s.documents["accounts"]["acc-1"]["record"]["balance"]["balance_premium"] = 9; });
    const json result = Buy("item_a", 10);
    EXPECT_TRUE(PaymentFailed(result));
    EXPECT_EQ(result["data"]["error_reason"], 3) << "short of premium currency";
    EXPECT_EQ(Balance()["balance_event"], 4);
}

} // namespace
} // namespace mirelon::localserver
