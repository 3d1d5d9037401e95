#include "localserver/RpcDispatcher.h"
#include "localserver/RpcSession.h"
#include "localserver/ServerState.h"
#include "localserver/handlers/GameHandlers.h"
#include "localserver/handlers/SimulationHandlers.h"

#include <cstdint>
#include <deque>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::localserver {
namespace {

using nlohmann::json;

// Players of the guild fixture by role, and one outside every guild.
constexpr const char* LeadId = "5f1a2b3c4d5e6f7a8b9c0d1e";
constexpr const char* CoLeadId = "5f1a2b3c4d5e6f7a8b9c0f01";
constexpr const char* MemberId = "5f1a2b3c4d5e6f7a8b9c0f02";
constexpr const char* OutsiderId = "5f1a2b3c4d5e6f7a8b9c0f03";
constexpr const char* GuildId = "5f1a2b3c4d5e6f7a8b9c1a01";
constexpr std::int64_t LastUpdate = 1800000000;

// One session per player, each logged in to an account whose record carries the player's id.
class GuildHandlersTest : public ::testing::Test {
protected:
    GuildHandlersTest() {
        RegisterGameHandlers(rpc);
        RegisterSimulationHandlers(rpc, [] { return LastUpdate + 60; });
        rpc.WithState([](ServerState& s) {
            s.documents["complete_park"] = {{"last_sim_update", LastUpdate}, {"last_sim_tick", -2}};
            for (const char* id : {LeadId, CoLeadId, MemberId, OutsiderId}) {
                s.documents["accounts"][id] = {{"record", {{"_id", id}}}};
            }
        });
    }

    RpcSession& As(const char* userId) {
        sessions.emplace_back(rpc);
        EXPECT_EQ(sessions.back().LogIn(userId)["result"]["Auth"], 1);
        return sessions.back();
    }
    json Guild() {
        json guild;
        rpc.WithState([&](ServerState& s) { guild = s.documents["guilds"][GuildId]; });
        return guild;
    }
    json Simulate(RpcSession& session) {
        const json entry = {{"command_name", "updateParkSimulation"},
                            {"absent_seconds", 60},
                            {"visitors", 0},
                            {"client_time", LastUpdate + 60},
                            {"time_diff", 0.0},
                            {"new_sim_update", LastUpdate + 60},
                            {"total_waste_to_distribute", 0},
                            {"spawned_waste", 0},
                            {"total_watered_plants", 0}};
        return session.Run(entry);
    }

    RpcDispatcher rpc{ServerState::FromFixtures(MIRELON_LOCALSERVER_FIXTURES)};
    std::deque<RpcSession> sessions;
};

TEST_F(GuildHandlersTest, AMemberGetsTheGuildAndItsNewsAnOutsiderNeither) {
    RpcSession& member = As(MemberId);
    const json guild = member.Call("guild", "getGuild", json::array())["result"];
    EXPECT_EQ(guild["_id"], GuildId);
    EXPECT_EQ(guild["guild_members"].size(), 3u);
    EXPECT_FALSE(guild.contains("news")) << "the stamps travel in the simulation reply only";
    const json news = Simulate(member)["data"]["guild_news"];
    EXPECT_EQ(news["current_guild_id"], GuildId);
    EXPECT_EQ(news["last_member_update"], 1767000200);

    RpcSession& outsider = As(OutsiderId);
    EXPECT_TRUE(outsider.Call("guild", "getGuild", json::array())["result"].is_null());
    const json reply = Simulate(outsider);
    EXPECT_EQ(reply["success"], true);
    EXPECT_FALSE(reply["data"].contains("guild_news"));
}

TEST_F(GuildHandlersTest, TheTemplatesComeFromTheirFixture) {
    const json templates = As(OutsiderId).Call("guild", "getGuildTemplates", json::array())["result"];
    EXPECT_EQ(templates["level_templates"].size(), 4u);
    EXPECT_EQ(templates["member_level_templates"][1]["needed_xp"], 100);
}

// Only the lead writes the description; every refusal leaves the guild as it was.
TEST_F(GuildHandlersTest, TheDescriptionIsTheLeadsToChange) {
    struct Case {
        const char* who;
        std::string description;
        const char* language;
        const char* answer;
    };
    const Case cases[] = {
        {OutsiderId, "ours", "DE", "no_member"},
        {MemberId, "ours", "DE", "insufficient_permissions"},
        {CoLeadId, "ours", "DE", "insufficient_permissions"},
        {LeadId, std::string(151, 'x'), "DE", "failed"},
        {LeadId, "ours", "german", "failed"},
    };
    const json before = Guild();
    for (const Case& c : cases) {
        const json params = json::array({c.description, c.language});
        EXPECT_EQ(As(c.who).Call("guild", "setDescriptionAndLanguage", params)["result"], c.answer) << c.who;
    }
    EXPECT_EQ(Guild(), before);

    const std::string longest(150, 'y');
    EXPECT_EQ(As(LeadId).Call("guild", "setDescriptionAndLanguage", json::array({longest, "DE"}))["result"],
              "success");
    EXPECT_EQ(Guild()["description"], longest);
    EXPECT_EQ(Guild()["language_code"], "DE");
}

TEST_F(GuildHandlersTest, MalformedParametersAreRefused) {
    RpcSession& lead = As(LeadId);
    EXPECT_EQ(lead.Call("guild", "setDescriptionAndLanguage", json::array({"only one"}))["error"]["code"],
              -32602);
    EXPECT_EQ(lead.Call("guild", "setDescriptionAndLanguage", json::array({5, "DE"}))["error"]["code"],
              -32602);
    EXPECT_EQ(lead.Call("guild", "getGuild", json::array({"extra"}))["error"]["code"], -32602);
}

} // namespace
} // namespace mirelon::localserver
