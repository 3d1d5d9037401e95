/*
 * Checks the guild's two time-ordered records, the history and the chat, through sessions logged
 * in with different roles. History is read in pages that run backwards from a given time, and a
 * donation made through Run must appear there. Chat entries are sent, pinned and deleted through
 * Call, then read back as the newest or the pinned list. The fixture's entries are the starting
 * point, so the expected counts include them.
 */
#include "localserver/RpcDispatcher.h"
#include "localserver/RpcSession.h"
#include "localserver/ServerState.h"
#include "localserver/handlers/GameHandlers.h"
#include "localserver/handlers/SimulationHandlers.h"

#include <deque>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::localserver {
namespace {

using nlohmann::json;

constexpr const char* LeadId = "5f1a2b3c4d5e6f7a8b9c0d1e";
constexpr const char* CoLeadId = "5f1a2b3c4d5e6f7a8b9c0f01";
constexpr const char* MemberId = "5f1a2b3c4d5e6f7a8b9c0f02";
constexpr const char* OutsiderId = "5f1a2b3c4d5e6f7a8b9c0f03";
constexpr const char* GuildId = "5f1a2b3c4d5e6f7a8b9c1a01";
// Entries of the chat fixture: the lead's pinned welcome and the member's own message.
constexpr const char* PinnedWelcome = "5f1a2b3c4d5e6f7a8b9c1f02";
constexpr const char* MembersMessage = "5f1a2b3c4d5e6f7a8b9c1f03";
// These two entries start out unpinned, which lets the pinning test fill the places up to the
// limit.
constexpr const char* JoinedEntry = "5f1a2b3c4d5e6f7a8b9c1f01";
constexpr const char* StickerEntry = "5f1a2b3c4d5e6f7a8b9c1f04";

// Accounts are set up with an id and no balance, and the simulation handlers aren't registered, as
// nothing here needs them.
class GuildHistoryChatHandlersTest : public ::testing::Test {
protected:
    GuildHistoryChatHandlersTest() {
        RegisterGameHandlers(rpc);
        rpc.WithState([](ServerState& s) {
            for (const char* id : {LeadId, CoLeadId, MemberId, OutsiderId}) {
                s.documents["accounts"][id] = {{"record", {{"_id", id}}}};
            }
        });
    }
    // The returned reference stays valid while more players log in, because the sessions live in a
    // deque.
    RpcSession& As(const char* userId) {
        sessions.emplace_back(rpc);
        EXPECT_EQ(sessions.back().LogIn(userId)["result"]["Auth"], 1);
        return sessions.back();
    }
    // Reduces a page to its types in the order received, so one comparison covers both the
    // selection and the sorting.
    static std::vector<std::string> Types(const json& logs) {
        std::vector<std::string> types;
        for (const json& record : logs) {
            types.push_back(record["type"]);
        }
        return types;
    }
    // The flag selects the pinned entries or the newest ones; the reply repeats it in Pinned next
    // to the Notifications list.
    json Chat(RpcSession& session, bool pinned) {
        return session.Call("guild", "getNotificationsForGuild", json::array({GuildId, pinned}))["result"];
    }

    RpcDispatcher rpc{ServerState::FromFixtures(MIRELON_LOCALSERVER_FIXTURES)};
    std::deque<RpcSession> sessions;
};

TEST_F(GuildHistoryChatHandlersTest, HistoryPagesGoBackInTimeWithTheChosenTypesForMembersOnly) {
    RpcSession& member = As(MemberId);
    // Returns up to count records older than before, newest first. Null filters mean every type.
    const auto page = [&](const json& filters, std::int64_t before, int count) {
        return member.Call("guild", "getGuildHistory",
                           json::array({GuildId, filters, before, count}))["result"];
    };
    const json first = page(nullptr, 1767000000, 2);
    EXPECT_EQ(Types(first["Logs"]), (std::vector<std::string>{"contest_donation", "guild_level_up"}));
    // The time of the last record on the first page becomes the bound of the next. The bound is
    // exclusive, otherwise guild_level_up would come up again.
    const json next = page(nullptr, first["Logs"][1]["created"], 2);
    EXPECT_EQ(Types(next["Logs"]),
              (std::vector<std::string>{"invites_accepted_by_applicant", "invites_accepted"}));
    // The filter names guild_created first, yet the newer guild_level_up leads the answer: a
    // filter selects and doesn't sort.
    EXPECT_EQ(Types(page(json{"guild_created", "guild_level_up"}, 1767000000, 10)["Logs"]),
              (std::vector<std::string>{"guild_level_up", "guild_created"}));

    EXPECT_EQ(As(OutsiderId)
                  .Call("guild", "getGuildHistory",
                        json::array({GuildId, nullptr, 1767000000, 2}))["error"]["code"],
              -32000);
    EXPECT_EQ(member.Call("guild", "getGuildHistory",
                          json::array({GuildId, "guild", 1767000000, 2}))["error"]["code"],
              -32602)
        << "filters are a list or null";
}

TEST_F(GuildHistoryChatHandlersTest, ADonationIsRecordedInTheDonationHistory) {
    rpc.WithState([](ServerState& s) {
        s.documents["accounts"][MemberId]["record"]["balance"] = {{"balance_default", 2000}};
    });
    const json started =
        As(LeadId).Call("guild", "startDonation", json::array({"donation_fountain_1", GuildId}))["result"];
    ASSERT_EQ(started["Result"], "success");
    RpcSession& member = As(MemberId);
    ASSERT_EQ(member.Run({{"command_name", "donate"},
                          {"member_id", "5f1a2b3c4d5e6f7a8b9c1b03"},
                          {"donation_id", started["donation_id"]},
                          {"donation_donated", 0},
                          {"price_payed", 300}})["success"],
              true);
    // The bound lies far in the future so that the donation just made falls before it. Braces
    // around a single string still build a list, which is the form filters need.
    const json logs = member.Call("guild", "getGuildDonationHistory",
                                  json::array({GuildId, json{"donated"}, 4000000000, 10}))["result"]["Logs"];
    ASSERT_EQ(logs.size(), 2u) << "the new donation and the fixture's";
    // The newest record comes first, so index 0 is the donation made above and not the fixture's.
    EXPECT_EQ(logs[0]["donation_template_id"], "donation_fountain_1");
    EXPECT_EQ(logs[0]["params"],
              (json{{"member_username", "Fern"}, {"amount", 300}, {"currency", "default"}}));
}

TEST_F(GuildHistoryChatHandlersTest, MembersWriteWithinTheLimitsAndTheChatStampIsTheEntrysTime) {
    RpcSession& member = As(MemberId);
    // Takes the sender as a parameter so that the outsider can use it too. The answer is a plain
    // true or false, without a reason.
    const auto send = [&](RpcSession& who, const std::string& text, int type) {
        return who.Call("guild", "sendUserNotification", json::array({GuildId, text, type}))["result"];
    };
    struct Case {
        std::string text;
        int type;
        bool sent;
    };
    // 1024 characters are accepted and 1025 are not. Spaces around a text are fine, but a text of
    // nothing else is refused. Type 2 takes a known sticker name, and type 10 can't be sent by a
    // player. The sticker has to remain the last accepted row, because the check below expects it
    // as the newest entry.
    const Case cases[] = {
        {"  spaced  ", 1, true}, {std::string(1024, 'x'), 1, true}, {std::string(1025, 'x'), 1, false},
        {"   ", 1, false},       {"sticker_egg", 2, true},          {"sticker_gold", 2, false},
        {"system", 10, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(send(member, c.text, c.type), c.sent) << c.text.substr(0, 20) << " type " << c.type;
    }
    EXPECT_EQ(send(As(OutsiderId), "hello", 1), false);

    const json newest = Chat(member, false);
    EXPECT_EQ(newest["Pinned"], false);
    // A reference into newest, which therefore has to stay in scope. That the sticker is last also
    // shows that the refused messages after it were not stored.
    const json& last = newest["Notifications"].back();
    EXPECT_EQ(last["params"]["message"], "sticker_egg");
    EXPECT_EQ(last["params"]["user_id"], MemberId);
    rpc.WithState([&](ServerState& s) {
        EXPECT_EQ(s.documents["guilds"][GuildId]["news"]["last_notifications_update"], last["created"]);
    });
    // Still just the fixture's welcome: sending a message doesn't pin it.
    EXPECT_EQ(Chat(member, true)["Notifications"].size(), 1u);
}

TEST_F(GuildHistoryChatHandlersTest, PinningAndDeletingFollowTheRoles) {
    RpcSession& member = As(MemberId);
    RpcSession& lead = As(LeadId);
    RpcSession& colead = As(CoLeadId);
    const auto pin = [](RpcSession& who, const char* id, bool on) {
        return who.Call("guild", "pinNotification", json::array({id, on}))["result"];
    };
    const auto remove = [](RpcSession& who, const char* id) {
        return who.Call("guild", "deleteNotification", json::array({id}))["result"];
    };
    // The steps depend on each other through the number of pinned entries: the welcome is 1, the
    // member's message 2 and the joined entry 3, so the sticker is refused. Unpinning the welcome
    // frees a place and the sticker then fits.
    EXPECT_EQ(pin(member, MembersMessage, true), "insufficient_permissions");
    EXPECT_EQ(pin(lead, MembersMessage, true), "success");
    EXPECT_EQ(pin(colead, JoinedEntry, true), "success");
    EXPECT_EQ(pin(lead, StickerEntry, true), "max_pinned") << "three pinned already";
    EXPECT_EQ(pin(lead, PinnedWelcome, false), "success") << "unpinning is never limited";
    EXPECT_EQ(pin(lead, StickerEntry, true), "success");
    EXPECT_EQ(pin(As(OutsiderId), StickerEntry, false), "no_member");

    EXPECT_EQ(remove(member, PinnedWelcome), "insufficient_permissions") << "the lead's entry";
    // The author may delete this entry even though the lead has pinned it.
    EXPECT_EQ(remove(member, MembersMessage), "success") << "one's own entry";
    EXPECT_EQ(remove(colead, StickerEntry), "success");
    EXPECT_EQ(remove(colead, StickerEntry), "not_found");
    // Of the three pinned entries two were deleted, which leaves the joined entry.
    EXPECT_EQ(Chat(member, true)["Notifications"].size(), 1u);
}

} // namespace
} // namespace mirelon::localserver
