/*
 * Checks the friend panel over whole visits: which game starts, what a parked popup does to it,
 * and what leaving the park does. HudRig provides the services before it adds the widget, hands it
 * two games and replaces the draw with a number the test sets. Visit publishes the switch from the
 * own park to the visited one, and the panel starts its game in answer. Areas, constants and the
 * pick must therefore be in place before Visit.
 */
#include "content/resources/SwitchToOwnParkMessage.h"
#include "kernel/seams/ILoadingScreen.h"
#include "park/instances/ParkSwitchedMessage.h"
#include "social/friends/FriendVisitRig.h"
#include "social/friends/VisitedFriend.h"
#include "social/friends/visit/ClickMiniGames.h"
#include "social/friends/visit/FriendHelpedNotification.h"
#include "social/friends/visit/HUDWidgetFriend.h"

#include <gtest/gtest.h>

namespace mirelon::social {
namespace {

using visit_testing::FriendVisitRig;

// Counts the loading screens shown for a park switch; a count of zero tells a test that the player
// has stayed.
class Screen : public kernel::ILoadingScreen {
public:
    bool IsVisible() const override { return false; }
    void ParkSwitchLoadingScreen() override { ++shown; }
    void SessionReloadLoadingScreen() override {}
    int shown = 0;
};

// The friend panel with two games (fossils on paths, intruders in land enclosures), visiting b.
struct HudRig : FriendVisitRig {
    HudRig() {
        locator.Provide<park::IInstanceManager>(&parks);
        locator.Provide<kernel::ILoadingScreen>(&screen);
        locator.Provide<kernel::IGameConstants>(&constants);
        fossils = &Game<FossilsMiniGame>();
        intruders = &Game<ChaseIntruderMiniGame>();
        platform::SceneObject& panel = graph.CreateObject("Friend");
        hud = &panel.AddComponent<HUDWidgetFriend>();
        // The order matters to the tests: as an index into this list, pick 0 means the fossils and
        // pick 1 the intruders.
        hud->_miniGames = {fossils, intruders};
        // The lambda reads pick at the moment of the draw, so a test can still set it after the
        // rig is built.
        hud->SetGamePicker([this](std::size_t) { return pick; });
        hud->SetFriend(std::make_shared<VisitedFriend>(Listed('b')));
        tokens.push_back(bus.Subscribe<content::SwitchToOwnParkMessage>(
            [this](const content::SwitchToOwnParkMessage&) { ++homeward; }));
    }

    void Visit() {
        bus.Publish(
            park::ParkSwitchedMessage(std::make_shared<int>(0), parks.own.get(), parks.visited.get(), false));
    }

    Screen screen;
    FossilsMiniGame* fossils = nullptr;
    ChaseIntruderMiniGame* intruders = nullptr;
    HUDWidgetFriend* hud = nullptr;
    std::size_t pick = 0;
    int homeward = 0;
};

TEST(FriendVisitHudTest, TheVisitStartsAGameThatCanPlaceSomethingElseTheHelpIsFree) {
    struct Case {
        const char* park;
        bool paths, land;
        std::size_t pick;
        const char* started;
        std::int32_t steps;
    };
    // Taken as an index into the game list, the pick of the second and third rows names the game
    // that can place nothing, and the other one has to start. With neither area a game still
    // starts, but with 0 steps.
    for (const Case& c :
         {Case{"paths and land", true, true, 1, "chase_intruder", 5},
          Case{"land only", false, true, 0, "chase_intruder", 5},
          Case{"paths only", true, false, 1, "fossils", 5}, Case{"neither", false, false, 0, "fossils", 0}}) {
        // Each row gets its own rig, so areas, popups and sent commands do not carry over to the
        // next.
        HudRig rig;
        if (c.paths) {
            rig.Area("paths", 10, 10, 40, 10, movement::PathGroups::ParkPaths);
        }
        if (c.land) {
            rig.Area("enclosures", 80, 80, 20, 20, movement::PathGroups::Enclosure, "land");
        }
        rig.pick = c.pick;
        rig.Visit();
        SCOPED_TRACE(c.park);
        ASSERT_NE(rig.hud->ActiveMiniGame(), nullptr);
        EXPECT_EQ(rig.hud->ActiveMiniGame()->GameName(), c.started);
        EXPECT_TRUE(rig.hud->ActiveMiniGame()->Visible());
        EXPECT_EQ(rig.hud->ActiveMiniGame()->StepsMax(), c.steps);
        // Visible() counts as 0 or 1 here, so the sum is the number of games shown.
        EXPECT_EQ(rig.fossils->Visible() + rig.intruders->Visible(), 1) << "one game shows";
        // The result is kept because Sent() reports a batch once; a second call would return an
        // empty array.
        const auto sent = rig.Sent();
        if (c.steps == 0) {
            ASSERT_EQ(sent.size(), 1u) << "nothing to play: the help counts as done";
            EXPECT_EQ(sent[0]["command_name"], "friendJobDone");
            EXPECT_EQ(rig.popups, (std::vector<std::string>{FriendHelpedNotificationData::PopupType}));
        } else {
            EXPECT_TRUE(sent.empty());
        }
    }
}

TEST(FriendVisitHudTest, AParkedPopupShowsOnExitAndHomeHidesEveryGameAndDisposesItsObjects) {
    HudRig rig;
    rig.Area("paths", 10, 10, 40, 10, movement::PathGroups::ParkPaths);
    rig.Visit();
    ASSERT_EQ(rig.hud->ActiveMiniGame(), rig.fossils);
    // This copy shares ownership of the entities, so Disposed() can still be asked after the game
    // has dropped its own list.
    const auto fossils = rig.fossils->SpawnedEntities();
    ASSERT_FALSE(fossils.empty());

    auto data = std::make_shared<FriendHelpedNotificationData>(
        rig.Listed('b'), kernel::NotificationConfig(FriendHelpedNotificationData::PopupType, {}), "t", "d");
    rig.hud->SetNotifcationData(data);
    EXPECT_FALSE(rig.fossils->Visible()) << "the parked popup hides the game";
    // Forgets the popups recorded so far, so the list checked below holds just the one that the
    // exit click lets out.
    rig.popups.clear();
    rig.hud->OnExitParkClick();
    EXPECT_EQ(rig.popups, (std::vector<std::string>{FriendHelpedNotificationData::PopupType}));
    EXPECT_EQ(rig.screen.shown, 0) << "the player stays";
    EXPECT_EQ(rig.hud->ParkedNotification(), nullptr);

    // Nothing is parked any more, so the same click now leads home: the loading screen comes up at
    // once, and the message that asks for the switch follows within the next 0.6 seconds.
    rig.hud->OnExitParkClick();
    EXPECT_EQ(rig.screen.shown, 1);
    rig.loop.Step(0.6f);
    EXPECT_EQ(rig.homeward, 1);
    EXPECT_FALSE(rig.fossils->Visible());
    EXPECT_FALSE(rig.intruders->Visible());
    for (const auto& fossil : fossils) {
        EXPECT_TRUE(fossil->Disposed());
    }
    EXPECT_TRUE(rig.fossils->SpawnedEntities().empty());
}

// A scripted tour names the games of its visits; an unknown name leaves the draw to the picker.
TEST(FriendVisitHudTest, NamedGamesAreStartedVisitByVisitInTheirOrder) {
    struct Case {
        const char* listed;
        std::vector<std::string> started;
    };
    // The third visit shows that the list starts over: with two names, visit index 2 takes name 0
    // again. In the first row that is chase_intruder, although pick 0 would give fossils. In the
    // last row snake matches no game, so visits 0 and 2 fall to the pick and start fossils.
    for (const Case& c : {Case{"chase_intruder,fossils", {"chase_intruder", "fossils", "chase_intruder"}},
                          Case{"fossils", {"fossils", "fossils", "fossils"}},
                          Case{"snake,chase_intruder", {"fossils", "chase_intruder", "fossils"}}}) {
        HudRig rig;
        rig.constants.strings[HUDWidgetFriend::ScriptedGamesConstant] = c.listed;
        rig.pick = 0;
        rig.Area("paths", 10, 10, 40, 10, movement::PathGroups::ParkPaths);
        rig.Area("enclosures", 80, 80, 20, 20, movement::PathGroups::Enclosure, "land");
        SCOPED_TRACE(c.listed);
        std::vector<std::string> started;
        for (std::size_t visit = 0; visit < c.started.size(); ++visit) {
            rig.Visit();
            ASSERT_NE(rig.hud->ActiveMiniGame(), nullptr);
            started.push_back(rig.hud->ActiveMiniGame()->GameName());
            // Ends the visit on the panel's side, so the next Visit() starts a game afresh.
            rig.bus.Publish(content::SwitchToOwnParkMessage(std::make_shared<int>(0), nullptr));
        }
        EXPECT_EQ(started, c.started);
    }
}

} // namespace
} // namespace mirelon::social
