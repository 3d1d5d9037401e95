#include "localserver/handlers/EventHandlers.h"

#include "localserver/RpcDispatcher.h"
#include "localserver/RpcSession.h"
#include "localserver/ServerState.h"
#include "localserver/handlers/CommandHandlers.h"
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
        s.documents["accounts"]["acc-1"] = {{"record", s.documents["player"]}};
    });
    RpcSession session{rpc};
    ASSERT_EQ(session.LogIn("acc-1")["result"]["Auth"], 1);
    const auto buy = [&session](json coins) {
        return session.Run({{"command_name", "buyPiggyBank"}, {"spend_coins", coins}});
    };
    const auto collected = [&rpc] {
        bool value = false;
        rpc.WithState([&value](ServerState& s) {
            value = s.documents["accounts"]["acc-1"]["record"]["piggybank"].value("collected", false);
        });
        return value;
    };
    EXPECT_FALSE(buy(150)["success"]) << "no store purchase of the piggy bank yet";
    const auto book = [&rpc](const char* package) {
        rpc.WithState([package](ServerState& s) {
            s.documents["payment_server"]["bookings"].push_back(
                {{"user", "9000000123"}, {"package", package}, {"transaction", "t1"}, {"collected", false}});
        });
    };
    book("com.corvane.mirelon.premium.package1");
    EXPECT_FALSE(buy(150)["success"]) << "another package opens nothing";
    book("com.corvane.mirelongame.piggybank");
    EXPECT_FALSE(buy(151)["success"]) << "not the coins the server counted";
    EXPECT_FALSE(collected());
    const json bought = buy(150);
    EXPECT_TRUE(bought["success"]) << bought.dump();
    EXPECT_TRUE(collected());
    EXPECT_FALSE(buy(150)["success"]) << "a bank is booked once";
    EXPECT_FALSE(buy(json("150"))["success"]) << "coins are a number";
}

} // namespace
} // namespace mirelon::localserver
