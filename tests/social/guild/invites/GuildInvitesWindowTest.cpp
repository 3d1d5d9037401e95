/*
 * Checks the window in which a guild's leadership handles applications and sent invites, and the
 * marker that announces new ones. The rig opens the window as lead with one entry of each kind,
 * and the tests act through the row view models or the window. Accepting or removing an entry
 * takes two steps, a pressed button and then the closing of the confirmation, so tests of those
 * actions need both Press and PopupClosed. Switching applications on or off needs the press alone.
 */
#include "../GuildViewRig.h"
#include "park/simulation/ParkSimulationResponse.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Controls.h"
#include "server/seams/SwitchToOtherUserParkMessage.h"
#include "social/guild/GuildMessages.h"

#include <gtest/gtest.h>

namespace mirelon::social {
namespace {

using nlohmann::json;
using testing::GuildViewRig;

json Invite(const std::string& id, const std::string& user, const std::string& name, bool fromGuild) {
    return {{"invite",
             {{"_id", id},
              {"guild_id", "5f00000000000000000000a1"},
              {"user_id", user},
              {"created", 1767100000},
              {"from_guild", fromGuild},
              {"message", "hi"}}},
            {"username", name},
            {"level", 4},
            {"zoo_level", 2}};
}

struct InvitesRig : GuildViewRig {
    GuildInvitesWindow* window = nullptr;
    InvitesRig() {
        StartInGuild(OwnGuild("Lead"));
        window = &Open<GuildInvitesWindow>("GuildInvitesWindow");
        // The sent invite comes first in the reply on purpose. The window puts applications first,
        // so Row(0) is Seedling and Row(1) is Sent, the reverse of this list.
        remote.Reply(
            "getInvitesForGuild",
            json::array({Invite("5f00000000000000000000e1", "5f00000000000000000000f1", "Sent", true),
                         Invite("5f00000000000000000000e2", "5f00000000000000000000f2", "Seedling", false)}));
        Advance(0.1f);
    }
    // Throws on a missing slot or component, so a test fails with the row's index instead of
    // dereferencing null. Indexes follow the displayed order, not that of the reply.
    GuildInviteViewModel& Row(std::size_t index) {
        platform::SceneObject* slot = window->Owner().FindChild("List/Page1/Slot" + std::to_string(index));
        auto* row = slot != nullptr ? slot->GetComponent<GuildInviteViewModel>() : nullptr;
        if (row == nullptr) {
            throw std::logic_error("no row " + std::to_string(index));
        }
        return *row;
    }
};

TEST(GuildInvitesWindowTest, ApplicationsComeFirstAndActionsWaitForTheConfirmationToClose) {
    InvitesRig rig;
    ASSERT_EQ(rig.window->Rows().size(), 2u);
    EXPECT_EQ(*rig.window->Rows()[0].Username, "Seedling");
    EXPECT_FALSE(rig.window->Waiting());

    GuildInviteViewModel& application = rig.Row(0);
    ASSERT_TRUE(application.Invite());
    application.AcceptInvite();
    ASSERT_FALSE(rig.popups.empty());
    EXPECT_EQ(rig.popups.back().data->Title, "guild_invite_accept_confirmation_title");
    rig.Press(0); // yes
    EXPECT_EQ(rig.Count("acceptInvite"), 0u) << "nothing is sent while the confirmation is still open";
    // Another popup closing must not release the action; PopupClosed without a name stands for the
    // confirmation itself.
    rig.PopupClosed("GuildInfoNotification");
    EXPECT_EQ(rig.Count("acceptInvite"), 0u);
    rig.PopupClosed();
    ASSERT_EQ(rig.Count("acceptInvite"), 1u);
    EXPECT_EQ(rig.remote.Params("acceptInvite")[0][1], "5f00000000000000000000e2");
    // The request has no reply yet, so the window is still waiting.
    EXPECT_TRUE(rig.window->Waiting());
    rig.PopupClosed();
    EXPECT_EQ(rig.Count("acceptInvite"), 1u) << "the action runs once";

    // No only closes; visiting is for applications only.
    GuildInviteViewModel& sent = rig.Row(1);
    sent.RemoveInvite();
    // Button 1 is the refusal. The popup is closed as well, because an action left armed would
    // only show itself then.
    rig.Press(1);
    rig.PopupClosed();
    EXPECT_EQ(rig.Count("removeInviteSentByGuild"), 0u);
    std::size_t switches = 0;
    auto token = rig.bus.Subscribe<server::SwitchToOtherUserParkMessage>(
        [&](const server::SwitchToOtherUserParkMessage&) { ++switches; });
    sent.VisitZoo();
    EXPECT_EQ(switches, 0u);
}

TEST(GuildInvitesWindowTest, ASupportIdOfSpacesIsRefusedWithoutARequest) {
    InvitesRig rig;
    rig.window->_userSearchField->SetText("   ");
    // The field is trimmed before it is checked, so spaces count as empty and lead to a popup
    // instead of a request. The second half shows the same trimming on a real id, which is sent
    // without its outer spaces.
    rig.window->SendInviteToUser();
    EXPECT_EQ(rig.Count("createInviteFromGuild"), 0u);
    ASSERT_FALSE(rig.popups.empty());
    EXPECT_EQ(rig.popups.back().data->Title, "popup_guild_invites_invalid_id_title");
    EXPECT_EQ(rig.popups.back().data->ImageName, "attention_yellow");

    rig.window->_userSearchField->SetText("  SUP-2004 ");
    rig.window->SendInviteToUser();
    ASSERT_EQ(rig.Count("createInviteFromGuild"), 1u);
    EXPECT_EQ(rig.remote.Params("createInviteFromGuild")[0][0], "SUP-2004");
}

TEST(GuildInvitesWindowTest, StoppingApplicationsEmptiesTheListAndStartingThemDoesNotRefetch) {
    InvitesRig rig;
    ASSERT_TRUE(rig.window->_enabledSearchingButton->Owner().ActiveSelf());
    // Declined: nothing changes.
    rig.window->SetSearching(true);
    rig.Press(1);
    EXPECT_EQ(rig.Count("setSearching"), 0u);
    EXPECT_TRUE(rig.manager->Guild()->Searching());

    rig.window->SetSearching(true);
    EXPECT_EQ(rig.popups.back().data->Title, "popup_guild_invites_set_searching_enabled_title");
    rig.Press(0);
    ASSERT_EQ(rig.Count("setSearching"), 1u);
    EXPECT_EQ(rig.remote.Params("setSearching")[0][1], false);
    // Guild, invite list and rows change right after the press, before any server reply.
    EXPECT_FALSE(rig.manager->Guild()->Searching());
    EXPECT_TRUE(rig.manager->GetInviteManager().GuildInvites().empty());
    EXPECT_TRUE(rig.window->Rows().empty());
    EXPECT_FALSE(rig.window->_enabledSearchingButton->Owner().ActiveSelf());
    // The first button is hidden at once, but the other one is checked only after time has passed.
    rig.Advance(0.1f);
    EXPECT_TRUE(rig.window->_disabledSearchingButton->Owner().ActiveSelf());

    // Opening the window has already fetched the list once, so the test compares with this count
    // instead of zero.
    const std::size_t fetches = rig.Count("getInvitesForGuild");
    rig.window->SetSearching(false);
    rig.Press(0);
    EXPECT_EQ(rig.remote.Params("setSearching")[1][1], true);
    EXPECT_EQ(rig.Count("getInvitesForGuild"), fetches);
}

TEST(GuildInvitesWindowTest, TheNewInvitesMarkerNeverShowsForAMember) {
    // Both roles get the same reply. The CoLead run shows that this reply does raise the marker,
    // so its absence in the Member run comes from the role.
    for (const char* role : {"Member", "CoLead"}) {
        GuildViewRig rig;
        rig.StartInGuild(GuildViewRig::OwnGuild(role));
        auto& object = rig.graph.CreateObject("Marker");
        auto& base = rig.graph.CreateObject("Base", &object);
        auto& marker = object.AddComponent<GuildInvitesNewIndicator>();
        marker.IndicatorBase = &base;
        // The component was added to an active object before its base was set; switching it off
        // and on brings it up again with the base in place.
        object.SetActive(false);
        object.SetActive(true);
        auto reply = std::make_shared<park::ParkSimulationResponse>();
        reply->GetGuildNewsResponse(
            json{{"current_guild_id", "5f00000000000000000000a1"}, {"last_invite_update", 1900000000}});
        rig.bus.Publish(park::ParkBackendSimulationMessage(rig.sender, reply, nullptr));
        // Comparing through std::string compares the text; two char pointers would be compared by
        // address.
        EXPECT_EQ(base.ActiveSelf(), std::string(role) == "CoLead") << role;
    }
}

} // namespace
} // namespace mirelon::social
