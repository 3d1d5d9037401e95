/*
 * Tests the panel shown during a visit to a friend's park: its title and its exit button. A scene
 * graph holds the widget, while fakes for the loading screen and the instance manager let a test
 * set the two conditions that block an exit. An accepted click shows the screen at once, and
 * stepping the frame loop then brings out the message home, whose callback leads to the message
 * that hides the screen. Both messages are recorded in one list to check their order.
 */
#include "social/friends/visit/HUDWidgetFriend.h"

#include "content/resources/SwitchToOwnParkMessage.h"
#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/seams/ILoadingScreen.h"
#include "kernel/services/MessageBus.h"
#include "park/instances/IInstanceManager.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "social/friends/VisitedFriend.h"
#include "support/FakeServiceLocator.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace mirelon::social {
namespace {

// The flag stays set until a test clears it, as nothing here hides the screen by itself. The
// counter tells a second request from a screen that is merely still visible.
class Screen : public kernel::ILoadingScreen {
public:
    bool IsVisible() const override { return visible; }
    void ParkSwitchLoadingScreen() override {
        visible = true;
        ++shown;
    }
    void SessionReloadLoadingScreen() override {}
    bool visible = false;
    int shown = 0;
};

class Instances : public park::IInstanceManager {
public:
    // Throwing makes a test fail loudly if the widget asks for a park instance, since exiting
    // needs no more than the switching state.
    park::Instance& Own() const override { throw std::logic_error("no instance"); }
    park::Instance* Friend() const override { return nullptr; }
    park::Instance& Current() const override { throw std::logic_error("no instance"); }
    bool IsOwn() const override { return false; }
    bool Switching() const override { return switching; }
    world::IEntityManager* CurrentEntityManager() const override { return nullptr; }
    bool switching = false;
};

class HUDWidgetFriendTest : public ::testing::Test {
protected:
    HUDWidgetFriendTest() {
        // Services are provided before the widget is added, so they can be found from its first
        // lookup on.
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<kernel::ILoadingScreen>(&screen);
        locator.Provide<park::IInstanceManager>(&instances);
        platform::SceneObject& panel = graph.CreateObject("Friend");
        platform::SceneObject& title = graph.CreateObject("Title", &panel);
        titleLabel = &title.AddComponent<platform::TextLabel>();
        widget = &panel.AddComponent<HUDWidgetFriend>();
        // The label is wired by hand because the panel is built in code and not from a template.
        widget->_parkTitleText = titleLabel;
        tokens.push_back(
            bus.Subscribe<content::SwitchToOwnParkMessage>([this](const content::SwitchToOwnParkMessage& m) {
                events.push_back("home");
                ASSERT_TRUE(m.Callback());
                m.Callback()();
            }));
        tokens.push_back(bus.Subscribe<kernel::HideLoadingScreenMessage>(
            [this](const kernel::HideLoadingScreenMessage& m) {
                events.push_back(m.FromFriend() ? "hidden from friend" : "hidden");
            }));
    }

    testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    Screen screen;
    Instances instances;
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    platform::TextLabel* titleLabel = nullptr;
    HUDWidgetFriend* widget = nullptr;
    std::vector<std::string> events;
    // Declared last and so destroyed first: the handlers capture this and write to events, which
    // must outlive the subscriptions.
    std::vector<kernel::MessageSubscriptionToken> tokens;
};

TEST_F(HUDWidgetFriendTest, TheTitleNamesTheFriendAsPlainText) {
    VOFriend neighbour;
    neighbour.Id = kernel::MongoId(std::string(24, 'n'));
    neighbour.Login = "<b>Sage</b>";
    widget->SetFriend(std::make_shared<VisitedFriend>(neighbour));
    ASSERT_TRUE(widget->Friend());
    // The login contains markup. The tag must not reach the label in a form that could be read as
    // formatting, yet the name itself must remain readable.
    EXPECT_EQ(titleLabel->Text().find("<b>"), std::string::npos) << titleLabel->Text();
    EXPECT_NE(titleLabel->Text().find("Sage"), std::string::npos);
    widget->SetFriend(nullptr);
    EXPECT_FALSE(widget->Friend()) << "a visit without a friend record";
}

TEST_F(HUDWidgetFriendTest, ExitShowsTheLoadingScreenAtOnceAndGoesHomeHalfASecondLater) {
    widget->OnExitParkClick();
    EXPECT_EQ(screen.shown, 1);
    // Clearing the flag leaves the running return as the one reason to refuse the second click;
    // otherwise the visible screen would block it too.
    screen.visible = false; // the screen's own frames are not part of this test
    widget->OnExitParkClick();
    EXPECT_EQ(screen.shown, 1) << "a return already runs";
    loop.Step(0.3f);
    EXPECT_TRUE(events.empty());
    // The steps add up to 0.3 and then 0.6 seconds, so the half-second mark lies between the two
    // checks.
    loop.Step(0.3f);
    EXPECT_EQ(events, (std::vector<std::string>{"home", "hidden from friend"}));
    EXPECT_FALSE(widget->Returning());

    // Ignored while the loading screen shows or parks switch.
    screen.visible = true;
    // Each click meets a single blocking condition. The full second stepped afterwards is longer
    // than the delay, so a return wrongly started by either click would show up as a third event.
    widget->OnExitParkClick();
    screen.visible = false;
    instances.switching = true;
    widget->OnExitParkClick();
    loop.Step(1.0f);
    EXPECT_EQ(screen.shown, 1);
    EXPECT_EQ(events.size(), 2u);
}

} // namespace
} // namespace mirelon::social
