/*
 * Drives the guild calls end to end: a dispatcher loaded from fixtures answers sessions that are
 * logged in as a lead, a co-lead, a plain member or an outsider. Plain queries go through Call and
 * paid or simulated commands through Run, while WithState reaches around both to prepare or
 * inspect the stored documents. Sessions of one test share that single state, so steps build on
 * each other and their order matters. Refusals are checked together with what they must leave
 * untouched, such as balances, members and the guild document.
 */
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
// Serves as the stored time of the last simulation and as the base of the fixed clock, which
// stands 60 seconds later. Simulate reports exactly those 60 seconds, so the three have to be
// changed together.
constexpr std::int64_t LastUpdate = 1800000000;

// One session per player, each logged in to an account whose record carries the player's id.
class GuildHandlersTest : public ::testing::Test {
protected:
    // The handlers are registered before any session exists, and the clock is a constant, so
    // simulation results don't depend on when the test runs.
    GuildHandlersTest() {
        RegisterGameHandlers(rpc);
        RegisterSimulationHandlers(rpc, [] { return LastUpdate + 60; });
        rpc.WithState([](ServerState& s) {
            s.documents["complete_park"] = {{"last_sim_update", LastUpdate}, {"last_sim_tick", -2}};
            for (const char* id : {LeadId, CoLeadId, MemberId, OutsiderId}) {
                // Replaces the whole account document, so the record starts with nothing but its
                // id. A test that needs money has to add a balance afterwards.
                s.documents["accounts"][id] = {{"record", {{"_id", id}}}};
            }
        });
    }

    // Opens a new session on every call, even for a player who already has one. The login is
    // checked with EXPECT because the ASSERT macros return without a value and don't compile in a
    // function that returns a reference.
    RpcSession& As(const char* userId) {
        sessions.emplace_back(rpc);
        EXPECT_EQ(sessions.back().LogIn(userId)["result"]["Auth"], 1);
        return sessions.back();
    }
    // Returns a copy taken inside WithState, so a result kept from earlier doesn't follow later
    // changes and can be compared with a fresh one.
    json Guild() {
        json guild;
        rpc.WithState([&](ServerState& s) { guild = s.documents["guilds"][GuildId]; });
        return guild;
    }
    json Simulate(RpcSession& session) {
        // The times have to agree with each other and with the fixture: new_sim_update minus the
        // stored last_sim_update is 60, the same as absent_seconds, and client_time equals the
        // fixed clock.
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

    // Declared before the sessions because they are constructed from it; members are destroyed in
    // reverse order, so the sessions also go first.
    RpcDispatcher rpc{ServerState::FromFixtures(MIRELON_LOCALSERVER_FIXTURES)};
    // A deque keeps references to its elements valid when emplace_back adds more. Tests hold on to
    // the result of As while logging in others, which a vector could break by reallocating.
    std::deque<RpcSession> sessions;
};

TEST_F(GuildHandlersTest, AMemberGetsTheGuildAndItsNewsAnOutsiderNeither) {
    RpcSession& member = As(MemberId);
    const json guild = member.Call("guild", "getGuild", json::array())["result"];
    EXPECT_EQ(guild["_id"], GuildId);
    EXPECT_EQ(guild["guild_members"].size(), 3u);
    // Asks with contains, since operator[] on a const json must not be used with a key that is
    // absent.
    EXPECT_FALSE(guild.contains("news")) << "the stamps travel in the simulation reply only";
    const json news = Simulate(member)["data"]["guild_news"];
    EXPECT_EQ(news["current_guild_id"], GuildId);
    EXPECT_EQ(news["last_member_update"], 1767000200);

    RpcSession& outsider = As(OutsiderId);
    // Having no guild is an ordinary answer with a null result here, and the simulation below
    // still succeeds, just without the guild_news block.
    EXPECT_TRUE(outsider.Call("guild", "getGuild", json::array())["result"].is_null());
    const json reply = Simulate(outsider);
    EXPECT_EQ(reply["success"], true);
    EXPECT_FALSE(reply["data"].contains("guild_news"));
}

TEST_F(GuildHandlersTest, TheTemplatesComeFromTheirFixture) {
    // Asked as the outsider, which shows that the templates can be read without belonging to a
    // guild.
    const json templates = As(OutsiderId).Call("guild", "getGuildTemplates", json::array())["result"];
    EXPECT_EQ(templates["level_templates"].size(), 4u);
    EXPECT_EQ(templates["member_level_templates"][1]["needed_xp"], 100);
}

// Only the lead writes the description; every refusal leaves the guild as it was.
TEST_F(GuildHandlersTest, TheDescriptionIsTheLeadsToChange) {
    // One refused call: the caller, the two parameters and the result string expected in answer.
    struct Case {
        const char* who;
        std::string description;
        const char* language;
        const char* answer;
    };
    // The first three rows keep valid parameters and vary the caller; the last two keep the lead
    // and spoil one parameter each. 151 characters is one more than the longest description
    // accepted below.
    const Case cases[] = {
        {OutsiderId, "ours", "DE", "no_member"},
        {MemberId, "ours", "DE", "insufficient_permissions"},
        {CoLeadId, "ours", "DE", "insufficient_permissions"},
        {LeadId, std::string(151, 'x'), "DE", "failed"},
        {LeadId, "ours", "german", "failed"},
    };
    // Taken before the loop and compared after it, so a partial write by any of the refused calls,
    // for instance the language without the description, would show up.
    const json before = Guild();
    for (const Case& c : cases) {
        const json params = json::array({c.description, c.language});
        EXPECT_EQ(As(c.who).Call("guild", "setDescriptionAndLanguage", params)["result"], c.answer) << c.who;
    }
    EXPECT_EQ(Guild(), before);

    // The upper bound itself is allowed: 150 characters pass where 151 failed.
    const std::string longest(150, 'y');
    EXPECT_EQ(As(LeadId).Call("guild", "setDescriptionAndLanguage", json::array({longest, "DE"}))["result"],
              "success");
    EXPECT_EQ(Guild()["description"], longest);
    EXPECT_EQ(Guild()["language_code"], "DE");
}

// Founding and renaming are paid in premium at their buy options' prices; every refusal names its
// reason and changes nothing.
TEST_F(GuildHandlersTest, FoundingAndRenamingArePaidOnceAndRefusedWithAReason) {
    // The amounts are chosen to leave a remainder: 60 pays for one founding at 50, and 30 pays for
    // one renaming at 20, so each ends at 10 and a second charge would be noticed.
    rpc.WithState([](ServerState& s) {
        s.documents["accounts"][OutsiderId]["record"]["balance"] = {{"balance_premium", 60}};
        s.documents["accounts"][LeadId]["record"]["balance"] = {{"balance_premium", 30}};
    });
    struct Case {
        const char* who;
        const char* name;
        const char* language;
        int paid;
        const char* reason;
    };
    // Each row breaks one rule. The lead has 30 premium for a price of 50, yet in_guild is the
    // reason expected, so membership is decided before the balance. The name of two umlaut-like
    // letters takes four bytes in UTF-8 but is still too short, so the length is counted in
    // characters. Paying 49 fails although the outsider could afford 50.
    const Case refusals[] = {
        {LeadId, "Second Guild", "EN", 50, "in_guild"},
        {OutsiderId, "ab", "EN", 50, "name_too_short"},
        {OutsiderId, "\u00c4\u00df", "EN", 50, "name_too_short"},
        {OutsiderId, "Raptor Rangers", "EN", 50, "name_taken"},
        {OutsiderId, "Wanderers", "english", 50, "invalid_language"},
        {OutsiderId, "Wanderers", "EN", 49, "price_mismatch"},
    };
    // Balances aren't read in the loop. Had a refusal charged the outsider, the founding that
    // follows could not end with 10 premium left.
    for (const Case& c : refusals) {
        const json result = As(c.who).Run({{"command_name", "createGuild"},
                                           {"price_payed", c.paid},
                                           {"guild_name", c.name},
                                           {"language_code", c.language},
                                           {"currency", "premium"}});
        EXPECT_EQ(result["success"], false) << c.reason;
        EXPECT_EQ(result["data"]["reason"], c.reason);
    }
    // This session is kept for the rest of the test, so the same login sees the guild it has just
    // founded and later tries to rename it.
    RpcSession& outsider = As(OutsiderId);
    const json founded = outsider.Run({{"command_name", "createGuild"},
                                       {"price_payed", 50},
                                       {"guild_name", "Wanderers"},
                                       {"language_code", "DE"},
                                       {"currency", "premium"}});
    // ASSERT stops here, because the checks below read ids that only a successful founding
    // supplies.
    ASSERT_EQ(founded["success"], true);
    const json guild = outsider.Call("guild", "getGuild", json::array())["result"];
    EXPECT_EQ(guild["_id"], founded["data"]["guild_id"]);
    // The founder is the first entry of the new guild, and the reply names that entry by its
    // member id, which is separate from the account id.
    EXPECT_EQ(guild["guild_members"][0]["_id"], founded["data"]["member_id"]);
    EXPECT_EQ(guild["guild_members"][0]["Role"], "Lead");
    EXPECT_EQ(guild["max_members"], 10);

    const json rename = {
        {"command_name", "setGuildName"}, {"price_payed", 20}, {"guild_name", "Raptor Riders"}};
    // The same command is run by three callers and meets three outcomes: a plain member fails on
    // the role, the outsider on money and the lead succeeds.
    EXPECT_EQ(As(MemberId).Run(rename)["data"]["reason"], "insufficient_permissions");
    // The outsider leads the new guild by now, so the role check passes and the balance decides:
    // 10 is less than 20.
    EXPECT_EQ(outsider.Run(rename)["data"]["reason"], "insufficient_balance") << "10 premium left";
    EXPECT_EQ(As(LeadId).Run(rename)["success"], true);
    EXPECT_EQ(Guild()["name"], "Raptor Riders");
    // 60 - 50 = 10 for the outsider and 30 - 20 = 10 for the lead, so the outsider's refused
    // renaming cost nothing.
    rpc.WithState([](ServerState& s) {
        EXPECT_EQ(s.documents["accounts"][OutsiderId]["record"]["balance"]["balance_premium"], 10);
        EXPECT_EQ(s.documents["accounts"][LeadId]["record"]["balance"]["balance_premium"], 10);
    });
}

// Who may change whom: the answer's error code -32000 is a refusal.
TEST_F(GuildHandlersTest, RolesAndRemovalsFollowTheCallersRole) {
    // Ids of the entries in the guild's member list. Role changes and removals take these, while
    // sessions log in with account ids; the two must not be mixed up.
    constexpr const char* LeadMember = "5f1a2b3c4d5e6f7a8b9c1b01";
    constexpr const char* CoLeadMember = "5f1a2b3c4d5e6f7a8b9c1b02";
    constexpr const char* PlainMember = "5f1a2b3c4d5e6f7a8b9c1b03";
    struct Case {
        const char* who;
        const char* method;
        json params;
        bool allowed;
    };
    // The allowed row has to stay last, because it turns the plain member into a co-lead and the
    // rows above count on the original roles. They show that a co-lead can neither touch the lead
    // nor give the lead away, and that the lead can't remove itself.
    const Case cases[] = {
        {MemberId, "changeMemberRole", json::array({CoLeadMember, "Member"}), false},
        {CoLeadId, "changeMemberRole", json::array({LeadMember, "Member"}), false},
        {CoLeadId, "changeMemberRole", json::array({PlainMember, "Lead"}), false},
        {CoLeadId, "changeMemberRole", json::array({CoLeadMember, "Lead"}), false},
        {OutsiderId, "changeMemberRole", json::array({PlainMember, "CoLead"}), false},
        {MemberId, "deleteMember", json::array({CoLeadMember}), false},
        {CoLeadId, "deleteMember", json::array({LeadMember}), false},
        {LeadId, "deleteMember", json::array({LeadMember}), false},
        {CoLeadId, "changeMemberRole", json::array({PlainMember, "CoLead"}), true},
    };
    for (const Case& c : cases) {
        const json reply = As(c.who).Call("guild", c.method, c.params);
        // A reply carries either a result or an error, so the presence of a result tells whether
        // the call was allowed.
        EXPECT_EQ(reply.contains("result"), c.allowed) << c.who << " " << c.method << " " << c.params.dump();
        if (!c.allowed) {
            EXPECT_EQ(reply["error"]["code"], -32000);
        }
    }
    // Handing over the lead makes the former lead a co-lead.
    const json handover = As(LeadId).Call("guild", "changeMemberRole", json::array({PlainMember, "Lead"}));
    // The extra parentheses are needed: braces don't protect commas from the preprocessor, which
    // would split the object into several macro arguments.
    EXPECT_EQ(handover["result"], (json{{"Role", "Lead"}, {"member_id", PlainMember}}));
    // Entry 0 is the former lead and entry 2 the new one; a role change leaves the order of the
    // list alone.
    json members = Guild()["guild_members"];
    EXPECT_EQ(members[0]["Role"], "CoLead");
    EXPECT_EQ(members[2]["Role"], "Lead");
    // A co-lead leaves; the new lead removes the last co-lead.
    EXPECT_EQ(As(CoLeadId).Call("guild", "deleteMember", json::array({CoLeadMember}))["result"],
              CoLeadMember);
    // Works only after the handover: MemberId now leads, and the former lead is a co-lead who can
    // be removed. Three members less two removals leave one.
    EXPECT_EQ(As(MemberId).Call("guild", "deleteMember", json::array({LeadMember}))["result"], LeadMember);
    EXPECT_EQ(Guild()["guild_members"].size(), 1u);
}

// Follows one application from sending to acceptance. Refused attempts to accept it must leave it
// open, since the same id is used again until it succeeds.
TEST_F(GuildHandlersTest, AnApplicationIsAcceptedByTheGuildAndAFullGuildRefusesIt) {
    RpcSession& outsider = As(OutsiderId);
    const json applied = outsider.Call("guild", "createInvite", json::array({GuildId, "take me"}))["result"];
    ASSERT_EQ(applied["Result"], "success");
    EXPECT_EQ(outsider.Call("guild", "createInvite", json::array({GuildId, "again"}))["result"]["Result"],
              "already_applied");
    EXPECT_EQ(outsider.Call("guild", "createInvite",
                            json::array({"5f1a2b3c4d5e6f7a8b9c9999", ""}))["result"]["Result"],
              "guild_not_found");
    EXPECT_EQ(As(MemberId).Call("guild", "getInvitesForGuild", json::array({true}))["error"]["code"], -32000);
    // A co-lead may read the applications, unlike the plain member above. The flag asks for
    // details; without it the applicant's name is fetched separately by invite id.
    const json seen = As(CoLeadId).Call("guild", "getInvitesForGuild", json::array({false}))["result"];
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(seen[0].contains("username")) << "details only when asked";
    const json detailed = As(CoLeadId).Call("guild", "getDataForGuildInvites",
                                            json::array({json::array({applied["Id"]})}))["result"];
    EXPECT_EQ(detailed[0]["username"], "Wanderer");
    EXPECT_EQ(
        As(MemberId).Call("guild", "acceptInvite", json::array({GuildId, applied["Id"]}))["result"]["Result"],
        "insufficient_permissions");

    // The guild has three members, so a limit of 3 makes it full without adding anyone, and
    // raising it to 4 opens exactly one place.
    rpc.WithState([](ServerState& s) { s.documents["guilds"][GuildId]["max_members"] = 3; });
    EXPECT_EQ(
        As(LeadId).Call("guild", "acceptInvite", json::array({GuildId, applied["Id"]}))["result"]["Result"],
        "guild_max_members");
    rpc.WithState([](ServerState& s) { s.documents["guilds"][GuildId]["max_members"] = 4; });
    EXPECT_EQ(
        As(LeadId).Call("guild", "acceptInvite", json::array({GuildId, applied["Id"]}))["result"]["Result"],
        "success");
    // The applicant's old session sees the new guild at once, with no second login, and the
    // accepted application is gone from the applicant's own list.
    EXPECT_EQ(outsider.Call("guild", "getGuild", json::array())["result"]["_id"], GuildId);
    EXPECT_TRUE(outsider.Call("guild", "getInvitesForApplicant", json::array({true}))["result"].empty());
}

TEST_F(GuildHandlersTest, AtMostTheAllowedNumberOfApplicationsAndInvitationsByTheSupportId) {
    // Three empty guilds give the outsider enough places to apply to, as a second application to
    // the same guild would be refused for a different reason.
    rpc.WithState([](ServerState& s) {
        for (const char* id :
             {"5f1a2b3c4d5e6f7a8b9c2a01", "5f1a2b3c4d5e6f7a8b9c2a02", "5f1a2b3c4d5e6f7a8b9c2a03"}) {
            s.documents["guilds"][id] = {
                {"_id", id}, {"name", id}, {"max_members", 5}, {"guild_members", json::array()}};
        }
    });
    RpcSession& outsider = As(OutsiderId);
    for (const char* id :
         {"5f1a2b3c4d5e6f7a8b9c2a01", "5f1a2b3c4d5e6f7a8b9c2a02", "5f1a2b3c4d5e6f7a8b9c2a03"}) {
        EXPECT_EQ(outsider.Call("guild", "createInvite", json::array({id, ""}))["result"]["Result"],
                  "success");
    }
    // Three open applications are the limit, so the fourth is refused although this guild has none
    // from the player.
    EXPECT_EQ(outsider.Call("guild", "createInvite", json::array({GuildId, ""}))["result"]["Result"],
              "max_guild_invites");
    // Invitations from a guild do not count against the applications.
    const json invited =
        As(LeadId).Call("guild", "createInviteFromGuild", json::array({"SUP-2003"}))["result"];
    EXPECT_EQ(invited["Result"], "success");
    // This support id belongs to a player who already has a guild, so no invitation is made.
    EXPECT_EQ(
        As(LeadId).Call("guild", "createInviteFromGuild", json::array({"SUP-2002"}))["result"]["Result"],
        "in_guild");
    // Accepted by the invited player rather than by the guild, and possible while the three
    // applications are still open. The guild grows from three members to four.
    EXPECT_EQ(
        outsider.Call("guild", "acceptInviteSentByGuild", json::array({invited["Id"]}))["result"]["Result"],
        "success");
    EXPECT_EQ(Guild()["guild_members"].size(), 4u);
}

TEST_F(GuildHandlersTest, ProjectsAreStartedByTheLeadsFilledByMembersAndRanked) {
    // The member's 2000 is more than any payment tried below, so none of the refusals can be
    // blamed on the balance.
    rpc.WithState([](ServerState& s) {
        s.documents["accounts"][MemberId]["record"]["balance"] = {{"balance_default", 2000}};
    });
    EXPECT_EQ(As(MemberId).Call("guild", "startDonation",
                                json::array({"donation_fountain_1", GuildId}))["result"]["Result"],
              "insufficient_permissions");
    EXPECT_EQ(As(OutsiderId)
                  .Call("guild", "startDonation",
                        json::array({"donation_fountain_1", GuildId}))["result"]["Result"],
              "no_member");
    EXPECT_EQ(As(LeadId).Call("guild", "startDonation",
                              json::array({"donation_statue_1", GuildId}))["result"]["Result"],
              "failed")
        << "the guild is below the template's level";
    const json started =
        As(CoLeadId).Call("guild", "startDonation", json::array({"donation_fountain_1", GuildId}))["result"];
    ASSERT_EQ(started["Result"], "success");
    // A template that is already running can't be started again, not even by the lead when a
    // co-lead started it.
    EXPECT_EQ(As(LeadId).Call("guild", "startDonation",
                              json::array({"donation_fountain_1", GuildId}))["result"]["Result"],
              "already_started");
    const std::string id = started["donation_id"];

    RpcSession& member = As(MemberId);
    // The member id is passed separately from the session so that a mismatch between the two can
    // be tried.
    const auto donate = [&](int paid, const char* memberId) {
        return member.Run({{"command_name", "donate"},
                           {"member_id", memberId},
                           {"donation_id", id},
                           {"donation_donated", 0},
                           {"price_payed", paid}});
    };
    EXPECT_EQ(donate(300, "5f1a2b3c4d5e6f7a8b9c1b01")["data"]["reason"], "no_member")
        << "another member's id";
    // The member could pay 1001 out of 2000, so it is the price of the project that limits the
    // donation.
    EXPECT_EQ(donate(1001, "5f1a2b3c4d5e6f7a8b9c1b03")["data"]["reason"], "exceeds_price");
    EXPECT_EQ(donate(300, "5f1a2b3c4d5e6f7a8b9c1b03")["success"], true);
    EXPECT_EQ(As(LeadId).Call("guild", "redeemDonation", json::array({id, GuildId}))["result"]["Result"],
              "failed")
        << "not full yet";

    // One row with 300 shows that the two refused donations were not counted and that members who
    // gave nothing are not listed.
    const json overall = member.Call("guild", "getGuildDonationRanking", json::array({GuildId}))["result"];
    ASSERT_EQ(overall.size(), 1u);
    EXPECT_EQ(overall[0], (json{{"member_id", "5f1a2b3c4d5e6f7a8b9c1b03"},
                                {"Name", "Fern"},
                                {"Currency", "default"},
                                {"Amount", 300}}));
    // With a single project running, its own ranking has to equal the overall one.
    const json one =
        member.Call("guild", "getGuildDonationRankingForDonation", json::array({GuildId, id}))["result"];
    EXPECT_EQ(one["Entries"], overall);
    EXPECT_EQ(member.Call("guild", "refreshDonations", json::array({GuildId}))["result"][0]["donated"], 300);
    // 2000 - 300 = 1700: only the accepted donation was charged.
    rpc.WithState([](ServerState& s) {
        EXPECT_EQ(s.documents["accounts"][MemberId]["record"]["balance"]["balance_default"], 1700);
    });
}

// Called as the lead so that permissions can't be the cause. Too few parameters, a wrong type and
// too many all give -32602, the JSON-RPC code for invalid params, as opposed to the -32000 of a
// refusal.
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
