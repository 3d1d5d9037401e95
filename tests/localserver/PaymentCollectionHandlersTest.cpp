/*
 * Follows payments from booking to collection through a dispatcher and a logged-in session that
 * share one ServerState. A posted purchase form adds a booking, the pending list shows the
 * player's bookings, and the fetchPayedPremium command pays one out to the account record.
 * Bookings name their player by portal_game_unr, not by account id. The tests set up the state
 * directly and then compare copies of the record before and after a command.
 */
#include "localserver/RpcDispatcher.h"
#include "localserver/RpcSession.h"
#include "localserver/handlers/GameHandlers.h"
#include "localserver/handlers/PaymentServerHandlers.h"
#include "platform/codec/Codec.h"
#include "platform/crypto/Crypto.h"

#include <cctype>
#include <cstdio>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::localserver {
namespace {

using nlohmann::json;

// Starts with an account holding 40 premium, one booking of its own over 550 and one that belongs
// to another player.
class PaymentCollectionTest : public ::testing::Test {
protected:
    // Handlers and account must be in place before LogIn runs. The login is checked with EXPECT
    // because gtest's ASSERT macros cannot be used in a constructor.
    PaymentCollectionTest() {
        RegisterGameHandlers(rpc);
        rpc.WithState([](ServerState& s) {
            s.documents["accounts"]["acc-1"] = {
                {"record", {{"portal_game_unr", 9000000123LL}, {"balance", {{"balance_premium", 40}}}}}};
            // The user is text here but a number in the account record, so matching a booking to
            // its player has to bridge the two types.
            s.documents["payment_server"]["bookings"] = {{{"_id", "b1"},
                                                          {"user", "9000000123"},
                                                          {"amount", 550},
                                                          {"transaction", "t1"},
                                                          {"package", "p2"}},
                                                         {{"_id", "b2"},
                                                          {"user", "9000000999"},
                                                          {"amount", 100},
                                                          {"transaction", "t2"},
                                                          {"package", "p1"}}};
        });
        EXPECT_EQ(session.LogIn("acc-1")["result"]["Auth"], 1);
    }

    // Builds a bare Session with nothing but the account set, so the list is read without going
    // through the logged-in session.
    json Pending() {
        json pending;
        rpc.WithState([&](ServerState& s) {
            Session player;
            player.data["account"] = "acc-1";
            pending = PendingPaymentsFor(player, s);
        });
        return pending;
    }
    // Returns a copy, so a record fetched earlier does not change with later commands. The state
    // is const here, and at() throws on a missing key where it could not create one.
    json Record() {
        json record;
        rpc.ReadState(
            [&](const ServerState& s) { record = s.documents.at("accounts").at("acc-1").at("record"); });
        return record;
    }
    // Index 0 is sent even for bookings without reward options, and b1 is still paid with it.
    json Collect(const std::string& id) {
        return session.Run({{"command_name", "fetchPayedPremium"},
                            {"payment_id", id},
                            {"chosen_reward_index", 0},
                            {"action_params", json::array()}});
    }

    // Must stay above session, which is constructed from it: members are initialised in
    // declaration order and destroyed in reverse.
    RpcDispatcher rpc;
    RpcSession session{rpc};
};

TEST_F(PaymentCollectionTest, APlayersBookedPaymentIsListedUntilCollectedOnce) {
    const json pending = Pending();
    ASSERT_EQ(pending.size(), 1u) << "another player's booking is not listed";
    EXPECT_EQ(pending[0]["_id"], "b1");
    // The listed payment uses other keys than the booking: amount becomes Amount and transaction
    // becomes trans_id.
    EXPECT_EQ(pending[0]["Amount"], 550);
    EXPECT_EQ(pending[0]["trans_id"], "t1");

    EXPECT_EQ(Collect("b1")["success"], true);
    // 40 at the start plus the booked 550 gives 590; the two refused calls below must leave it
    // there.
    EXPECT_EQ(Record()["balance"]["balance_premium"], 590);
    EXPECT_TRUE(Pending().empty());
    EXPECT_EQ(Collect("b1")["success"], false) << "a repeat is refused";
    EXPECT_EQ(Collect("b2")["success"], false) << "not this player's";
    EXPECT_EQ(Record()["balance"]["balance_premium"], 590);
}

// The store's signed purchase form for a sandbox receipt, as the client posts it.
std::string PurchaseForm(const std::string& user, const std::string& package,
                         const std::string& transaction) {
    // Escapes everything but letters and digits, so the receipt's JSON cannot break up the form:
    // pack.starter becomes pack%2Estarter. The unsigned char keeps isalnum within its valid range
    // and the hex output at two digits.
    const auto encode = [](const std::string& text) {
        std::string out;
        for (const unsigned char c : text) {
            if (std::isalnum(c) != 0) {
                out += static_cast<char>(c);
            } else {
                // Room for the percent sign, two digits and the terminating zero.
                char hex[4];
                std::snprintf(hex, sizeof hex, "%%%02X", c);
                out += hex;
            }
        }
        return out;
    };
    const json payload = {
        {"TransactionID", transaction}, {"ProductID", package}, {"Price", "1.99"}, {"Currency", "EUR"}};
    // The digest covers the payload's dumped text. This json type sorts object keys, so the text
    // does not depend on the order in which the fields are written above.
    const json receipt = {{"Store", "sandbox"},
                          {"Payload", payload},
                          {"Digest", platform::codec::HexLower(platform::crypto::Sha256(payload.dump()))}};
    // The parts are joined without separators in a fixed order, and the values must equal the form
    // fields below. The package goes in as plain text, not in its encoded form.
    const std::string hash = platform::codec::HexLower(
        platform::crypto::Md5("prefix123456" + user + "4711" + "de" + "1" + "store" + package + transaction));
    // User and transaction are inserted without encoding, so callers must pass values that need
    // none, such as digits, letters and hyphens.
    return "user=" + user + "&game=4711&country=de&server=1&payMethod=store&packageId=" + encode(package) +
           "&receipt_id=" + transaction + "&hash=" + hash + "&request=" + encode(receipt.dump()) +
           "&price=1.99&price_currency=EUR";
}

TEST_F(PaymentCollectionTest, ABookedStarterPackIsKeptBoughtAndNeitherOfferedNorSoldAgain) {
    rpc.WithState([](ServerState& s) {
        // Prefix and game id must match the ones PurchaseForm builds into its hash and fields.
        s.documents["payment_server"]["signing_prefix"] = "prefix123456";
        s.documents["payment_server"]["game_id"] = "4711";
        s.documents["constants"] = {{"first_payment_item_enabled", true}};
        s.documents["payment_prototypes"] = {
            {"payment_configs",
             {{{"package_name", "pack.premium"}, {"type", "premium"}, {"coins", 100}},
              {{"package_name", "pack.starter"}, {"type", "starterpack"}, {"coins", 50}}}}};
    });
    const auto post = [&](const std::string& form) {
        return json::parse(HandlePaymentServerPost(rpc, "mobile/", form).body);
    };
    EXPECT_FALSE(session.Call("Payment", "getStarterpack", json::array({nullptr}))["result"].is_null());

    // The premium package comes first to show that a payment of another type sets the
    // first-payment mark but leaves the starter pack unbought.
    EXPECT_EQ(post(PurchaseForm("9000000123", "pack.premium", "t-premium"))["Result"], "OK");
    EXPECT_EQ(Record()["statistics"]["has_received_first_payment_item"], 1) << "any first payment";
    EXPECT_FALSE(Record().contains("starterpack"));

    EXPECT_EQ(post(PurchaseForm("9000000123", "pack.starter", "t-starter"))["Result"], "OK");
    EXPECT_EQ(Record()["starterpack"]["bought"], true);
    EXPECT_TRUE(session.Call("Payment", "getStarterpack", json::array({nullptr}))["result"].is_null());
    // A new transaction id, so the refusal comes from the pack being bought already and not from a
    // repeated transaction.
    const json again = post(PurchaseForm("9000000123", "pack.starter", "t-starter-2"));
    EXPECT_EQ(again["ErrorCode"], "P-M-8");
    EXPECT_FALSE(again.contains("Result"));
    // The refused form must not leave a booking behind, which would make four.
    EXPECT_EQ(Pending().size(), 3u) << "b1, the premium package and one starter pack";
}

// A package whose coins an item rule covers is booked with the rule's options; collecting pays the
// chosen option's products, each reference's item as often as its amount says.
TEST_F(PaymentCollectionTest, APackageWithItemOptionsIsBookedWithThemAndPaysTheChosenOne) {
    rpc.WithState([](ServerState& s) {
        s.documents["payment_server"]["signing_prefix"] = "prefix123456";
        s.documents["payment_server"]["game_id"] = "4711";
        const json bench = {
            {"type", "AddProductAction"}, {"product_id", "product_deco_bench"}, {"amount", 1}};
        // The product amount multiplies with the reference amount further down: 2 hay per grant
        // times 3 grants gives 6.
        const json hay = {{"type", "AddProductAction"}, {"product_id", "product_food_hay"}, {"amount", 2}};
        s.documents["payment_prototypes"] = {
            {"payment_configs",
             {{{"package_name", "pack.small"}, {"type", "premium"}, {"coins", 100}},
              {{"package_name", "pack.big"}, {"type", "premium"}, {"coins", 550}}}},
            {"payment_items", {{{"_id", "i-bench"}, {"reward", bench}}, {{"_id", "i-hay"}, {"reward", hay}}}},
            {"payment_item_configs",
             {{{"_id", "old"}, {"start", 0}, {"end", 1}, {"coins_min", 0}, {"coins_max", 0}, {"items", {{}}}},
              {{"_id", "r1"},
               {"start", 0},
               {"end", 4102444800LL},
               {"coins_min", 500},
               {"coins_max", 600},
               {"items", {{{{"id", "i-bench"}, {"amount", 1}}}, {{{"id", "i-hay"}, {"amount", 3}}}}}}}}};
    });
    const auto post = [&](const std::string& form) {
        return json::parse(HandlePaymentServerPost(rpc, "mobile/", form).body);
    };
    ASSERT_EQ(post(PurchaseForm("9000000123", "pack.small", "t-small"))["Result"], "OK");
    ASSERT_EQ(post(PurchaseForm("9000000123", "pack.big", "t-big"))["Result"], "OK");
    json big;
    for (const json& payment : Pending()) {
        // b1 also has an amount of 550 but is listed without choices: it was put straight into the
        // bookings, so options are attached when a purchase is booked and not when it is listed.
        EXPECT_EQ(payment.contains("payment_item_choices"), payment["trans_id"] == "t-big")
            << payment["trans_id"];
        if (payment["trans_id"] == "t-big") {
            big = payment;
        }
    }
    ASSERT_TRUE(big.is_object());
    // Stops the test here if an option is missing, because the next line indexes the second one.
    ASSERT_EQ(big["payment_item_choices"].size(), 2u);
    EXPECT_EQ(big["payment_item_choices"][1][0]["amount"], 3);

    const auto collect = [&](const json& index) {
        return session.Run({{"command_name", "fetchPayedPremium"},
                            {"payment_id", big["_id"]},
                            {"chosen_reward_index", index},
                            {"action_params", json::array()}});
    };
    // Two options make 0 and 1 the valid indexes; 2 is just past the end and -1 just before the
    // start.
    EXPECT_EQ(collect(2)["success"], false) << "no third option";
    EXPECT_EQ(collect(-1)["success"], false);
    EXPECT_EQ(Record()["balance"]["balance_premium"], 40) << "a refused choice pays nothing";
    // Succeeds after two refusals, so a refused choice must also leave the payment pending.
    EXPECT_EQ(collect(1)["success"], true);
    const json record = Record();
    // The coins are paid along with the chosen products: 40 plus 550.
    EXPECT_EQ(record["balance"]["balance_premium"], 590);
    ASSERT_EQ(record["warehouse"].size(), 1u) << "the bench was not chosen";
    EXPECT_EQ(record["warehouse"][0]["product_id"], "product_food_hay");
    EXPECT_EQ(record["warehouse"][0]["count"], 6) << "three grants of two";
}

// The pack's own rewards are booked once, and only for a player who bought it.
TEST_F(PaymentCollectionTest, StarterPackRewardsAreGrantedOnceAfterThePurchase) {
    // No form is posted in this test, so signing prefix and game id are not set.
    rpc.WithState([](ServerState& s) {
        s.documents["payment_prototypes"] = {
            {"payment_configs",
             {{{"package_name", "pack.starter"},
               {"type", "starterpack"},
               {"coins", 50},
               {"rewards", {{{"type", "GrantBalanceAction"}, {"currency", "Premium"}, {"amount", 25}}}}}}}};
    });
    const json grant = {{"command_name", "grantStarterPackRewards"}};
    EXPECT_EQ(session.Run(grant)["success"], false) << "not bought";
    EXPECT_EQ(Record()["balance"]["balance_premium"], 40);
    // Sets the bought mark directly in place of a purchase. No payment is collected, so the pack's
    // 50 coins stay out of the balance and just the reward counts: 40 plus 25 gives 65.
    rpc.WithState([](ServerState& s) {
        s.documents["accounts"]["acc-1"]["record"]["starterpack"] = {{"bought", true}};
    });
    EXPECT_EQ(session.Run(grant)["success"], true);
    EXPECT_EQ(Record()["balance"]["balance_premium"], 65);
    // The pack still counts as bought from the step above, so that mark alone must not be enough
    // for a second grant.
    EXPECT_EQ(session.Run(grant)["success"], false) << "a repeat";
    EXPECT_EQ(Record()["balance"]["balance_premium"], 65);
}

} // namespace
} // namespace mirelon::localserver
