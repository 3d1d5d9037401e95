/*
 * Tests the sale of special offers and the opening of treasure chests through a logged-in session.
 * The fixture seeds two offers, one chest and the prices, and supplies both the clock and the
 * random draw, so that rewards and waiting times are exact. Offers are first listed, which fixes
 * their end times, then bought or reported as expired; a chest is opened, waits, and can have its
 * wait bought off. Payments answer with a Result code, and the balances in the account's record
 * confirm what was really booked.
 */
#include "localserver/RpcDispatcher.h"
#include "localserver/RpcSession.h"
#include "localserver/handlers/GameHandlers.h"
#include "localserver/handlers/SpecialOfferHandlers.h"
#include "localserver/handlers/TreasureChestHandlers.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::localserver {
namespace {

using nlohmann::json;

constexpr std::int64_t kStart = 1'900'000'000;
constexpr const char* Chest = "c00000000000000000000001";
constexpr const char* Unique = "5f0c0ffe5e1ec7ab1e000001";
constexpr const char* Repeatable = "5f0c0ffe5e1ec7ab1e000002";

// The same shape serves as a seeded reward and as the expected answer of an opened chest, which
// returns the drawn action.
json Grant(const char* currency, int amount) {
    return json{{"type", "GrantBalanceAction"}, {"amount", amount}, {"currency", currency}};
}

// The two offer kinds and a chest of base 60, increase 30, ceiling 120 minutes with two rewards;
// the clock and the draw are the test's.
class OfferAndChestHandlersTest : public ::testing::Test {
protected:
    OfferAndChestHandlersTest() {
        RegisterGameHandlers(rpc);
        RegisterSpecialOfferHandlers(rpc, [this] { return now; });
        RegisterTreasureChestHandlers(
            rpc, [this] { return now; },
            [this](std::int64_t total) {
                // The total is the sum of the chances, 7 + 3. Draws 0 to 6 stand for the first
                // reward and 7 to 9 for the second, so the tests choose a reward by setting
                // `draw`.
                EXPECT_EQ(total, 10);
                return draw;
            });
        rpc.WithState([](ServerState& s) {
            s.documents["special_offers"] =
                json::array({{{"_id", Unique},
                              {"duration", 3600},
                              {"rewards", {Grant("Default", 500)}},
                              {"price", {{"price", 20}, {"Currency", "Premium"}}},
                              {"unique", true}},
                             {{"_id", Repeatable},
                              {"duration", 7200},
                              {"rewards", {Grant("Amber", 2)}},
                              {"price", {{"price", 100}, {"Currency", "Default"}}},
                              {"unique", false}}});
            s.documents["treasure_chest_templates"] =
                json::array({{{"actions",
                               {{{"action", Grant("Default", 300)}, {"chance", 7}},
                                {{"action", Grant("Premium", 4)}, {"chance", 3}}}},
                              {"spawn_base_time_minutes", 60},
                              {"spawn_increase_time_minutes", 30},
                              {"max_time_minutes", 120}}});
            s.documents["constants"] = {{"treasure_chest_reset_time_base_price_per_hour", 5},
                                        {"treasure_chest_reset_time_price_per_hour", 10}};
            // No chest has been opened yet and the last opening is null, which makes the chest
            // ready at once.
            s.documents["complete_park"] = {
                {"Buildings",
                 {{{"_id", Chest},
                   {"building_id", "building_treasure_chest"},
                   {"cell_x", 4},
                   {"cell_y", 4},
                   {"lottery_info", {{"treasure_chests_opened", 0}, {"last_treasure_chest", nullptr}}}}}}};
            // There is no amber balance here; the first amber reward has to start from nothing.
            s.documents["accounts"]["acc-1"] = {
                {"record", {{"balance", {{"balance_premium", 50}, {"balance_default", 1000}}}}}};
        });
        EXPECT_EQ(session.LogIn("acc-1")["result"]["Auth"], 1);
    }

    json Record() {
        json record;
        rpc.WithState([&](ServerState& s) { record = s.documents["accounts"]["acc-1"]["record"]; });
        return record;
    }
    // Returns a copy of the chest's lottery_info, or a null value if the account's park has no
    // such building.
    json ChestInfo() {
        json info;
        rpc.WithState([&](ServerState& s) {
            for (const json& building : s.documents["accounts"]["acc-1"]["park"]["Buildings"]) {
                if (building["_id"] == Chest) {
                    info = building["lottery_info"];
                }
            }
        });
        return info;
    }
    // Works for getCurrentOffers and specialOfferExpired alike, as both answer with the list under
    // new_offers.
    json Ids(const json& reply) {
        json ids = json::array();
        for (const json& offer : reply["data"]["new_offers"]) {
            ids.push_back(offer["_id"]);
        }
        return ids;
    }
    // The price is what the client says it paid. A refusal is found in the answer's Result, so
    // tests read that and not success.
    json Buy(const char* id, int price) {
        return session.Run({{"command_name", "buySpecialOffer"},
                            {"price_payed", price},
                            {"id", id},
                            {"action_params", json::array({json::object()})}});
    }

    std::int64_t now = kStart;
    std::int64_t draw = 0;
    RpcDispatcher rpc;
    RpcSession session{rpc};
};

TEST_F(OfferAndChestHandlersTest, OffersAreHandedOutOnceAndAUniqueOneSellsOnce) {
    const json first = session.Run({{"command_name", "getCurrentOffers"}});
    EXPECT_EQ(Ids(first), (json{Unique, Repeatable}));
    // The end time is the server's clock at the listing plus the offer's duration.
    EXPECT_EQ(first["data"]["new_offers"][0]["offer_expiration_time"], kStart + 3600);

    struct Case {
        const char* name;
        const char* id;
        int price;
        int result; // the payment answer's "Result": 0 paid, 1 refused
    };
    // The order matters: the wrong price must not use up the unique offer, and its second purchase
    // fails though the price is right and 30 premium are left. The chest's id serves as one that
    // belongs to no offer.
    for (const Case& c :
         {Case{"a wrong price", Unique, 19, 1}, Case{"the unique offer", Unique, 20, 0},
          Case{"the unique offer again", Unique, 20, 1}, Case{"an unknown offer", Chest, 20, 1},
          Case{"the repeatable offer", Repeatable, 100, 0},
          Case{"the repeatable offer again", Repeatable, 100, 0}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Buy(c.id, c.price)["data"]["Result"], c.result);
    }
    const json record = Record();
    EXPECT_EQ(record["balance"]["balance_premium"], 30);
    // The unique offer costs 20 premium and pays 500 coins. The repeatable one is bought twice,
    // costing 2 × 100 coins and paying 2 × 2 amber.
    EXPECT_EQ(record["balance"]["balance_default"], 1000 + 500 - 200);
    EXPECT_EQ(record["balance"]["balance_amber"], 4);
    EXPECT_EQ(Ids(session.Run({{"command_name", "getCurrentOffers"}})), json{Repeatable})
        << "a bought unique offer never comes back";
}

TEST_F(OfferAndChestHandlersTest, OnlyEndedOffersAreDroppedWhenReported) {
    // The answer is not needed, but the listing starts both offers: one ends at kStart + 3600, the
    // other at kStart + 7200.
    session.Run({{"command_name", "getCurrentOffers"}});
    // Exactly the end time of the first offer, so an offer counts as ended at that second and not
    // one later.
    now = kStart + 3600;
    const json reply =
        session.Run({{"command_name", "specialOfferExpired"}, {"offers", {Unique, Repeatable}}});
    // The client reports both offers, but the server goes by its own clock and drops just the
    // ended one.
    EXPECT_EQ(Ids(reply), json{Repeatable}) << "the one still running stays";
    EXPECT_EQ(Buy(Unique, 20)["data"]["Result"], 1) << "an ended offer is not sold";
}

TEST_F(OfferAndChestHandlersTest, AChestOpensWhenReadyAndTheWaitIsSoldAtTheServersPrice) {
    draw = 8; // the premium reward
    const json opened =
        session.Run({{"command_name", "openTreasureChest"}, {"instance_id", Chest}, {"client_time", 0}});
    // ASSERT stops the test here, as the waiting and the prices below make sense only after an
    // opened chest.
    ASSERT_EQ(opened["success"], true) << opened.dump();
    EXPECT_EQ(opened["data"], Grant("Premium", 4));
    EXPECT_EQ(Record()["balance"]["balance_premium"], 54);
    // The commands send a client_time of 0, yet the stored time is kStart, so it comes from the
    // server's clock.
    EXPECT_EQ(ChestInfo(), (json{{"treasure_chests_opened", 1}, {"last_treasure_chest", kStart}}));

    // One opened chest makes the wait 60 + 1 × 30 = 90 minutes, below the ceiling of 120.
    EXPECT_EQ(
        session.Run(
            {{"command_name", "openTreasureChest"}, {"instance_id", Chest}, {"client_time", 0}})["success"],
        false)
        << "the next chest waits 90 minutes";

    // Half an hour passes, so 60 of the 90 minutes remain. The price is the base 5 plus 10 for
    // that hour, 15 in all.
    now += 1800; // an hour left: 5 + 10
    const auto reset = [this](int price) {
        return session.Run({{"command_name", "resetChestTimer"},
                            {"price_payed", price},
                            {"instance_id", Chest},
                            {"client_time", 0}})["data"]["Result"];
    };
    EXPECT_EQ(reset(14), 1) << "below the server's price";
    EXPECT_EQ(reset(15), 0);
    // 50 at the start, plus 4 from the chest, minus 15 for the reset; the refused offer of 14 took
    // nothing.
    EXPECT_EQ(Record()["balance"]["balance_premium"], 39);
    // Buying off the wait also sets the count of opened chests back to 0, so the 30-minute
    // increase starts over.
    EXPECT_EQ(ChestInfo()["treasure_chests_opened"], 0);
    EXPECT_EQ(reset(15), 1) << "a ready chest is not sold again";

    draw = 0;
    // The clock has not moved since the reset, so this opening succeeds because of the purchase
    // alone. Draw 0 picks the first reward.
    const json again =
        session.Run({{"command_name", "openTreasureChest"}, {"instance_id", Chest}, {"client_time", 0}});
    EXPECT_EQ(again["data"], Grant("Default", 300));
}

} // namespace
} // namespace mirelon::localserver
