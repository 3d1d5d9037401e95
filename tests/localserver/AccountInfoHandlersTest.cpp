/*
 * Tests the account's information calls, the system log and the tips, through a logged-in session
 * on the real dispatcher. The fixture loads the shipped documents, then replaces the log with
 * three known entries, so that order, cut-off and limit can be compared by id. The last test uses
 * no such replacement and asks for the shipped log and tips themselves.
 */
#include "localserver/RpcDispatcher.h"
#include "localserver/RpcSession.h"
#include "localserver/ServerState.h"
#include "localserver/handlers/GameHandlers.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::localserver {
namespace {

using nlohmann::json;

class AccountInfoHandlersTest : public ::testing::Test {
protected:
    AccountInfoHandlersTest() {
        RegisterGameHandlers(rpc);
        rpc.WithState([](ServerState& s) {
            s.documents["accounts"]["acc-1"] = {{"record", json::object()}};
            // The entries are stored out of time order (100, 300, 200), so a newest-first answer
            // has to come from sorting and not from the stored order.
            s.documents["system_log"] = json::array({
                {{"_id", "a"}, {"type", "level_up"}, {"created", 100}, {"params", {{"level", "2"}}}},
                {{"_id", "c"}, {"type", "level_up"}, {"created", 300}, {"params", {{"level", "4"}}}},
                {{"_id", "b"}, {"type", "level_up"}, {"created", 200}, {"params", {{"level", "3"}}}},
            });
        });
    }
    // The answer must hold a "result": it is a const json here, and operator[] does not add a
    // missing key to one.
    std::vector<std::string> Ids(const json& answer) {
        std::vector<std::string> ids;
        for (const json& entry : answer["result"]) {
            ids.push_back(entry["_id"].get<std::string>());
        }
        return ids;
    }

    RpcDispatcher rpc{ServerState::FromFixtures(MIRELON_LOCALSERVER_FIXTURES)};
    // The session is built on the dispatcher and so has to be declared after it.
    RpcSession session{rpc};
};

TEST_F(AccountInfoHandlersTest, SystemlogAnswersTheNewestEntriesUpToTheTimestamp) {
    ASSERT_EQ(session.LogIn("acc-1")["result"]["Auth"], 1);
    // The parameters are the latest timestamp and the largest number of entries. 250 drops the
    // entry created at 300, a limit of 2 drops the oldest, and 50 lies before them all and gives
    // an empty list, not an error.
    struct Case {
        json params;
        std::vector<std::string> ids;
    } cases[] = {
        {json::array({1000, 15}), {"c", "b", "a"}},
        {json::array({250, 15}), {"b", "a"}},
        {json::array({1000, 2}), {"c", "b"}},
        {json::array({50, 15}), {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Ids(session.Call("user", "getSystemlog", c.params)), c.ids) << c.params.dump();
    }
}

TEST_F(AccountInfoHandlersTest, SystemlogRefusesBadParametersAndAnonymousCallers) {
    // This call has to come before the login; its parameters are valid, so the missing login alone
    // causes the -2.
    EXPECT_EQ(session.Call("user", "getSystemlog", json::array({1000, 15}))["error"]["code"], -2);
    ASSERT_EQ(session.LogIn("acc-1")["result"]["Auth"], 1);
    // The list covers a missing limit, a timestamp that is text, limits of 0 and 101, a negative
    // timestamp and a fractional limit. -32602 is the JSON-RPC code for invalid parameters.
    for (const json& params : {json::array({1000}), json::array({"soon", 15}), json::array({1000, 0}),
                               json::array({1000, 101}), json::array({-1, 15}), json::array({1000, 1.5})}) {
        EXPECT_EQ(session.Call("user", "getSystemlog", params)["error"]["code"], -32602) << params.dump();
    }
}

TEST(AccountInfoFixturesTest, TheShippedLogAndTipsAreAnswered) {
    RpcDispatcher rpc{ServerState::FromFixtures(MIRELON_LOCALSERVER_FIXTURES)};
    RegisterGameHandlers(rpc);
    rpc.WithState([](ServerState& s) { s.documents["accounts"]["acc-1"] = {{"record", json::object()}}; });
    RpcSession session{rpc};
    ASSERT_EQ(session.LogIn("acc-1")["result"]["Auth"], 1);
    EXPECT_EQ(session.Call("user", "getSystemlog", json::array({2000000000, 15}))["result"].size(), 4u);
    EXPECT_EQ(session.Call("user", "getTips", json::array())["result"].size(), 4u);
}

} // namespace
} // namespace mirelon::localserver
