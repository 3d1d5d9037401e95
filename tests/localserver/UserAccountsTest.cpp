/*
 * Checks that the local server gives each device identity an account of its own and that deleting
 * an account removes its traces from the shared documents. The tests run against the shipped
 * fixtures: the first identity to log in takes over the fixture player, and a later one gets fresh
 * ids. Calls go through RpcSession objects that share one dispatcher, while Document() reads the
 * server state directly to see what the calls left behind. Login order therefore matters, as only
 * the first device meets the fixture guild and friends.
 */
#include "localserver/RpcDispatcher.h"
#include "localserver/RpcSession.h"
#include "localserver/ServerState.h"
#include "localserver/handlers/GameHandlers.h"

#include <deque>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::localserver {
namespace {

using nlohmann::json;

// The ids the shipped fixtures give the first player: the guild, friend and chat fixtures name them.
constexpr const char* FixturePlayer = "5f1a2b3c4d5e6f7a8b9c0d1e";
constexpr const char* FixtureSupport = "SUP-4711";
constexpr const char* GuildId = "5f1a2b3c4d5e6f7a8b9c1a01";
constexpr const char* CoLeadId = "5f1a2b3c4d5e6f7a8b9c0f01";

const std::string PhoneA(128, 'A');
const std::string PhoneB(128, 'B');

class UserAccountsTest : public ::testing::Test {
protected:
    // Handlers have to be registered before Device() logs anyone in, since the calls in the tests
    // depend on them.
    UserAccountsTest() { RegisterGameHandlers(rpc); }

    // Only for logins that must succeed, because Auth other than 1 fails the test here. An
    // expected refusal needs a session of its own, as with the stale one below.
    RpcSession& Device(const std::string& identity) {
        sessions.emplace_back(rpc);
        EXPECT_EQ(sessions.back().LogIn(identity)["result"]["Auth"], 1);
        return sessions.back();
    }
    static json User(RpcSession& session) { return session.Call("user", "getUser", json::array())["result"]; }
    static json OwnGuild(RpcSession& session) {
        return session.Call("guild", "getGuild", json::array())["result"];
    }
    static json Friends(RpcSession& session) {
        return session.Call("friends", "getFriends", {16, 0})["result"]["data"];
    }
    // Hands out a copy taken inside ReadState, so it stays usable after the callback returns and
    // doesn't follow later changes. A missing document comes back as a null json.
    json Document(const char* name) {
        json document;
        rpc.ReadState([&](const ServerState& s) {
            if (s.documents.contains(name)) {
                document = s.documents.at(name);
            }
        });
        return document;
    }
    // An empty string means the user is not a member. The guild must be an object with
    // "guild_members", because operator[] on a const json can't add a missing key.
    static std::string RoleIn(const json& guild, const std::string& userId) {
        for (const json& member : guild["guild_members"]) {
            if (member["user_id"] == userId) {
                return member["Role"];
            }
        }
        return "";
    }

    RpcDispatcher rpc{ServerState::FromFixtures(MIRELON_LOCALSERVER_FIXTURES)};
    // A deque keeps references to its elements valid when emplace_back adds another. The tests
    // hold several RpcSession references at once, which a growing vector could leave dangling.
    std::deque<RpcSession> sessions;
};

TEST_F(UserAccountsTest, TheFirstPlayerIsTheFixturesAndASecondDeviceIsAPlayerOfItsOwn) {
    RpcSession& first = Device(PhoneA);
    const json firstUser = User(first);
    EXPECT_EQ(firstUser["_id"], FixturePlayer);
    EXPECT_EQ(firstUser["support_id"], FixtureSupport);
    EXPECT_EQ(RoleIn(OwnGuild(first), FixturePlayer), "Lead");
    EXPECT_FALSE(Friends(first).empty());

    RpcSession& second = Device(PhoneB);
    const json secondUser = User(second);
    for (const char* key : {"_id", "support_id", "portal_game_unr", "user_unique_identifier"}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(secondUser.contains(key));
        EXPECT_NE(secondUser[key], firstUser[key]);
    }
    EXPECT_TRUE(OwnGuild(second).is_null()) << "a second device leads no guild";
    EXPECT_TRUE(Friends(second).empty());
    // Its own id is what its park calls take.
    EXPECT_FALSE(
        second.Call("park", "getAllParksOfUser", json::array({secondUser["_id"]})).contains("error"));
    // The same call that succeeds with the caller's own id is refused with another player's.
    EXPECT_TRUE(second.Call("park", "getAllParksOfUser", json::array({FixturePlayer})).contains("error"));
}

TEST_F(UserAccountsTest, ADeletedPlayerLeavesNothingBehindAndTheNextPlayerStartsClean) {
    RpcSession& phone = Device(PhoneA);
    // Taken before the deletion, because the ids are needed afterwards for the repeated login and
    // for comparison with the new player.
    const json deleted = User(phone);
    const std::string uid = deleted["user_unique_identifier"];
    RpcSession& tablet = Device(uid); // a second session of the same account
    // An invite waiting for the player, from another guild's lead.
    rpc.WithState([&](ServerState& s) {
        s.documents["guild_invites"]["inv-1"] = {{"_id", "inv-1"},           {"guild_id", "other-guild"},
                                                 {"user_id", FixturePlayer}, {"created", 1},
                                                 {"from_guild", true},       {"message", ""}};
    });

    ASSERT_EQ(phone.Call("user", "deleteOwnAccount", json::array({"token"}))["result"], true);

    // The guild outlives its lead here because other members remain; the last test covers the
    // guild with nobody left.
    const json guild = Document("guilds")[GuildId];
    EXPECT_EQ(RoleIn(guild, FixturePlayer), "") << "no longer a member";
    EXPECT_EQ(RoleIn(guild, CoLeadId), "Lead") << "the co-lead takes the lead";
    EXPECT_TRUE(Document("guild_invites").empty());
    // Searching the dumped text finds the id wherever it stands, as a key or as a value at any
    // depth.
    EXPECT_EQ(Document("friend_relations").dump().find(FixturePlayer), std::string::npos);
    EXPECT_EQ(tablet.Call("user", "getUser", json::array())["error"]["code"], -2)
        << "every session of the account ends";
    // Logging in with the deleted account's own identifier is refused but still reports its
    // support id. Device() can't be used, as it expects Auth 1.
    RpcSession stale{rpc};
    const json again = stale.LogIn(uid)["result"];
    EXPECT_EQ(again["Auth"], -6);
    EXPECT_EQ(again["support_id"], FixtureSupport);

    // The phone starts again as a new player: ids never handed out before, no guild, no friends.
    RpcSession& fresh = Device(PhoneA);
    const json user = User(fresh);
    EXPECT_NE(user["_id"], FixturePlayer);
    EXPECT_NE(user["support_id"], FixtureSupport);
    EXPECT_NE(user["portal_game_unr"], deleted["portal_game_unr"]);
    EXPECT_TRUE(OwnGuild(fresh).is_null());
    EXPECT_TRUE(Friends(fresh).empty());
}

TEST_F(UserAccountsTest, TheLastMemberDeletedEndsTheGuild) {
    rpc.WithState([](ServerState& s) {
        json& members = s.documents["guilds"][GuildId]["guild_members"];
        // Keeps only the first member. The role check after the login confirms that this is the
        // fixture player and that he leads the guild.
        members.erase(members.begin() + 1, members.end());
    });
    RpcSession& phone = Device(PhoneA);
    ASSERT_EQ(RoleIn(OwnGuild(phone), FixturePlayer), "Lead");
    ASSERT_EQ(phone.Call("user", "deleteOwnAccount", json::array({"token"}))["result"], true);
    // The entry itself must be gone, not merely its member list emptied.
    EXPECT_FALSE(Document("guilds").contains(GuildId));
}

} // namespace
} // namespace mirelon::localserver
