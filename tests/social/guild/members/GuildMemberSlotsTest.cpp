/*
 * Feeds the free functions behind the guild member list with small hand-made inputs and compares
 * their results: the row of places, the outcome of a tap, the buttons beside a member, and the
 * donation ranking. The first test goes through the JSON converter, so the server's field names
 * are covered along with the layout of the places. The other tests build members or entries
 * directly and need no rig, since role, member count and name lookup are all passed in as
 * arguments.
 */
#include "social/guild/members/GuildMemberSlots.h"

#include "server/transport/StandardJsonConverter.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace mirelon::social {
namespace {

VOGuildMember Member(const std::string& id, GuildMemberRole role) {
    VOGuildMember member;
    member.Id(kernel::MongoId(id));
    member.Role(role);
    member.Username(id);
    return member;
}

TEST(GuildMemberSlotsTest, FivePlacesThreeMembersGiveThreeTakenTwoFreeOneLocked) {
    // The name is appended to a shared prefix so that the three ids differ.
    auto member = [](const char* name, std::int64_t created) {
        return nlohmann::json{{"_id", std::string("5f00000000000000000000c1-") + name},
                              {"user_name", name},
                              {"Role", "Member"},
                              {"created", created}};
    };
    // The members are listed out of joining order (300, 100, 200), so the expected First, Second,
    // Late can only come from sorting by the created time.
    const nlohmann::json record = {
        {"max_members", 5},
        {"guild_members", {member("Late", 300), member("First", 100), member("Second", 200)}}};
    server::StandardJsonConverter converter;
    auto read = converter.DeserializeObject<VOGuild>(record.dump());
    ASSERT_TRUE(read);
    const VOGuild& guild = *read;
    const auto slots = BuildMemberSlots(guild);
    // Five places and three members give 3 taken and 5 - 3 = 2 free places; one locked place after
    // them makes six.
    ASSERT_EQ(slots.size(), 6u);
    EXPECT_EQ(slots[0].Member->Username(), "First");
    EXPECT_EQ(slots[1].Member->Username(), "Second");
    EXPECT_EQ(slots[2].Member->Username(), "Late");
    EXPECT_TRUE(slots[3].Member == nullptr && !slots[3].Locked);
    EXPECT_TRUE(slots[4].Member == nullptr && !slots[4].Locked);
    EXPECT_TRUE(slots[5].Member == nullptr && slots[5].Locked);
}

TEST(GuildMemberSlotsTest, TapsOnPlacesByRole) {
    VOGuildMember someone = Member("5f00000000000000000000c1", GuildMemberRole::Member);
    // A taken place points at its member instead of holding it, so someone has to outlive taken.
    // With a null member, the flag alone tells a free place from a locked one.
    const GuildMemberSlotData taken{&someone, false}, free{nullptr, false}, locked{nullptr, true};
    EXPECT_EQ(TapOutcome(taken, GuildMemberRole::Member), GuildSlotTap::SelectMember);
    EXPECT_EQ(TapOutcome(free, GuildMemberRole::Member), GuildSlotTap::InsufficientRole);
    EXPECT_EQ(TapOutcome(free, GuildMemberRole::CoLead), GuildSlotTap::OpenInvites);
    EXPECT_EQ(TapOutcome(free, GuildMemberRole::Lead), GuildSlotTap::OpenInvites);
    // Even the lead gets Locked here: the role matters for free places, not for locked ones.
    EXPECT_EQ(TapOutcome(locked, GuildMemberRole::Lead), GuildSlotTap::Locked);
}

TEST(GuildMemberSlotsTest, DetailButtonsByRole) {
    const VOGuildMember lead = Member("5f00000000000000000000c1", GuildMemberRole::Lead);
    const VOGuildMember coLead = Member("5f00000000000000000000c2", GuildMemberRole::CoLead);
    const VOGuildMember member = Member("5f00000000000000000000c3", GuildMemberRole::Member);
    struct Case {
        const char* what;
        // The members are held by reference, so the three objects above must stay alive as long as
        // the cases.
        const VOGuildMember& detail;
        const VOGuildMember& own;
        std::size_t members;
        bool visit, role, leave;
    };
    // Visit needs somebody else's details. Role needs an own role above the one shown. Leave needs
    // one's own details, and a lead gets it only as the last member, so a lead among three sees no
    // button at all.
    const std::vector<Case> cases = {
        {"member sees himself", member, member, 3, false, false, true},
        {"lead sees himself with others", lead, lead, 3, false, false, false},
        {"lead alone", lead, lead, 1, false, false, true},
        {"co-lead sees the lead", lead, coLead, 3, true, false, false},
        {"co-lead sees a member", member, coLead, 3, true, true, false},
        {"member sees the co-lead", coLead, member, 3, true, false, false},
        {"lead sees the co-lead", coLead, lead, 3, true, true, false},
    };
    for (const Case& c : cases) {
        const GuildMemberButtons buttons = MemberButtons(c.detail, c.own, c.members);
        EXPECT_EQ(buttons.Visit, c.visit) << c.what;
        EXPECT_EQ(buttons.Role, c.role) << c.what;
        EXPECT_EQ(buttons.Leave, c.leave) << c.what;
    }
    EXPECT_EQ(ChosenRole(true, false), GuildMemberRole::Lead);
    EXPECT_EQ(ChosenRole(false, true), GuildMemberRole::CoLead);
    EXPECT_EQ(ChosenRole(false, false), GuildMemberRole::Member);
}

TEST(GuildMemberSlotsTest, DonationEntriesMergePerMemberWithPremiumAtTheFactor) {
    auto entry = [](const char* id, const char* name, const char* currency, int amount) {
        GuildDonationRankingEntry e;
        e.MemberId = id;
        e.Name = name;
        e.Currency = currency;
        e.Amount = amount;
        return e;
    };
    // The entries of m1 are summed although another donor stands between them. The sum of 117
    // sorts it last, even though m1 appears first in the input.
    const auto merged = MergeDonationRanking(
        {entry("m1", "Old name", "Default", 100), entry("gone", "Former", "Default", 300),
         entry("m1", "Old name", "Premium", 7), entry("m2", "B", "Default", 300)},
        2.5f, [](const std::string& id) -> std::optional<std::string> {
            // A name found here replaces the one in the entry, so "Old name" becomes "Ana". For
            // "gone" nothing is found, and the entry's own "Former" stays.
            return id == "m1"   ? std::optional<std::string>("Ana")
                   : id == "m2" ? std::optional<std::string>("Bo")
                                : std::nullopt;
        });
    ASSERT_EQ(merged.size(), 3u);
    // 300 and 300 keep their first-appearance order.
    EXPECT_EQ(merged[0].Name, "Former");
    EXPECT_EQ(merged[0].Amount, 300);
    EXPECT_EQ(merged[1].Name, "Bo");
    EXPECT_EQ(merged[2].Name, "Ana");
    EXPECT_EQ(merged[2].Amount, 117); // 100 + trunc(7 * 2.5)
}

} // namespace
} // namespace mirelon::social
