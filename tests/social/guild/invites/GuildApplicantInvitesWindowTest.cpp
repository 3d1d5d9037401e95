/*
 * Checks the window in which a player without a guild sees his invitations and applications, from
 * its opening to the ways it closes. The rig answers the guild request with null, opens the
 * window, answers its invite request and lets a tenth of a second pass, so each test starts from a
 * filled window. From there the tests press buttons and read back the rows, the recorded requests
 * and the messages on the bus. The rig subscribes to popup messages before the window exists,
 * because the profile popup is asked for while it opens.
 */
#include "../GuildViewRig.h"
#include "guidance/popups/EditProfileNotification.h"
#include "input/hints/AdvisorHintMessages.h"
#include "platform/scene/SceneObject.h"
#include "server/account/IUser.h"
#include "ui/binding/BubblingAction.h"

#include <gtest/gtest.h>

namespace mirelon::social {
namespace {

using nlohmann::json;
using testing::GuildViewRig;

// The id is 24 characters long and the buffer has one more for the terminator. Keep n below 1000:
// snprintf would cut a fourth digit off, and 1000 would get the same id as 100.
json Invite(int n, bool fromGuild) {
    char id[25];
    std::snprintf(id, sizeof id, "5f000000000000000000e%03d", n);
    return {{"invite",
             {{"_id", id},
              {"guild_id", "5f00000000000000000000a1"},
              {"user_id", testing::OwnUserId},
              {"created", 1767100000},
              {"from_guild", fromGuild},
              {"message", ""}}},
            {"guild_name", "G" + std::to_string(n)},
            {"language_code", "EN"}};
}

struct ApplicantRig : GuildViewRig {
    GuildApplicantInvitesWindow* window = nullptr;
    mirelon::testing::FakeUserManager player{json{{"_id", testing::OwnUserId}}};
    std::vector<std::shared_ptr<guidance::EditProfileNotificationData>> profilePopups;
    // Declared after the vector its callback fills, so the vector exists before a message can
    // arrive and outlives the subscription on destruction.
    kernel::MessageSubscriptionToken profileToken =
        bus.Subscribe<kernel::ShowPopupMessage>([this](const kernel::ShowPopupMessage& m) {
            if (auto data = std::dynamic_pointer_cast<guidance::EditProfileNotificationData>(m.Data())) {
                profilePopups.push_back(std::move(data));
            }
        });

    // The name flag, the user manager and the limit of 3 must be in place before Start and Open,
    // since the window reads them as it comes up. The wait is checked between Open and the invite
    // reply, the one moment when it holds.
    explicit ApplicantRig(const json& invites, bool nameValidated = true) {
        player.User()->Settings()->UsernameValidated(nameValidated);
        locator.Provide<server::IUserManager>(&player);
        constants.numbers["max_guild_invites"] = 3;
        Start();
        remote.Reply("getGuild", nullptr);
        window = &Open<GuildApplicantInvitesWindow>("GuildApplicantInvitesWindow");
        EXPECT_TRUE(window->Waiting());
        remote.Reply("getInvitesForApplicant", invites);
        Advance(0.1f);
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const ApplicantInviteRow& row : window->Rows()) {
            // A row without an invite is padding and is listed as "search".
            names.push_back(row.Invite ? *row.Invite->GuildName : "search");
        }
        return names;
    }
};

TEST(GuildApplicantInvitesWindowTest, RowsArePaddedToTheLimitWithInvitationsFirst) {
    ApplicantRig one(json::array({Invite(1, false)}));
    EXPECT_FALSE(one.window->Waiting());
    EXPECT_EQ(one.Names(), (std::vector<std::string>{"G1", "search", "search"}));
    // Slots count from 0, so Slot1 is the second row, the first padded one.
    auto* empty = one.window->Owner().FindChild("List/Page1/Slot1/Empty");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->ActiveSelf());

    // Four entries exceed the limit of 3 and none is dropped: the limit only pads. The three
    // invitations keep their order and the player's own application, first in the reply, moves to
    // the end.
    ApplicantRig four(json::array({Invite(1, false), Invite(2, true), Invite(3, true), Invite(4, true)}));
    EXPECT_EQ(four.Names(), (std::vector<std::string>{"G2", "G3", "G4", "G1"}));
}

TEST(GuildApplicantInvitesWindowTest, AcceptingClosesTheWindowAtOnce) {
    ApplicantRig rig(json::array({Invite(2, true)}));
    auto* row =
        rig.window->Owner().FindChild("List/Page1/Slot0")->GetComponent<GuildApplicantInviteViewModel>();
    ASSERT_NE(row, nullptr);
    row->AcceptInvite();
    EXPECT_EQ(rig.popups.back().data->Title, "guild_invite_accept_from_guild_confirmation_title");
    rig.Press(0);
    ASSERT_EQ(rig.Count("acceptInviteSentByGuild"), 1u);
    // No reply is given to the accept request, so the window can't be closing because of an
    // answer.
    rig.Advance(0.1f);
    EXPECT_FALSE(rig.window->Owner().ActiveSelf()) << "closed before the answer";
}

// The player sets his name before guilds see it: the window asks for the profile popup, with
// neither the profile page nor the friend window, only while the name is not validated.
TEST(GuildApplicantInvitesWindowTest, AnUnvalidatedNameAsksForTheProfilePopup) {
    ApplicantRig unvalidated(json::array(), false);
    ASSERT_EQ(unvalidated.profilePopups.size(), 1u);
    EXPECT_EQ(unvalidated.profilePopups[0]->FriendWindowData, nullptr);
    EXPECT_EQ(unvalidated.profilePopups[0]->ProfileViewData, nullptr);

    ApplicantRig validated(json::array(), true);
    EXPECT_TRUE(validated.profilePopups.empty());
}

// A player without a guild founds one from his own window: the button closes it and asks for the
// creation window.
TEST(GuildApplicantInvitesWindowTest, TheFoundingButtonLeadsToTheCreationWindow) {
    ApplicantRig rig(json::array());
    std::vector<std::string> shown;
    auto token = rig.bus.Subscribe<kernel::Navigate>([&](const kernel::Navigate& m) {
        // Other navigate actions are left out, so messages about closing this window can't disturb
        // the expected list.
        if (m.Action == kernel::NavigateAction::Show) {
            shown.push_back(m.WindowType);
        }
    });
    auto* button = rig.window->Owner().FindChild("Create");
    ASSERT_NE(button, nullptr);
    button->GetComponent<ui::BubblingAction>()->TriggerAction();
    rig.Advance(0.1f);
    EXPECT_EQ(shown, std::vector<std::string>{"GuildCreationWindow"});
    EXPECT_FALSE(rig.window->Owner().ActiveSelf());
}

TEST(GuildApplicantInvitesWindowTest, TheAdvisorExplainsTheWindowUntilItCloses) {
    ApplicantRig rig(json::array());
    std::vector<std::string> hints;
    int hidden = 0;
    // Subscribed after the rig has already run for 0.1 seconds, so the single hint expected here
    // has to come during the next half second.
    auto shown = rig.bus.Subscribe<input::ShowAdvisorHintMessage>(
        [&](const input::ShowAdvisorHintMessage& m) { hints.push_back(m.Config.HintType); });
    // Counts a hide only if it names no hint type and isn't forced; the bool adds 0 or 1.
    auto hides = rig.bus.Subscribe<input::HideAdvisorHintMessage>(
        [&](const input::HideAdvisorHintMessage& m) { hidden += !m.HintType.has_value() && !m.ForceHide; });
    rig.Advance(0.5f);
    EXPECT_EQ(hints, std::vector<std::string>{"guild_applicant_invites_hint"});
    rig.window->OnCloseClicked();
    EXPECT_EQ(hidden, 1);
}

} // namespace
} // namespace mirelon::social
