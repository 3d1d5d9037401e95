#include "localserver/RpcDispatcher.h"
#include "localserver/RpcSession.h"
#include "localserver/handlers/GameHandlers.h"
#include "localserver/handlers/PaymentServerHandlers.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::localserver {
namespace {

using nlohmann::json;

class PaymentCollectionTest : public ::testing::Test {
protected:
    PaymentCollectionTest() {
        RegisterGameHandlers(rpc);
        rpc.WithState([](ServerState& s) {
            s.documents["accounts"]["acc-1"] = {
                {"record", {{"portal_game_unr", 9000000123LL}, {"balance", {{"balance_premium", 40}}}}}};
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

    json Pending() {
        json pending;
        rpc.WithState([&](ServerState& s) {
            Session player;
            player.data["account"] = "acc-1";
            pending = PendingPaymentsFor(player, s);
        });
        return pending;
    }
    json Record() {
        json record;
        rpc.ReadState(
            [&](const ServerState& s) { record = s.documents.at("accounts").at("acc-1").at("record"); });
        return record;
    }
    json Collect(const std::string& id) {
        return session.Run({{"command_name", "fetchPayedPremium"},
                            {"payment_id", id},
                            {"chosen_reward_index", 0},
                            {"action_params", json::array()}});
    }

    RpcDispatcher rpc;
    RpcSession session{rpc};
};

TEST_F(PaymentCollectionTest, APlayersBookedPaymentIsListedUntilCollectedOnce) {
    const json pending = Pending();
    ASSERT_EQ(pending.size(), 1u) << "another player's booking is not listed";
    EXPECT_EQ(pending[0]["_id"], "b1");
    EXPECT_EQ(pending[0]["Amount"], 550);
    EXPECT_EQ(pending[0]["trans_id"], "t1");

    EXPECT_EQ(Collect("b1")["success"], true);
    EXPECT_EQ(Record()["balance"]["balance_premium"], 590);
    EXPECT_TRUE(Pending().empty());
    EXPECT_EQ(Collect("b1")["success"], false) << "a repeat is refused";
    EXPECT_EQ(Collect("b2")["success"], false) << "not this player's";
    EXPECT_EQ(Record()["balance"]["balance_premium"], 590);
}

} // namespace
} // namespace mirelon::localserver
