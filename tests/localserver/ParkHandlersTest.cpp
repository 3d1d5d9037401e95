#include "localserver/RpcDispatcher.h"
#include "localserver/RpcSession.h"
#include "localserver/handlers/GameHandlers.h"
#include "platform/codec/Codec.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::localserver {
namespace {

using nlohmann::json;

const std::string Player = "5f1a2b3c4d5e6f7a8b9c0d1e"; // the player fixture's id

// The "park" methods over the fixtures, driven through the dispatcher in one logged-in session.
class ParkHandlersTest : public ::testing::Test {
protected:
    ParkHandlersTest() {
        RegisterGameHandlers(rpc);
        const json infos = {{"client_version", "1.0"}, {"language", "en"},  {"platform", "linux"},
                            {"hardware", "Model"},     {"client_os", "OS"}, {"client_store", "none"}};
        EXPECT_EQ(Call("user", "loginAction", json::array({std::string(128, 'A'), infos}))["result"]["Auth"],
                  1);
    }

    json Call(const std::string& source, const std::string& method, const json& params) {
        return session.Call(source, method, params);
    }
    json Park(const std::string& method, const json& params) { return Call("park", method, params); }

    RpcDispatcher rpc{ServerState::FromFixtures(MIRELON_LOCALSERVER_FIXTURES)};
    RpcSession session{rpc};
};

TEST_F(ParkHandlersTest, PrototypesCarryAChecksumThatMatchesOnTheNextRequest) {
    const json full = Park("getGamePrototypes", {""})["result"];
    EXPECT_FALSE(full["checksum_matches"]);
    const std::string checksum = full["checksum"];
    EXPECT_EQ(checksum.size(), 32u);
    EXPECT_FALSE(full["parks"].empty());

    const json again = Park("getGamePrototypes", {checksum})["result"];
    EXPECT_TRUE(again["checksum_matches"]);
    EXPECT_FALSE(again.contains("parks")) << "a match sends no lists";
    EXPECT_FALSE(Park("getGamePrototypes", {"stale"})["result"]["checksum_matches"]);
}

TEST_F(ParkHandlersTest, RefusesWhatAnAuthoritativeServerRefuses) {
    struct Case {
        const char* method;
        json params;
    };
    const Case cases[] = {
        {"getGamePrototypes", json::array()},
        {"getGamePrototypes", {42}},
        {"getAllParksOfUser", {"someone-else"}},
        {"changeParkOfUser", {Player, "park_main"}},
        {"changeParkOfUser", {"someone-else", "park_main", "park_main"}},
        {"changeParkOfUser", {Player, "park_main", "park_island"}},         // offered, not unlocked
        {"changeParkOfUser", {Player, "park_nowhere", "park_main"}},        // not a park of the player
        {"changeParkOfUser", {Player, "park_main", "park_unknown"}},        // no such template
        {"changeToUnlockedParkOfUser", {Player, "park_main", "park_main"}}, // exists already
        {"getCompleteParkOfUser", {"no-such-player"}},
        {"getCompleteParkOfUser", {""}},
    };
    for (const Case& c : cases) {
        const json reply = Park(c.method, c.params);
        EXPECT_TRUE(reply.contains("error") && !reply["error"].is_null())
            << c.method << " " << c.params.dump();
    }
}

TEST_F(ParkHandlersTest, TheOwnParksAndAVisitablePlayersPark) {
    const json parks = Park("getAllParksOfUser", {Player})["result"]["Parks"];
    ASSERT_EQ(parks.size(), 1u);
    EXPECT_EQ(parks[0]["Buildings"].size(), 45u);

    const json change = Park("changeParkOfUser", {Player, "park_main", "park_main"})["result"];
    EXPECT_EQ(change["new_park"]["Buildings"].size(), 45u);
    EXPECT_EQ(change["park"]["Buildings"].size(), 45u);

    const json visit = Park("getCompleteParkOfUser", {"5f1a2b3c4d5e6f7a8b9c0f01"})["result"];
    EXPECT_EQ(visit["Park"]["Buildings"].size(), 6u);
}

} // namespace
} // namespace mirelon::localserver
