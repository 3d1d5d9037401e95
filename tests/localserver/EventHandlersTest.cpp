/*
 * Follows a piggy bank from filling to payout: coins the player spends are counted into it, a
 * store booking lets it be opened with exactly that count, and collecting the booking then pays
 * premium currency. Each test starts its own dispatcher from the fixtures, copies the fixture
 * player into an account and logs in. Bookings are written straight into the payment server's
 * document, standing for a completed store purchase. Opening the bank and collecting its booking
 * are separate commands, and the second depends on the first.
 */
#include "localserver/handlers/EventHandlers.h"

#include "localserver/RpcDispatcher.h"
#include "localserver/RpcSession.h"
#include "localserver/ServerState.h"
#include "localserver/handlers/CommandHandlers.h"
#include "localserver/handlers/FeatureHandlers.h"
#include "localserver/handlers/PaymentServerHandlers.h"
#include "localserver/handlers/UserHandlers.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace mirelon::localserver {
namespace {

using nlohmann::json;

// The fixture player's piggy bank holds 150 coins and is not collected; its payment user is 9000000123.
TEST(EventHandlersTest, APiggyBankIsBookedOnceAndOnlyWithTheCoinsItHolds) {
    RpcDispatcher rpc(ServerState::FromFixtures(MIRELON_LOCALSERVER_FIXTURES));
    RegisterUserHandlers(rpc);
    RegisterCommandHandlers(rpc);
    RegisterEventHandlers(rpc);
    rpc.WithState([](ServerState& s) {
        // The account gets a copy of the player document, so what the commands change in the
        // account does not reach the original.
        s.documents["accounts"]["acc-1"] = {{"record", s.documents["player"]}};
    });
    RpcSession session{rpc};
    ASSERT_EQ(session.LogIn("acc-1")["result"]["Auth"], 1);
    // Takes json instead of a number, so that a claim of another type can be sent as well.
    const auto buy = [&session](json coins) {
        return session.Run({{"command_name", "buyPiggyBank"}, {"spend_coins", coins}});
    };
    // A piggy bank without the field reads as not collected.
    const auto collected = [&rpc] {
        bool value = false;
        rpc.WithState([&value](ServerState& s) {
            value = s.documents["accounts"]["acc-1"]["record"]["piggybank"].value("collected", false);
        });
        return value;
    };
    EXPECT_FALSE(buy(150)["success"]) << "no store purchase of the piggy bank yet";
    // The user is the fixture player's payment user written as a string. The package varies, since
    // it decides whether a booking concerns the piggy bank.
    const auto book = [&rpc](const char* package) {
        rpc.WithState([package](ServerState& s) {
            s.documents["payment_server"]["bookings"].push_back(
                {{"user", "9000000123"}, {"package", package}, {"transaction", "t1"}, {"collected", false}});
        });
    };
    book("com.corvane.mirelon.premium.package1");
    EXPECT_FALSE(buy(150)["success"]) << "another package opens nothing";
    book("com.corvane.mirelongame.piggybank");
    // With the matching booking in place, the one coin too many is what is left to refuse. The
    // bank has to stay closed, or the right claim after it would fail.
    EXPECT_FALSE(buy(151)["success"]) << "not the coins the server counted";
    EXPECT_FALSE(collected());
    const json bought = buy(150);
    EXPECT_TRUE(bought["success"]) << bought.dump();
    EXPECT_TRUE(collected());
    EXPECT_FALSE(buy(150)["success"]) << "a bank is booked once";
    EXPECT_FALSE(buy(json("150"))["success"]) << "coins are a number";
}

// Coins paid anywhere go into the bank and premium does not: opening it takes the coins counted
// since, and the bank takes no more once opened.
TEST(EventHandlersTest, CoinsPaidGoIntoThePiggyBankUntilItIsOpened) {
    RpcDispatcher rpc(ServerState::FromFixtures(MIRELON_LOCALSERVER_FIXTURES));
    RegisterUserHandlers(rpc);
    RegisterCommandHandlers(rpc);
    RegisterEventHandlers(rpc);
    RegisterFeatureHandlers(rpc);
    rpc.WithState([](ServerState& s) {
        s.documents["accounts"]["acc-1"] = {{"record", s.documents["player"]}};
        // Booked up front, so that in this test opening the bank depends on the coin count alone.
        s.documents["payment_server"]["bookings"].push_back({{"user", "9000000123"},
                                                             {"package", "com.corvane.mirelongame.piggybank"},
                                                             {"transaction", "t1"},
                                                             {"collected", false}});
    });
    RpcSession session{rpc};
    ASSERT_EQ(session.LogIn("acc-1")["result"]["Auth"], 1);
    const auto buyFeature = [&session](const char* feature, const char* option, int paid) {
        return session.Run({{"command_name", "buyFeature"},
                            {"feature", feature},
                            {"buy_option_id", option},
                            {"price_payed", paid}});
    };
    // Returns the counter as it is stored, copied out so that a later payment does not change a
    // value already read.
    const auto held = [&rpc] {
        json coins;
        rpc.WithState([&coins](ServerState& s) {
            coins = s.documents["accounts"]["acc-1"]["record"]["piggybank"]["spend_coins"];
        });
        return coins;
    };
    // ASSERT, because the counter says nothing about premium unless the payment itself went
    // through.
    ASSERT_EQ(buyFeature("achievements", "feature_premium", 25)["data"]["Result"], 0);
    EXPECT_EQ(held(), 150) << "premium is not counted";
    ASSERT_EQ(buyFeature("crosspromo", "feature_default", 1500)["data"]["Result"], 0);
    // 150 from the fixture + 1500 just paid = 1650.
    EXPECT_EQ(held(), 1650);
    // The count is compared at the time of opening, so a client that still holds the old 150 is
    // refused and has to send 1650.
    EXPECT_FALSE(session.Run({{"command_name", "buyPiggyBank"}, {"spend_coins", 150}})["success"])
        << "the coins held before the payment";
    EXPECT_TRUE(session.Run({{"command_name", "buyPiggyBank"}, {"spend_coins", 1650}})["success"]);
    rpc.WithState([](ServerState& s) {
        // The first feature has already taken 1500 coins. The new balance covers another 1500, so
        // the last payment goes through and the unchanged counter can be put down to the opened
        // bank.
        s.documents["accounts"]["acc-1"]["record"]["balance"]["balance_default"] = 2000;
    });
    ASSERT_EQ(buyFeature("worldmap", "feature_default", 1500)["data"]["Result"], 0);
    // Had the payment been counted, the bank would hold 3150.
    EXPECT_EQ(held(), 1650) << "an opened bank takes no more";
}

// The store's booking of the piggy bank waits for the bank to be opened, then pays the tier reached
// by the coins counted (150: the tier from 100, 10 premium) when it is collected, once.
TEST(EventHandlersTest, APiggyBankPaysItsTierThroughItsStoreBookingOnceOpened) {
    RpcDispatcher rpc(ServerState::FromFixtures(MIRELON_LOCALSERVER_FIXTURES));
    RegisterUserHandlers(rpc);
    RegisterCommandHandlers(rpc);
    RegisterEventHandlers(rpc);
    RegisterPaymentCollection(rpc);
    rpc.WithState([](ServerState& s) {
        s.documents["accounts"]["acc-1"] = {{"record", s.documents["player"]}};
        // Starting from 0 makes the final balance equal to the payout.
        s.documents["accounts"]["acc-1"]["record"]["balance"]["balance_premium"] = 0;
        // Replaces the whole list, so this is the one booking there is. Its "_id" is what the
        // collect command names as payment_id. Its amount is 0, so the premium paid later has to
        // come from the bank's tier and not from the booking.
        s.documents["payment_server"]["bookings"] = {{{"_id", "bank"},
                                                      {"user", "9000000123"},
                                                      {"package", "com.corvane.mirelongame.piggybank"},
                                                      {"amount", 0},
                                                      {"transaction", "t1"},
                                                      {"collected", false}}};
    });
    RpcSession session{rpc};
    ASSERT_EQ(session.LogIn("acc-1")["result"]["Auth"], 1);
    // Calls PendingPaymentsFor directly with a session made up for the purpose, which carries just
    // the account id, instead of going through a command.
    const auto pending = [&rpc] {
        json found;
        rpc.WithState([&found](ServerState& s) {
            Session player;
            player.data["account"] = "acc-1";
            found = PendingPaymentsFor(player, s);
        });
        return found;
    };
    const auto collect = [&session] {
        return session.Run({{"command_name", "fetchPayedPremium"},
                            {"payment_id", "bank"},
                            {"chosen_reward_index", 0},
                            {"action_params", json::array()}});
    };
    // ReadState hands out a const state, on which operator[] must not be used for a missing key;
    // at() throws instead.
    const auto premium = [&rpc] {
        json value;
        rpc.ReadState([&value](const ServerState& s) {
            value = s.documents.at("accounts").at("acc-1").at("record").at("balance").at("balance_premium");
        });
        return value;
    };

    // The booking is already in the list, so it is being held back here, both from the listing and
    // from collection.
    EXPECT_TRUE(pending().empty()) << "the bank is not opened yet";
    EXPECT_FALSE(collect()["success"]);
    ASSERT_TRUE(session.Run({{"command_name", "buyPiggyBank"}, {"spend_coins", 150}})["success"]);

    const json listed = pending();
    // Guards the index 0 below. The reward is a reference into the listing, which is a copy, so
    // collecting later does not change it.
    ASSERT_EQ(listed.size(), 1u);
    const json& reward = listed[0]["granted_rewards"][0];
    EXPECT_EQ(reward["type"], "OpenPiggyBankAction");
    EXPECT_EQ(reward["event_id"], "piggy_spring");
    EXPECT_EQ(reward["collected_coins"], 150);
    // A tier is reached by its min_value: the 150 coins counted are past 100, and that tier pays
    // the 10 premium expected below.
    EXPECT_EQ(reward["tier"]["min_value"], 100);

    EXPECT_TRUE(collect()["success"]);
    EXPECT_EQ(premium(), 10);
    // The balance is read again after the refusal, since a second payout would show there as 20.
    EXPECT_FALSE(collect()["success"]) << "paid once";
    EXPECT_EQ(premium(), 10);
}

} // namespace
} // namespace mirelon::localserver
