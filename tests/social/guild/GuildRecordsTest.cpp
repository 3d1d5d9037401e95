/*
 * Checks how JSON replies of the server turn into guild, friend and park simulation records. Each
 * test passes text through the fixture's converter and compares the record's values with what was
 * sent. The earlier tests use sound or sparse replies, where absent keys must give defaults. The
 * last one runs a table of damaged replies, catching the log of each, to show that a bad value is
 * dropped with a warning while its neighbours survive.
 */
#include "social/guild/GuildRecords.h"

#include "park/simulation/ParkSimulationResponse.h"
#include "platform/json/Reader.h"
#include "server/transport/IJsonConverter.h"
#include "server/transport/StandardJsonConverter.h"
#include "social/friends/FriendRecords.h"
#include "support/LogCapture.h"

#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::social {
namespace {

class GuildRecordsTest : public ::testing::Test {
protected:
    // Uses EXPECT because the ASSERT macros work only in functions returning void. After an empty
    // result the test is marked failed but goes on with a default T, so T has to be
    // default-constructible.
    template <class T> T Read(const std::string& text) {
        auto value = converter.DeserializeObject<T>(text);
        EXPECT_TRUE(value.has_value());
        return value ? std::move(*value) : T{};
    }
    server::StandardJsonConverter converter;
};

TEST_F(GuildRecordsTest, RolesTravelByMemberNameInAnyLetterCaseOfTheKey) {
    struct Case {
        const char* json;
        GuildMemberRole role;
        const char* icon;
    };
    // The first three rows vary the case of the key while the role name keeps its exact spelling.
    // The last has no key at all and must read as Member, icon included.
    const Case cases[] = {
        {R"({"Role": "Lead"})", GuildMemberRole::Lead, "guild_members_president"},
        {R"({"role": "CoLead"})", GuildMemberRole::CoLead, "guild_members_minister"},
        {R"({"ROLE": "Member"})", GuildMemberRole::Member, "guild_members_member"},
        {R"({})", GuildMemberRole::Member, "guild_members_member"},
    };
    for (const Case& c : cases) {
        const auto member = Read<VOGuildMember>(c.json);
        EXPECT_EQ(member.Role(), c.role) << c.json;
        EXPECT_EQ(GuildMemberRoleExtensions::GetIconName(member.Role()), c.icon) << c.json;
    }
    // The way back: the role is written as its name, not as a number, under the capitalised key
    // Role.
    VOGuildMember coLead;
    coLead.Role(GuildMemberRole::CoLead);
    EXPECT_EQ(nlohmann::json::parse(converter.SerializeObject(coLead))["Role"], "CoLead");
    // 7 matches no known role, and the lookup has to answer with the plain member's frame instead
    // of failing.
    EXPECT_EQ(GuildMemberRoleExtensions::GetBackgroundImageName(static_cast<GuildMemberRole>(7)),
              "guild_members_frame_member");
    // A role the client does not know is a reading error, not a silent member.
    EXPECT_ANY_THROW(converter.DeserializeObject<VOGuildMember>(R"({"Role": "Captain"})"));
    // A number is refused just like an unknown name. The throw applies to a member read on its
    // own; inside a guild's list a bad role only removes that item, as the table of damaged
    // replies shows.
    EXPECT_ANY_THROW(converter.DeserializeObject<VOGuildMember>(R"({"Role": 2})"));
}

TEST_F(GuildRecordsTest, AGuildKeepsItsMembersInServerOrderAndMissingKeysStayEmpty) {
    // The ids come as m3, m1, m2 on purpose: any sorting by id or name would move Cleo from the
    // front and fail the checks below.
    const auto guild = Read<VOGuild>(R"({"_id": "g1", "name": "Rangers", "max_members": 20,
        "guild_members": [
            {"_id": "m3", "user_id": "u3", "user_name": "Cleo", "Role": "Member", "current_level": 1},
            {"_id": "m1", "user_id": "u1", "user_name": "Ana", "Role": "Lead", "created": 1767000000},
            {"_id": "m2", "user_id": "u2", "user_name": "Bo", "Role": "CoLead", "current_xp": 40}]})");
    const auto members = guild.Members();
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[0]->Username(), "Cleo");
    EXPECT_EQ(members[1]->Username(), "Ana");
    EXPECT_EQ(members[2]->Username(), "Bo");
    EXPECT_EQ(members[1]->Created()->ToLong(), 1767000000);
    // A missing time stays an empty optional, so it can be told from a time of zero. Missing text,
    // numbers and flags below have no such state and read as empty, 0 and false.
    EXPECT_FALSE(members[0]->Created().has_value());
    EXPECT_EQ(members[2]->XP(), 40);
    EXPECT_EQ(guild.Description(), "");
    EXPECT_EQ(guild.CurrentLevel(), 0);
    EXPECT_FALSE(guild.Searching());
    EXPECT_TRUE(guild.UnlockedStickers().empty());
}

TEST_F(GuildRecordsTest, AnswersWithUndeclaredKeysAreMatchedWithoutCase) {
    const auto invite =
        Read<GuildInviteResult>(R"({"result": "guild_max_members", "ID": "i1", "from_guild": true})");
    // The text in the reply and the enumerator differ: guild_max_members becomes
    // INVALID_GUILD_MAX_MEMBERS, so renaming either side needs the mapping between them kept in
    // step.
    EXPECT_EQ(invite.Result, GuildInviteResultState::INVALID_GUILD_MAX_MEMBERS);
    EXPECT_EQ(invite.Id, "i1");
    // Filled from the key from_guild, whose name differs from the field's by more than letter
    // case.
    EXPECT_TRUE(invite.SentByGuild);
    const auto role = Read<ChangeMemberRoleResponse>(R"({"role": "CoLead", "member_id": "m2"})");
    EXPECT_EQ(role.Role, GuildMemberRole::CoLead);
    EXPECT_EQ(role.MemberId, "m2");
    const auto info = Read<GuildInfoResult>(R"({"_id": "g2", "name": "Other", "lead_name": "Zed",
        "description": "hi", "current_members": 4})");
    EXPECT_EQ(info.LeadName, "Zed");
    EXPECT_EQ(info.CurrentMembers, 4);
}

TEST_F(GuildRecordsTest, TheSimulationReplyWithoutGuildNewsHoldsNone) {
    const auto without = Read<park::ParkSimulationResponse>(R"({"max_visitors": 3})");
    EXPECT_FALSE(without.GetGuildNewsResponse().has_value());
    // The simulation reply only carries the guild news along. It takes the second Read below to
    // turn that value into a GetGuildNewsResponse, and the ASSERT guards the dereference it needs.
    const auto with = Read<park::ParkSimulationResponse>(
        R"({"guild_news": {"current_guild_id": "g1", "last_member_update": 1767000200}})");
    ASSERT_TRUE(with.GetGuildNewsResponse().has_value());
    GetGuildNewsResponse news;
    platform::json::Read(*with.GetGuildNewsResponse(), news);
    EXPECT_EQ(news.current_guild_id, "g1");
    EXPECT_EQ(news.last_member_update->ToLong(), 1767000200);
    // The reply names a member update but no invite update, and the absent one must stay empty
    // rather than copy the other or become zero.
    EXPECT_FALSE(news.last_invite_update.has_value());
}

// One bad value of a guild, friend or simulation reply costs that value (its default) or that list
// item, with one warning naming it; everything else of the reply reads as it would.
TEST_F(GuildRecordsTest, ABadValueInAReplyFallsBackAloneWithAWarningNamingIt) {
    // Three sound members, placed after the field under test, so a reader that gave up at the bad
    // value would lose them and fail the size checks.
    const std::string members =
        R"("guild_members": [{"_id": "m1", "user_id": "u1", "user_name": "Ana", "Role": "Lead"},
                             {"_id": "m2", "user_id": "u2", "user_name": "Bo", "Role": "Member"},
                             {"_id": "m3", "user_id": "u3", "user_name": "Cy", "Role": "Member"}])";
    // The field is added behind name and max_members, so a case may repeat one of these keys. The
    // later value wins: with max_members 20 and then -21, the reader sees -21, refuses it and
    // leaves 0, not 20.
    const auto guild = [&](const std::string& field) {
        return R"({"_id": "g1", "name": "Rangers", "max_members": 20, )" + field + ", " + members + "}";
    };
    struct Case {
        const char* name;
        std::function<void()> read; // reads and checks what came of the record
        // One fragment for each warning expected. The length of this list is also the exact number
        // of warnings allowed.
        std::vector<std::string> warnings;
    };
    // The lambdas capture the locals above by reference, which holds because they run in the loop
    // at the end of this same test.
    const std::vector<Case> cases = {
        {"negative member limit",
         [&] {
             const auto g = Read<VOGuild>(guild(R"("max_members": -21)"));
             EXPECT_EQ(g.MaxMembers(), 0);
             EXPECT_EQ(g.GuildMembers().size(), 3u);
             EXPECT_EQ(g.Name(), "Rangers");
         },
         {"field max_members refused: a number below 0; it keeps its default"}},
        {"a level beyond its range and a name that is a list",
         [&] {
             // The level is 2 to the power 64, one more than the largest unsigned 64-bit integer.
             // Two bad fields in one reply must give two separate warnings.
             const auto g = Read<VOGuild>(guild(R"("current_level": 18446744073709551616, "name": ["R"])"));
             EXPECT_EQ(g.CurrentLevel(), 0);
             EXPECT_EQ(g.Name(), "");
             EXPECT_EQ(g.GuildMembers().size(), 3u);
         },
         {"field current_level refused", "field name refused"}},
        {"an experience that is text",
         [&] { EXPECT_EQ(Read<VOGuild>(guild(R"("current_xp": "lots")")).CurrentXp(), 0); },
         {"field current_xp refused"}},
        {"one member with an unknown role",
         [&] {
             // m1 has a role that cannot be read and is dropped as a whole, with a single warning
             // for field and item. m2 has no role and stays, since a missing key is not an error.
             const auto g = Read<VOGuild>(R"({"_id": "g1", "guild_members": [
                 {"_id": "m1", "user_id": "u1", "Role": "Emperor"}, {"_id": "m2", "user_id": "u2"}]})");
             ASSERT_EQ(g.GuildMembers().size(), 1u);
             EXPECT_EQ(g.GuildMembers()[0].Id(), "m2");
         },
         {"field guild_members[0].Role refused: expected Member, CoLead or Lead; the item guild_members[0] "
          "is "
          "left out"}},
        {"a member's level below zero",
         [&] {
             // Unlike a bad role, a bad level costs only itself: the member stays in the list with
             // level 0 and its name intact.
             const auto g = Read<VOGuild>(R"({"_id": "g1", "guild_members": [
                 {"_id": "m1", "user_id": "u1", "current_level": -4, "user_name": "Ana"}]})");
             ASSERT_EQ(g.GuildMembers().size(), 1u);
             EXPECT_EQ(g.GuildMembers()[0].Level(), 0);
             EXPECT_EQ(g.GuildMembers()[0].Username(), "Ana");
         },
         {"field guild_members[0].current_level refused"}},
        {"a member listed twice",
         [&] {
             // Duplicates are found by _id, as the two user ids differ. The first entry wins and
             // the second is dropped.
             const auto g = Read<VOGuild>(R"({"_id": "g1", "guild_members": [
                 {"_id": "m1", "user_id": "u1", "user_name": "Ana"}, {"_id": "m1", "user_id": "u9"}]})");
             ASSERT_EQ(g.GuildMembers().size(), 1u);
             EXPECT_EQ(g.GuildMembers()[0].Username(), "Ana");
         },
         {"field guild_members lists m1 twice"}},
        {"members that are no list",
         [&] {
             // An object stands where a list belongs, so the whole field is refused and the guild
             // is left without members but with its name.
             const auto g = Read<VOGuild>(R"({"_id": "g1", "name": "Rangers", "guild_members": {}})");
             EXPECT_TRUE(g.GuildMembers().empty());
             EXPECT_EQ(g.Name(), "Rangers");
         },
         {"field guild_members refused"}},
        {"a search row's member count below zero",
         [&] {
             const auto row = Read<GuildSuggestionResult>(
                 R"({"_id": "g2", "name": "Other", "current_members": -3, "max_members": 10})");
             EXPECT_EQ(row.CurrentMembers, 0);
             EXPECT_EQ(row.MaxMembers, 10);
         },
         {"field current_members refused"}},
        {"one unreadable friend of the list",
         [&] {
             // The relation of f1 costs the whole item, while the bad login and level of f2 only
             // fall back to defaults. Warnings count positions in the reply, so f2 is data[1]
             // there although it ends up at index 0 of the result.
             const auto list = Read<GetFriendsResponse>(R"({"data": [
                 {"_id": "f1", "login": "Ana", "relation": "close"},
                 {"_id": "f2", "login": {"x": 1}, "current_level": -2, "zoo_level": 3}]})");
             ASSERT_TRUE(list.Friends.has_value());
             ASSERT_EQ(list.Friends->size(), 1u);
             EXPECT_EQ(list.Friends->at(0).Id, "f2");
             EXPECT_EQ(list.Friends->at(0).Login, "");
             EXPECT_EQ(list.Friends->at(0).CurrentLevel, 0);
             EXPECT_EQ(list.Friends->at(0).ParkLevel, 3);
         },
         {"the item data[0] is left out", "field data[1].login refused",
          "field data[1].current_level refused"}},
        {"a simulation reply's pending payments that are no list",
         [&] {
             // An optional list that is refused stays without a value instead of becoming an empty
             // list, and the two keys after it are still read.
             const auto reply = Read<park::ParkSimulationResponse>(
                 R"({"pending_payments": {"p": 1}, "max_visitors": 7, "day_changed": true})");
             EXPECT_FALSE(reply.PendingPayments().has_value());
             EXPECT_EQ(reply.MaxVisitors(), 7);
             EXPECT_TRUE(reply.DayChanged());
         },
         {"field pending_payments refused"}},
        {"a simulation reply's visitor count below zero and a calendar that is text",
         [&] {
             // Shows both fallbacks side by side: the plain number becomes 0 and the optional
             // calendar stays empty, while the events next to them keep their one item.
             const auto reply = Read<park::ParkSimulationResponse>(
                 R"({"max_visitors": -1, "calendar": "today", "events": [{"a": 1}]})");
             EXPECT_EQ(reply.MaxVisitors(), 0);
             EXPECT_FALSE(reply.Calendar().has_value());
             ASSERT_TRUE(reply.Events().has_value());
             EXPECT_EQ(reply.Events()->size(), 1u);
         },
         {"field max_visitors refused", "field calendar refused"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Created anew for every case, so warnings of an earlier row do not count towards this
        // one.
        testing::LogCapture log;
        c.read();
        // Comparing the count catches surplus warnings, which the search for fragments below would
        // not notice.
        EXPECT_EQ(log.Count(platform::LogType::Warning), c.warnings.size()) << log.Text();
        for (const std::string& warning : c.warnings) {
            EXPECT_TRUE(log.Contains(warning)) << warning << "\n" << log.Text();
        }
    }
}

} // namespace
} // namespace mirelon::social
