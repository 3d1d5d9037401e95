/*
 * Checks the popup for changing a member's role or removing him, the rank bar, and the popup for a
 * rise in rank. The role rig walks the real path: it loads three members, selects Bo in the member
 * window, presses the role button, and hands the recorded popup data to a popup built from the
 * template. An ordinary role change is sent from the popup itself, which then waits for the
 * answer. Handing over the lead and removing a member close the popup first and send only after a
 * second confirmation.
 */
#include "social/guild/members/GuildMemberPopups.h"

#include "../GuildViewRig.h"
#include "features/products/ProductViews.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Selectables.h"
#include "server/seams/IProductManager.h"
#include "server/transport/StandardJsonConverter.h"
#include "social/guild/GuildMemberManager.h"
#include "ui/popups/PopupManager.h"

#include <gtest/gtest.h>

namespace mirelon::social {
namespace {

using nlohmann::json;
using testing::GuildViewRig;

constexpr const char* BoId = "5f00000000000000000000c3";

// The player in the given role with the lead and Bo, a member; the role popup opened on Bo.
struct RolePopupRig : GuildViewRig {
    ChangeGuildMemberRoleNotification* popup = nullptr;

    // Takes "Lead" or "CoLead". The other leading member gets the role the player doesn't have, so
    // the guild has exactly one lead either way. Failures throw because gtest's ASSERT macros
    // return from the function and can't be used in a constructor.
    explicit RolePopupRig(const std::string& ownRole) {
        const json members =
            json::array({Member("5f00000000000000000000c2", "5f00000000000000000000b2", "Lead",
                                ownRole == "Lead" ? "CoLead" : "Lead", 100),
                         Member("5f00000000000000000000c1", testing::OwnUserId, "Me", ownRole, 200),
                         Member(BoId, "5f00000000000000000000b3", "Bo", "Member", 300)});
        StartInGuild(Guild(members, 5));
        remote.Reply("getGuildTemplates", json::object());
        GuildMemberWindow& window = Open<GuildMemberWindow>("GuildMemberWindow");
        Advance(0.5f);
        remote.Reply("getGuildMemberData", members);
        Advance(0.1f);
        // Slot 2 must be Bo. The tests confirm it indirectly, as their requests carry BoId.
        window.SlotSelected(window.Slots()[2]);
        window.OnRoleClicked();
        if (popups.empty() || popups.back().type != "ChangeGuildMemberRoleNotification") {
            throw std::logic_error("the role button asked for no role popup");
        }
        platform::SceneObject* made =
            graph.Instantiate("Prefabs/UI/Notifications/ChangeGuildMemberRoleNotification", &root);
        if (made == nullptr) {
            throw std::logic_error("no role popup template");
        }
        popup = made->GetComponent<ChangeGuildMemberRoleNotification>();
        // The data has to be set before Open, since the popup shows the chosen member and role as
        // it opens.
        popup->SetData(popups.back().data);
        popup->Open();
    }
    std::size_t RoleRequests() const { return Count("changeMemberRole"); }
};

TEST(GuildRolePopupTest, OpensOnTheSelectedMemberWithItsRoleChosen) {
    RolePopupRig rig("Lead");
    EXPECT_EQ(rig.popups.back().data->Title, "header_manage_member");
    EXPECT_TRUE(rig.popup->_roleMember->IsOn());
    EXPECT_FALSE(rig.popup->_roleCoLead->IsOn());
    EXPECT_TRUE(rig.popup->_roleLead->Interactable()) << "a lead may hand over the lead";
}

TEST(GuildRolePopupTest, SavingTheSameRoleClosesWithoutARequest) {
    RolePopupRig rig("Lead");
    // Bo is a Member and that toggle is still on, so there is nothing to change and the popup just
    // closes.
    rig.popup->OnSaveRole();
    EXPECT_EQ(rig.RoleRequests(), 0u);
    EXPECT_FALSE(rig.popup->IsOpen());
}

TEST(GuildRolePopupTest, ANewRoleIsAskedForAndTheAnswerClosesThePopup) {
    RolePopupRig rig("CoLead");
    rig.popup->_roleCoLead->SetIsOn(true);
    rig.popup->OnSaveRole();
    ASSERT_EQ(rig.RoleRequests(), 1u);
    EXPECT_EQ(rig.remote.Params("changeMemberRole").back(), json::array({BoId, "CoLead"}));
    // While the request is under way the popup stays open with its content hidden, which keeps a
    // second save out of reach until the reply closes it.
    EXPECT_TRUE(rig.popup->Waiting());
    EXPECT_FALSE(rig.popup->_contentRoot->ActiveSelf());

    rig.remote.Reply("changeMemberRole", {{"Role", "CoLead"}, {"member_id", BoId}});
    EXPECT_FALSE(rig.popup->Waiting());
    EXPECT_FALSE(rig.popup->IsOpen());
}

TEST(GuildRolePopupTest, HandingOverTheLeadClosesThePopupForTheConfirmation) {
    RolePopupRig rig("Lead");
    rig.popup->_roleLead->SetIsOn(true);
    // Unlike other role changes this one neither sends nor waits: the popup closes and the
    // confirmation takes over. The request goes out on its first button.
    rig.popup->OnSaveRole();
    EXPECT_FALSE(rig.popup->IsOpen());
    EXPECT_FALSE(rig.popup->Waiting());
    EXPECT_EQ(rig.popups.back().data->Title, "popup_change_guild_lead_confirmation_title");
    EXPECT_EQ(rig.RoleRequests(), 0u) << "not before the confirmation";
    rig.Press(0);
    EXPECT_EQ(rig.remote.Params("changeMemberRole").back(), json::array({BoId, "Lead"}));
}

TEST(GuildRolePopupTest, ACoLeadCannotMakeAnyoneLead) {
    RolePopupRig rig("CoLead");
    EXPECT_FALSE(rig.popup->_roleLead->Interactable());
    // Even a lead toggle switched on some other way does not hand over the lead.
    rig.popup->_roleLead->SetIsOn(true);
    // Turned off without notifying, so no toggle handler runs and changes the state set up here.
    // With the lead toggle ignored for a co-lead, the role left over is Member.
    rig.popup->_roleCoLead->SetIsOnWithoutNotify(false);
    rig.popup->OnSaveRole();
    EXPECT_EQ(rig.RoleRequests(), 0u) << "Member is Bo's role already";
    EXPECT_TRUE(rig.popups.back().type == "ChangeGuildMemberRoleNotification") << "no lead confirmation";
}

TEST(GuildRolePopupTest, RemovingAMemberClosesThePopupAndAsksForConfirmation) {
    RolePopupRig rig("Lead");
    rig.popup->OnDeleteMember();
    EXPECT_FALSE(rig.popup->IsOpen());
    EXPECT_EQ(rig.popups.back().data->Title, "popup_delete_guild_member_confirmation_title");
    // The confirmation's first button sends the request, whose single parameter is the member id.
    rig.Press(0);
    EXPECT_EQ(rig.remote.Params("deleteMember").back(), json::array({BoId}));
}

// --- rank bar ------------------------------------------------------------------------------

template <class T> T Read(const json& record) {
    return server::StandardJsonConverter().DeserializeObject<T>(record.dump()).value();
}

// A member at level 2 with 120 points, where level 3 needs 300, gives a bar at 120 of 300. A null
// next template means there is no higher rank; the maximum then equals the current value, so the
// bar is full whatever the points are.
TEST(GuildRankBarTest, FillsTowardTheNextRankAndIsFullAtTheTop) {
    const auto member = Read<VOGuildMember>({{"_id", BoId}, {"current_level", 2}, {"current_xp", 120}});
    const auto next = Read<VOGuildMemberLevelTemplate>({{"level", 3}, {"needed_xp", 300}});

    const GuildRankBarState toNext = RankBarState(member, &next);
    EXPECT_EQ(toNext.Current, 120.0f);
    EXPECT_EQ(toNext.Max, 300.0f);
    EXPECT_EQ(toNext.Text, "tt_guild_member_window_rank_2_text");

    const GuildRankBarState top = RankBarState(member, nullptr);
    EXPECT_EQ(top.Max, top.Current) << "a full bar";
    EXPECT_EQ(top.Text, "tt_guild_member_window_max_level_text");
}

// --- rank-up popup -------------------------------------------------------------------------

TEST(GuildRankUpTest, ARankUnlocksTheGuildProductsOfExactlyThatLevel) {
    const std::uint32_t guild = server::ProductFlags::shop_guild;
    // Each product covers one condition. The first has another flag beside the guild one and still
    // counts, the second is a guild product of a lower level, the third has the right level
    // without the guild flag, and the fourth matches plainly. The result keeps the catalogue's
    // order.
    mirelon::testing::FakeProduct atThree("5f00000000000000000000e1", 3, 0, guild | 1),
        atTwo("5f00000000000000000000e2", 2, 0, guild), parkAtThree("5f00000000000000000000e3", 3, 0, 1),
        guildAlsoAtThree("5f00000000000000000000e4", 3, 0, guild);
    const std::vector<server::IProduct*> catalogue{&atThree, &atTwo, &parkAtThree, &guildAlsoAtThree};

    EXPECT_EQ(ProductsUnlockedAtRank(catalogue, 3),
              (std::vector<const server::IProduct*>{&atThree, &guildAlsoAtThree}));
    // The level must match exactly; otherwise the products of levels 2 and 3 would be listed again
    // at 4.
    EXPECT_TRUE(ProductsUnlockedAtRank(catalogue, 4).empty()) << "a rank without guild products";
}

TEST(GuildRankUpTest, ThePopupShowsTheNewRank) {
    GuildViewRig rig;
    features::RegisterProductViews(rig.graph.Components());
    platform::SceneObject* made =
        rig.graph.Instantiate("Prefabs/UI/Notifications/GuildMemberLevelUpNotification", &rig.root);
    ASSERT_NE(made, nullptr);
    auto* popup = made->GetComponent<GuildMemberLevelUpNotification>();
    ASSERT_NE(popup, nullptr);
    // The 3 is the new rank, and both the title key and the icon name are built from it.
    auto data = std::make_shared<GuildMemberLevelUpNotificationData>(3);
    popup->SetData(data);
    popup->Open();
    EXPECT_EQ(popup->_levelText->Text(), "window_guild_member_detail_rank_3_title");
    EXPECT_EQ(popup->_rankIcon->Sprite(), "icon_member_rank_3");
    EXPECT_TRUE(popup->Items().empty());
}

TEST(GuildRankUpTest, ARiseInRankOpensThePopupAboveTheOthers) {
    GuildViewRig rig;
    features::RegisterProductViews(rig.graph.Components());
    // The manager has to exist before the rank rises, as it is what opens the popup checked at the
    // end.
    auto& popups = rig.graph.CreateObject("PopupCanvas").AddComponent<ui::PopupManager>();
    json me = GuildViewRig::Member("5f00000000000000000000c1", testing::OwnUserId, "Me", "Member", 1);
    me["current_level"] = 1;
    rig.StartInGuild(GuildViewRig::Guild(json::array({me})));
    // The first load set rank 1 as the starting point, and the guild holds its own copy of the
    // record, so this change reaches it only through the refreshed list. Going from 1 to 2 between
    // two loads is what counts as a rise.
    me["current_level"] = 2;
    rig.manager->GetMemberManager().RefreshMemberList();
    rig.remote.Reply("getGuildMemberData", json::array({me}));
    rig.Advance(0.1f);
    ASSERT_EQ(rig.popups.back().type, "GuildMemberLevelUpNotification");
    // The error priority is what places this popup above the others.
    EXPECT_EQ(rig.popups.back().data->Priority, kernel::PopupPriority::PRIORITY_ERROR);
    EXPECT_TRUE(popups.CheckIfPopupOfTypeIsOpen("GuildMemberLevelUpNotification"));
}

} // namespace
} // namespace mirelon::social
