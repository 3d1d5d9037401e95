/*
 * Checks the two panels shown while a guild member visits an applicant's park: the widget with
 * accept, info and exit buttons, and the panel built from its template. The rig loads one
 * application, starts a visit to that applicant and publishes the park switch, after which the
 * widget holds the matching invite. Going home is a delayed step: a tap brings up the loading
 * screen at once, and the message that switches parks follows half a second later, so the tests
 * move time forward to see it.
 */
#include "../GuildViewRig.h"
#include "content/resources/SwitchToOwnParkMessage.h"
#include "kernel/seams/ILoadingScreen.h"
#include "park/instances/ParkSwitchedMessage.h"
#include "platform/loop/RoutineHost.h"
#include "platform/scene/SceneObject.h"
#include "social/guild/GuildMessages.h"

#include <gtest/gtest.h>
#include <optional>
#include <utility>

namespace mirelon::social {
namespace {

using nlohmann::json;
using testing::GuildViewRig;

// A loading screen under the test's control: visible is set by hand and never changes by itself,
// so showing the park switch screen adds to shown without blocking later taps.
class Screen : public kernel::ILoadingScreen {
public:
    bool IsVisible() const override { return visible; }
    void ParkSwitchLoadingScreen() override { ++shown; }
    void SessionReloadLoadingScreen() override {}
    bool visible = false;
    int shown = 0;
};

// Message and username both carry markup tags, so the accept test can tell whether they reach the
// screen as formatting. The user id ending in f2 is the one the rig visits.
const json Application = json::array({{{"invite",
                                        {{"_id", "5f00000000000000000000e2"},
                                         {"guild_id", "5f00000000000000000000a1"},
                                         {"user_id", "5f00000000000000000000f2"},
                                         {"from_guild", false},
                                         {"message", "<b>ferns</b>"}}},
                                       {"username", "Seed<i>ling</i>"},
                                       {"level", 6},
                                       {"zoo_level", 2}}});

// The applicant HUD on a panel of its own, the visit of Seedling's park under way.
struct HudRig : GuildViewRig {
    Screen screen;
    platform::RoutineHost host{loop};
    int switchesHome = 0;
    kernel::MessageSubscriptionToken home = bus.Subscribe<content::SwitchToOwnParkMessage>(
        [this](const content::SwitchToOwnParkMessage&) { ++switchesHome; });
    HUDWidgetApplicant* hud = nullptr;
    platform::SceneObject* info = nullptr;
    platform::TextLabel* message = nullptr;

    // The order matters. The invite request has to be sent before it can be answered, and the list
    // must be loaded before the visit, or there is no invite to match. The panel is switched off
    // while the widget is added and its two fields are set, so that it comes up with both in
    // place. The park switch message is published last, when widget and visit are both ready to be
    // matched.
    HudRig() {
        locator.Provide<kernel::ILoadingScreen>(&screen);
        locator.Provide<platform::RoutineHost>(&host);
        StartInGuild(OwnGuild("Lead"));
        manager->GetInviteManager().GetAllInvitesForGuild(true);
        remote.Reply("getInvitesForGuild", Application);
        auto& object = graph.CreateObject("Applicant");
        info = &graph.CreateObject("Info", &object);
        message = &graph.CreateObject("Message", info).AddComponent<platform::TextLabel>();
        object.SetActive(false);
        hud = &object.AddComponent<HUDWidgetApplicant>();
        hud->_infoBase = info;
        hud->_messageField = message;
        object.SetActive(true);
        manager->GetInviteManager().VisitApplicantZoo("5f00000000000000000000f2", "Seedling");
        bus.Publish(park::ParkSwitchedMessage(sender, nullptr, nullptr, false));
    }
};

TEST(GuildHudWidgetsTest, TwoQuickTapsGoHomeOnceAndNothingWhileTheLoadingScreenShows) {
    HudRig rig;
    rig.screen.visible = true;
    rig.hud->OnExitParkClick();
    // A full second is twice the delay, so a switch wrongly queued by the ignored tap would have
    // shown up by now.
    rig.Advance(1.0f);
    EXPECT_EQ(rig.switchesHome, 0);

    rig.screen.visible = false;
    rig.hud->OnExitParkClick();
    // The second tap comes while the first return is pending and must add neither a loading screen
    // nor a second switch.
    rig.hud->OnExitParkClick();
    EXPECT_EQ(rig.screen.shown, 1);
    rig.Advance(0.3f);
    EXPECT_EQ(rig.switchesHome, 0) << "half a second passes first";
    // Now 0.6 seconds have passed since the tap, beyond the half second; after the first step it
    // was 0.3.
    rig.Advance(0.3f);
    EXPECT_EQ(rig.switchesHome, 1);
    EXPECT_FALSE(rig.hud->Returning());
}

TEST(GuildHudWidgetsTest, AcceptingSendsTheAcceptAndGoesHome) {
    HudRig rig;
    ASSERT_NE(rig.hud->Invite(), nullptr);
    rig.hud->OnInfoClicked();
    EXPECT_TRUE(rig.info->ActiveSelf());
    EXPECT_EQ(rig.message->Text().find("<b>"), std::string::npos) << "the message is shown as text";

    rig.hud->AcceptInvite();
    EXPECT_EQ(rig.popups.back().data->Title, "guild_invite_accept_confirmation_title");
    EXPECT_EQ(rig.popups.back().data->AdditionalTexts.at(0).find("<i>"), std::string::npos);
    rig.Press(0);
    ASSERT_EQ(rig.Count("acceptInvite"), 1u);
    // The guild id goes first, then the id of the invite, not of the user.
    EXPECT_EQ(rig.remote.Params("acceptInvite")[0],
              json::array({"5f00000000000000000000a1", "5f00000000000000000000e2"}));
    // The widget drops the invite as soon as the accept is sent, with no reply from the server
    // yet.
    EXPECT_EQ(rig.hud->Invite(), nullptr);
    EXPECT_EQ(rig.manager->GetInviteManager().GetInviteForCurrentVisit(), nullptr)
        << "the visit is forgotten";
    rig.Advance(0.6f);
    EXPECT_EQ(rig.switchesHome, 1);
}

TEST(GuildHudWidgetsTest, AnApplicantNoLongerListedShowsNoInformation) {
    HudRig rig;
    // This user id ends in ff, while the one loaded application belongs to f2. The new visit
    // replaces the rig's first one, so the widget must let go of the invite it held.
    rig.manager->GetInviteManager().VisitApplicantZoo("5f00000000000000000000ff", "Gone");
    rig.bus.Publish(park::ParkSwitchedMessage(rig.sender, nullptr, nullptr, false));
    EXPECT_EQ(rig.hud->Invite(), nullptr);
    rig.hud->OnInfoClicked();
    EXPECT_FALSE(rig.info->ActiveSelf());
}

// The applicant park panel as its template builds it: every part found, and each time it comes up
// it holds no invite and its info panel is down.
TEST(GuildHudWidgetsTest, TheApplicantParkPanelBuildsFromItsTemplateWithTheInfoPanelDown) {
    GuildViewRig rig;
    platform::SceneObject* made = rig.graph.Instantiate("Prefabs/UI/Guild/ApplicantParkUi", &rig.root);
    ASSERT_NE(made, nullptr);
    auto* panel = made->GetComponent<ApplicantParkUi>();
    ASSERT_NE(panel, nullptr);
    // Pointers to const void let parts of different types share one table. The loop uses EXPECT,
    // so one run names every missing part instead of stopping at the first.
    const std::pair<const char*, const void*> parts[] = {
        {"foreign park group", panel->_foreignParkGroup},
        {"own park group", panel->_ownParkGroup},
        {"info panel", panel->_infoPanel},
        {"info panel arrow", panel->_infoPanelArrow},
        {"applicant name", panel->_applicantName},
        {"message", panel->_message},
        {"extension count", panel->_extensionCount},
        {"animals", panel->_animals},
        {"highest animal level", panel->_highestAnimalLevel},
        {"babies", panel->_babies},
        {"park level", panel->_parkLevel},
        {"player level", panel->_playerLevel},
        {"visitors", panel->_visitors},
    };
    for (const auto& [name, part] : parts) {
        EXPECT_NE(part, nullptr) << name;
    }
    // Must be an ASSERT, as the next lines index both entries.
    ASSERT_EQ(panel->_closeButtons.size(), 2u);
    EXPECT_NE(panel->_closeButtons[0], nullptr);
    EXPECT_NE(panel->_closeButtons[1], nullptr);
    EXPECT_FLOAT_EQ(panel->_slideTime, 1.0f);
    EXPECT_GT(panel->_infoPanelHeightOffset, 0.0f);

    // Runs twice because the state has to be reset on each activation, not just on the first. A
    // panel that is down is still an active object: InfoPanelUp is false while the info panel
    // object itself stays on.
    for (int shown = 0; shown < 2; ++shown) {
        made->SetActive(false);
        made->SetActive(true);
        EXPECT_FALSE(panel->Invite().has_value());
        EXPECT_FALSE(panel->InfoPanelUp());
        EXPECT_TRUE(panel->_foreignParkGroup->ActiveSelf()) << "nothing else is driven";
        EXPECT_TRUE(panel->_infoPanel->ActiveSelf());
    }
}

} // namespace
} // namespace mirelon::social
