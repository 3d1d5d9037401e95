/*
 * Drives the guild member window in a scene with a faked server and checks what a player would
 * see: places, detail buttons, popups, the donation ranking and the pager. The rig starts a guild,
 * opens the window and answers its first requests, so each test begins with the members loaded and
 * the ranking request still open. Tests then tap places or reply to that request, advance the time
 * and read the views. Popups and navigations are recorded by the rig and read back from the end of
 * their lists.
 */
#include "../GuildViewRig.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Selectables.h"
#include "social/guild/donations/GuildDonationViews.h"
#include "ui/lists/ListConfig.h"
#include "ui/swipe/SwipeListPagers.h"

#include <gtest/gtest.h>

namespace mirelon::social {
namespace {

using nlohmann::json;
using testing::GuildViewRig;

// The handler captures this, so a rig must stay where it was built. The list of windows is
// declared before the subscription that fills it, and therefore exists first and is destroyed
// last.
struct MemberRig : GuildViewRig {
    GuildMemberWindow* window = nullptr;
    std::vector<std::string> windows;
    kernel::MessageSubscriptionToken navigations = bus.Subscribe<kernel::Navigate>(
        [this](const kernel::Navigate& m) { windows.push_back(m.WindowType); });

    explicit MemberRig(const std::string& ownRole, std::int32_t places = 5) {
        // The roles are arranged so that the guild has one lead: when the own role is Lead, the
        // other member becomes co-lead. The joining times 100, 200 and 300 put Lead in slot 0, Me
        // in slot 1 and Bo in slot 2. With five places, slots 3 and 4 are free and slot 5 is
        // locked.
        const json members = json::array(
            {Member("5f00000000000000000000c2", "5f00000000000000000000b2", "Lead",
                    ownRole == "Lead" ? "CoLead" : "Lead", 100),
             Member("5f00000000000000000000c1", testing::OwnUserId, "Me", ownRole, 200),
             Member("5f00000000000000000000c3", "5f00000000000000000000b3", "Bo", "Member", 300)});
        StartInGuild(Guild(members, places));
        remote.Reply("getGuildTemplates", json::object()); // the donation manager starts with its templates
        window = &Open<GuildMemberWindow>("GuildMemberWindow");
        Advance(0.5f); // the late initialisation asks for the members and the ranking
        // The order matters: the window has to be open and past its late start before there is a
        // member request to answer.
        remote.Reply("getGuildMemberData", members);
        Advance(0.1f);
    }
};

TEST(GuildMemberWindowTest, PlacesSelectionAndButtonsFollowTheRole) {
    MemberRig rig("CoLead");
    ASSERT_EQ(rig.window->Slots().size(), 6u);
    // Stops the test here if nothing is selected, since the next check dereferences the pointer.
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
    // The locked place takes two steps: the tap raises a popup, and the ranking window is expected
    // after its button has been pressed.
    EXPECT_EQ(rig.popups.back().data->Title, "guild_member_slot_locked_title");
    rig.Press(0);
    EXPECT_EQ(rig.windows.back(), "GuildDonationRankingWindow");
}

TEST(GuildMemberWindowTest, AMemberTappingAFreePlaceIsToldItsRoleIsTooLow) {
    MemberRig rig("Member");
    rig.window->SlotSelected(rig.window->Slots()[4]);
    EXPECT_EQ(rig.popups.back().data->Title, "guild_member_slot_insufficient_role_title");
    // The list may well be empty here, and back() must not be called on an empty vector, so that
    // is tested first.
    EXPECT_TRUE(rig.windows.empty() || rig.windows.back() != "GuildInvitesWindow");
}

TEST(GuildMemberWindowTest, TheDonationRankingMergesEachMembersEntries) {
    MemberRig rig("Lead");
    // The factor is set before the reply so that it is in place when the entries are merged: 50 +
    // 3 * 10 = 80. This puts Bo ahead of Former with 70; without the premium part the order would
    // be the other way round.
    rig.constants.numbers["default_to_premium_factor"] = 10;
    // Answers the ranking request that the window sent while the rig was being built.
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

// A full guild's ranking lists every donor, in a scroll view, and a later answer replaces the lines.
TEST(GuildMemberWindowTest, TheDonationRankingListsEveryDonor) {
    MemberRig rig("Member");
    ASSERT_NE(rig.window->_donationRankingConfig, nullptr);
    platform::LayoutGroup* rows = rig.window->_donationRankingConfig->LayoutGroup;
    ASSERT_NE(rows, nullptr);
    json entries = json::array();
    // The amounts rise from 10 to 29 in the order of sending, so showing the largest first
    // requires a real reordering. None of these ids belongs to a member, so the names come from
    // the entries.
    for (int i = 0; i < 20; ++i) {
        entries.push_back({{"member_id", "former" + std::to_string(i)},
                           {"Name", "Donor" + std::to_string(i)},
                           {"Currency", "Default"},
                           {"Amount", 10 + i}});
    }
    // Reads the line views from the scene on each call, so the same helper serves before and after
    // the second answer.
    const auto lines = [&] {
        std::vector<std::string> shown;
        for (const GuildDonationEntryViewModel* line :
             rows->Owner().GetComponentsInChildren<GuildDonationEntryViewModel>()) {
            shown.push_back(line->_nameText->Text() + " " + line->_amountText->Text());
        }
        return shown;
    };
    rig.remote.Reply("getGuildDonationRanking", entries);
    rig.Advance(0.1f);
    const std::vector<std::string> full = lines();
    ASSERT_EQ(full.size(), 20u);
    EXPECT_EQ(full.front(), "Donor19 29") << "the largest first";
    EXPECT_EQ(full.back(), "Donor0 10");
    EXPECT_NE(rows->Owner().GetComponentInParent<platform::ScrollRect>(), nullptr)
        << "more lines than the box holds scroll";

    // Refreshing sends the new request that the next reply answers.
    rig.manager->GetDonationManager().RefreshRanking();
    rig.remote.Reply("getGuildDonationRanking", json::array({entries[3], entries[5]}));
    rig.Advance(0.1f);
    // Comparing the whole list also proves that none of the twenty earlier lines is left over.
    // Entries 3 and 5 carry 10 + 3 and 10 + 5, and are sorted again.
    EXPECT_EQ(lines(), (std::vector<std::string>{"Donor5 15", "Donor3 13"}));
}

// Twenty places fill two pages of twelve: the pager under the slots turns them, as a swipe does.
TEST(GuildMemberWindowTest, ThePagerShowsWithTheSlotsAndTurnsTheirPages) {
    MemberRig rig("Member", 20);
    ui::SwipeListPager* pager = rig.window->_swipelistPager;
    ASSERT_NE(pager, nullptr);
    ASSERT_NE(pager->PageLabel, nullptr);
    EXPECT_TRUE(pager->Owner().ActiveInHierarchy());
    EXPECT_EQ(pager->PageLabel->Text(), "1/2");
    // The pager does not wrap round: the left button is off on the first page and the right one on
    // the last.
    EXPECT_FALSE(pager->_leftButton->Interactable());
    EXPECT_TRUE(pager->_rightButton->Interactable());

    platform::PointerEventData tap;
    pager->_rightButton->OnPointerClick(tap);
    // Gives the page turn a full second to finish before label and buttons are read.
    rig.Advance(1.0f);
    EXPECT_EQ(pager->PageLabel->Text(), "2/2");
    // The index counts from zero while the label counts from one, so index 1 goes with "2/2".
    EXPECT_EQ(pager->DataProvider()->CurrentPageIndex(), 1);
    EXPECT_TRUE(pager->_leftButton->Interactable());
    EXPECT_FALSE(pager->_rightButton->Interactable());

    pager->_leftButton->OnPointerClick(tap);
    rig.Advance(1.0f);
    EXPECT_EQ(pager->PageLabel->Text(), "1/2");
}

} // namespace
} // namespace mirelon::social
