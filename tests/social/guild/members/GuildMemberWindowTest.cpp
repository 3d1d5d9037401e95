#include "../GuildViewRig.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Selectables.h"

#include <gtest/gtest.h>

namespace mirelon::social {
namespace {

using nlohmann::json;
using testing::GuildViewRig;

struct MemberRig : GuildViewRig {
    GuildMemberWindow* window = nullptr;
    std::vector<std::string> windows;
    kernel::MessageSubscriptionToken navigations = bus.Subscribe<kernel::Navigate>(
        [this](const kernel::Navigate& m) { windows.push_back(m.WindowType); });

    explicit MemberRig(const std::string& ownRole) {
        const json members = json::array(
            {Member("5f00000000000000000000c2", "5f00000000000000000000b2", "Lead",
                    ownRole == "Lead" ? "CoLead" : "Lead", 100),
             Member("5f00000000000000000000c1", testing::OwnUserId, "Me", ownRole, 200),
             Member("5f00000000000000000000c3", "5f00000000000000000000b3", "Bo", "Member", 300)});
        StartInGuild(Guild(members, 5));
        remote.Reply("getGuildTemplates", json::object()); // the donation manager starts with its templates
        window = &Open<GuildMemberWindow>("GuildMemberWindow");
        Advance(0.5f); // the late initialisation asks for the members and the ranking
        remote.Reply("getGuildMemberData", members);
        Advance(0.1f);
    }
};

TEST(GuildMemberWindowTest, PlacesSelectionAndButtonsFollowTheRole) {
    MemberRig rig("CoLead");
    ASSERT_EQ(rig.window->Slots().size(), 6u);
    ASSERT_NE(rig.window->Selected(), nullptr);
    EXPECT_EQ(rig.window->Selected()->Username(), "Lead") << "the earliest joined is selected";
    EXPECT_FALSE(rig.window->DetailShown()) << "but not shown";

    // The lead seen by a co-lead: visit, no role button.
    rig.window->SlotSelected(rig.window->Slots()[0]);
    EXPECT_TRUE(rig.window->DetailShown());
    EXPECT_TRUE(rig.window->_visitButton->Owner().ActiveSelf());
    EXPECT_FALSE(rig.window->_roleButton->Owner().ActiveSelf());
    // Oneself as a co-lead: only leaving.
    rig.window->SlotSelected(rig.window->Slots()[1]);
    EXPECT_FALSE(rig.window->_visitButton->Owner().ActiveSelf());
    EXPECT_TRUE(rig.window->_leaveButton->Owner().ActiveSelf());

    // A free place opens the invites window for a co-lead; the locked place offers the ranking.
    rig.window->SlotSelected(rig.window->Slots()[3]);
    EXPECT_EQ(rig.windows.back(), "GuildInvitesWindow");
    rig.window->SlotSelected(rig.window->Slots()[5]);
    EXPECT_EQ(rig.popups.back().data->Title, "guild_member_slot_locked_title");
    rig.Press(0);
    EXPECT_EQ(rig.windows.back(), "GuildDonationRankingWindow");
}

TEST(GuildMemberWindowTest, AMemberTappingAFreePlaceIsToldItsRoleIsTooLow) {
    MemberRig rig("Member");
    rig.window->SlotSelected(rig.window->Slots()[4]);
    EXPECT_EQ(rig.popups.back().data->Title, "guild_member_slot_insufficient_role_title");
    EXPECT_TRUE(rig.windows.empty() || rig.windows.back() != "GuildInvitesWindow");
}

TEST(GuildMemberWindowTest, TheDonationRankingMergesEachMembersEntries) {
    MemberRig rig("Lead");
    rig.constants.numbers["default_to_premium_factor"] = 10;
    rig.remote.Reply(
        "getGuildDonationRanking",
        json::array({{{"member_id", "5f00000000000000000000c3"},
                      {"Name", "Bo"},
                      {"Currency", "Default"},
                      {"Amount", 50}},
                     {{"member_id", "gone"}, {"Name", "Former"}, {"Currency", "Default"}, {"Amount", 70}},
                     {{"member_id", "5f00000000000000000000c3"},
                      {"Name", "Bo"},
                      {"Currency", "Premium"},
                      {"Amount", 3}}}));
    rig.Advance(0.1f);
    ASSERT_EQ(rig.window->Ranking().size(), 2u);
    EXPECT_EQ(rig.window->Ranking()[0].Name, "Bo");
    EXPECT_EQ(rig.window->Ranking()[0].Amount, 80);
    EXPECT_EQ(rig.window->Ranking()[1].Name, "Former");
    EXPECT_FALSE(rig.window->_waitForServerRanking->ActiveSelf());
}

} // namespace
} // namespace mirelon::social
