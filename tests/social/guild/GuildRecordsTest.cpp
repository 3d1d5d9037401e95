#include "social/guild/GuildRecords.h"

#include "park/simulation/ParkSimulationResponse.h"
#include "platform/json/Reader.h"
#include "server/transport/IJsonConverter.h"
#include "server/transport/StandardJsonConverter.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::social {
namespace {

class GuildRecordsTest : public ::testing::Test {
protected:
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
    VOGuildMember coLead;
    coLead.Role(GuildMemberRole::CoLead);
    EXPECT_EQ(nlohmann::json::parse(converter.SerializeObject(coLead))["Role"], "CoLead");
    EXPECT_EQ(GuildMemberRoleExtensions::GetBackgroundImageName(static_cast<GuildMemberRole>(7)),
              "guild_members_frame_member");
    // A role the client does not know is a reading error, not a silent member.
    EXPECT_ANY_THROW(converter.DeserializeObject<VOGuildMember>(R"({"Role": "Captain"})"));
    EXPECT_ANY_THROW(converter.DeserializeObject<VOGuildMember>(R"({"Role": 2})"));
}

TEST_F(GuildRecordsTest, AGuildKeepsItsMembersInServerOrderAndMissingKeysStayEmpty) {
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
    EXPECT_EQ(invite.Result, GuildInviteResultState::INVALID_GUILD_MAX_MEMBERS);
    EXPECT_EQ(invite.Id, "i1");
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
    const auto with = Read<park::ParkSimulationResponse>(
        R"({"guild_news": {"current_guild_id": "g1", "last_member_update": 1767000200}})");
    ASSERT_TRUE(with.GetGuildNewsResponse().has_value());
    GetGuildNewsResponse news;
    platform::json::Read(*with.GetGuildNewsResponse(), news);
    EXPECT_EQ(news.current_guild_id, "g1");
    EXPECT_EQ(news.last_member_update->ToLong(), 1767000200);
    EXPECT_FALSE(news.last_invite_update.has_value());
}

} // namespace
} // namespace mirelon::social
