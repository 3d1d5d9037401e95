/*
 * Checks how guilds are ranked and suggested, on twelve generated guilds that replace those of the
 * fixture. Their language, size, experience and search flag are computed from their number, so
 * each expected list can be worked out by hand. The tests log in as a lead or an outsider, fetch
 * pages through Call and reduce them to ranks or names for comparison.
 */
#include "localserver/RpcDispatcher.h"
#include "localserver/RpcSession.h"
#include "localserver/ServerState.h"
#include "localserver/handlers/GameHandlers.h"

#include <deque>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::localserver {
namespace {

using nlohmann::json;

constexpr const char* LeadId = "5f1a2b3c4d5e6f7a8b9c0d1e";
constexpr const char* OutsiderId = "5f1a2b3c4d5e6f7a8b9c0f03";

// Twelve guilds whose experience falls with their number; the fixture player leads the fifth.
class GuildRankingHandlersTest : public ::testing::Test {
protected:
    GuildRankingHandlersTest() {
        RegisterGameHandlers(rpc);
        rpc.WithState([](ServerState& s) {
            for (const char* id : {LeadId, OutsiderId}) {
                s.documents["accounts"][id] = {{"record", {{"_id", id}}}};
            }
            json& guilds = s.documents["guilds"];
            // Copied before the guilds are cleared in the next step; a reference would not survive
            // that. Only its member list is used later.
            json lead = guilds.begin().value();
            guilds = json::object();
            for (int i = 1; i <= 12; ++i) {
                // Room for 24 characters and the terminator. The number is padded to two digits,
                // so the ids sort in the same order as the numbers.
                char id[25];
                std::snprintf(id, sizeof id, "5f00000000000000000000%02d", i);
                // Experience runs from 990 for G1 down to 880 for G12, so rank equals number. Odd
                // numbers are English, and G3 alone isn't searching.
                json guild = {{"_id", id},
                              {"name", "G" + std::to_string(i)},
                              {"language_code", i % 2 ? "EN" : "DE"},
                              {"current_level", 1},
                              {"current_xp", 1000 - i * 10},
                              {"max_members", i},
                              {"searching", i != 3},
                              {"guild_members", json::array()}};
                if (i == 5) {
                    guild["guild_members"] = lead["guild_members"];
                }
                // Fills the other guilds with i % 4 members against a limit of i: G1 has 1 of 1
                // and G3 has 3 of 3, so both are full, while G7 has 3 of 7.
                for (int m = 0; i != 5 && m < (i % 4); ++m) {
                    guild["guild_members"].push_back({{"user_id", "x"}, {"Role", "Member"}});
                }
                guilds[id] = guild;
            }
        });
    }
    // Only the two players set up in the constructor have an account here.
    RpcSession& As(const char* userId) {
        sessions.emplace_back(rpc);
        EXPECT_EQ(sessions.back().LogIn(userId)["result"]["Auth"], 1);
        return sessions.back();
    }
    // Keeps the order of the page, so a wrong sequence fails as well as a wrong selection.
    static std::vector<int> Ranks(const json& page) {
        std::vector<int> ranks;
        for (const json& row : page) {
            ranks.push_back(row["rank"]);
        }
        return ranks;
    }
    static std::vector<std::string> Names(const json& page) {
        std::vector<std::string> names;
        for (const json& row : page) {
            names.push_back(row["name"]);
        }
        return names;
    }

    RpcDispatcher rpc{ServerState::FromFixtures(MIRELON_LOCALSERVER_FIXTURES)};
    std::deque<RpcSession> sessions;
};

TEST_F(GuildRankingHandlersTest, PagesAndTheOwnBlockFollowTheRanks) {
    RpcSession& lead = As(LeadId);
    // The parameters are the first rank, counted from 1, and the number of rows. A page that runs
    // past the end is simply shorter: from 11 with 4 asked, 11 and 12 remain.
    const json first = lead.Call("guild", "getGlobalGuildRankingPage", json::array({1, 4}))["result"];
    EXPECT_EQ(Ranks(first), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(first[0]["name"], "G1");
    EXPECT_EQ(Ranks(lead.Call("guild", "getGlobalGuildRankingPage", json::array({11, 4}))["result"]),
              (std::vector<int>{11, 12}));
    // The own guild is fifth: with 4 a page its block is 5 to 8, with 5 it is 1 to 5.
    EXPECT_EQ(Ranks(lead.Call("guild", "getGlobalGuildRankingPageForUser", json::array({4}))["result"]),
              (std::vector<int>{5, 6, 7, 8}));
    EXPECT_EQ(Ranks(lead.Call("guild", "getGlobalGuildRankingPageForUser", json::array({5}))["result"]),
              (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(As(OutsiderId)
                  .Call("guild", "getGlobalGuildRankingPageForUser", json::array({4}))["error"]["message"],
              "no_member");
    // Ranks start at 1, so a start of 0 is an invalid parameter and not an empty page.
    EXPECT_EQ(lead.Call("guild", "getGlobalGuildRankingPage", json::array({0, 4}))["error"]["code"], -32602);
}

TEST_F(GuildRankingHandlersTest, SuggestionsSortFilterAndPageAsAsked) {
    RpcSession& outsider = As(OutsiderId);
    // The search text and the language stay fixed; a lower-case g finds names with a capital G.
    // Sorting takes 1 for ascending, -1 for descending and 0 for none, and start counts from 0,
    // unlike the ranking pages.
    auto suggest = [&](int sortXp, int sortMembers, bool full, bool notSearching, int start, int count) {
        return outsider.Call(
            "guild", "getGuildSuggestions",
            json::array({"g", "EN", sortXp, sortMembers, full, notSearching, start, count}))["result"];
    };
    // English guilds: G1 G3 G5 G7 G9 G11 (G3 not searching; G1 full with 1 of 1).
    EXPECT_EQ(Names(suggest(1, 0, true, true, 0, 10)),
              (std::vector<std::string>{"G11", "G9", "G7", "G5", "G3", "G1"}));
    // Descending order is G1, G3, G5 and so on; skipping one and taking two gives G3 and G5.
    EXPECT_EQ(Names(suggest(-1, 0, true, true, 1, 2)), (std::vector<std::string>{"G3", "G5"}));
    // With both flags off, full guilds and those not searching drop out, which removes G1 and G3.
    EXPECT_EQ(Names(suggest(-1, 0, false, false, 0, 10)),
              (std::vector<std::string>{"G5", "G7", "G9", "G11"}));
    EXPECT_EQ(outsider.Call("guild", "getGuildSuggestions",
                            json::array({"", "EN", 2, 0, true, true, 0, 5}))["error"]["code"],
              -32602);
}

} // namespace
} // namespace mirelon::localserver
