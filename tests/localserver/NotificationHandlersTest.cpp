/*
 * Checks how notifications are listed and marked as fetched, using the fixture files instead of
 * documents written by the test. Commands go through the batch call of a logged-in session, and
 * Ids flattens the listing into strings that the tests count and compare. A successful mark
 * changes what the next listing returns, so the number of entries, 8 at first, shows whether a
 * command had an effect.
 */
#include "localserver/RpcDispatcher.h"
#include "localserver/RpcSession.h"
#include "localserver/ServerState.h"
#include "localserver/handlers/GameHandlers.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace mirelon::localserver {
namespace {

using nlohmann::json;

// The built-in fixture, read by an account that is logged in.
class NotificationHandlersTest : public ::testing::Test {
protected:
    NotificationHandlersTest() {
        RegisterGameHandlers(rpc);
        rpc.WithState([](ServerState& s) {
            // Replaces whatever the fixtures hold for this account with an empty record, before
            // the login.
            s.documents["accounts"]["acc-1"] = {{"record", json::object()}};
        });
        EXPECT_EQ(session.LogIn("acc-1")["result"]["Auth"], 1);
    }

    // Wraps one command into a batch of one and unwraps its single answer, so the tests see the
    // command's result and not the batch around it.
    json Command(const json& entry) {
        return session.Call("commands", "executeBatch",
                            json::array({json::array({entry}), "b1"}))["result"]["batch"][0];
    }
    // Gives one "id:type" string per notification in the order of the answer, keeping duplicates.
    // Callers split at the colon.
    std::vector<std::string> Ids() {
        std::vector<std::string> ids;
        // The answer is kept in a variable because the loop walks a reference into it; looping
        // over a part of the temporary directly would leave that reference dangling.
        const json answer = Command({{"command_name", "getNotifications"}});
        for (const json& n : answer["data"]) {
            ids.push_back(n["_id"].get<std::string>() + ":" + std::to_string(n["type"].get<int>()));
        }
        return ids;
    }

    RpcDispatcher rpc{ServerState::FromFixtures(MIRELON_LOCALSERVER_FIXTURES)};
    RpcSession session{rpc};
};

TEST_F(NotificationHandlersTest, TheFixtureHoldsNewsAdvertsADuplicateIdAndOtherTypes) {
    const std::vector<std::string> ids = Ids();
    std::multiset<int> types;
    // A multiset, as a plain set would merge the id that occurs twice.
    std::multiset<std::string> seen;
    for (const std::string& id : ids) {
        types.insert(std::stoi(id.substr(id.find(':') + 1)));
        seen.insert(id.substr(0, id.find(':')));
    }
    EXPECT_EQ(types.count(181), 2u);
    EXPECT_EQ(types.count(184), 2u) << "two adverts in one answer";
    EXPECT_GE(types.count(180) + types.count(185), 2u);
    EXPECT_EQ(seen.count("5f00000000000000000000a1"), 2u) << "the same id twice";
}

TEST_F(NotificationHandlersTest, AFetchedNotificationIsNotSentAgain) {
    const json answer = Command({{"command_name", "setNotificationFetched"},
                                 {"notification_id", "5f00000000000000000000a2"},
                                 {"param", nullptr}});
    EXPECT_EQ(answer["data"], "5f00000000000000000000a2");
    for (const std::string& id : Ids()) {
        EXPECT_NE(id.substr(0, id.find(':')), "5f00000000000000000000a2");
    }
    // One entry fewer than the 8 of a fresh account: the mark removes this notification and leaves
    // the others.
    EXPECT_EQ(Ids().size(), 7u);
}

TEST_F(NotificationHandlersTest, FetchingChecksTheIdAndTheParameter) {
    // In order: an id the server does not know, an id that is a number, a parameter that is not
    // null, and no id at all.
    const std::vector<json> refused = {
        {{"command_name", "setNotificationFetched"},
         {"notification_id", "5f0000000000000000000999"},
         {"param", nullptr}},
        {{"command_name", "setNotificationFetched"}, {"notification_id", 7}, {"param", nullptr}},
        {{"command_name", "setNotificationFetched"},
         {"notification_id", "5f00000000000000000000a3"},
         {"param", "x"}},
        {{"command_name", "setNotificationFetched"}, {"param", nullptr}},
    };
    for (const json& entry : refused) {
        EXPECT_NE(Command(entry)["success"], true) << entry.dump();
    }
    EXPECT_EQ(Ids().size(), 8u) << "nothing was marked";
}

} // namespace
} // namespace mirelon::localserver
