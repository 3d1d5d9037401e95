/*
 * Drives FrameDriver frame by frame on a headless loop and checks what it publishes, stops or
 * quits. A Rig wires a real message bus and updater to fake scene parts and writes received
 * messages and updater ticks into one transcript, so a test can compare their order within a
 * frame. The usual course is to set the fakes, call Frame, then compare the returned lines; popup
 * tests go on to press the buttons of the last popup received. Further tests cover pausing, timed
 * waits, deferred messages and a driver without a container.
 */
#include "kernel/startup/FrameDriver.h"

#include "doubles/SceneDoubles.h"
#include "kernel/messages/EnclosureInterfaceMessages.h"
#include "kernel/messages/GameStateMessages.h"
#include "kernel/messages/InitializationMessages.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/messages/WindowMessages.h"
#include "kernel/services/ApplicationUpdater.h"
#include "kernel/services/MessageBus.h"
#include "kernel/services/ServiceManager.h"
#include "platform/loop/FrameLoop.h"
#include "support/LogCapture.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::kernel {
namespace {

using namespace doubles;
using Lines = std::vector<std::string>;

struct RecordingUpdatable : IUpdatable {
    explicit RecordingUpdatable(Lines& transcript) : _transcript(transcript) {}
    void SetUpdater(IUpdater*) override {}
    bool TimedUpdate(float dtime, bool) override {
        _transcript.push_back("tick");
        lastDtime = dtime;
        return true;
    }
    // Starts below zero so that a tick with a delta of 0 can be told from no tick at all.
    float lastDtime = -1.0f;
    Lines& _transcript;
};

struct FakeNotification : INotification {
    void Close() override { ++closes; }
    int closes = 0;
};

// A frame driver on a headless loop with a real bus and updater, fake scene components and a
// transcript of what it publishes.
struct Rig {
    explicit Rig(bool withInputManager = true) {
        container.RegisterInstance<IMessageBus>(std::nullopt, &bus);
        container.RegisterInstance<IUpdater>(std::nullopt, &updater);
        container.RegisterInstance<ILoca>(std::nullopt, &loca);
        // Without this registration the driver has no input manager to find in the container,
        // though the Rig still owns the fake and its stop list stays readable.
        if (withInputManager) {
            container.RegisterInstance<IInputManager>(std::nullopt, &input);
        }
        driver = std::make_unique<FrameDriver>(loop, &container, host);
        driver->SetScene(FrameDriverScene{&popups, &navigator, &parkInput, &hud});
        // Each updater run leaves a tick line, which shows in the transcript whether a message
        // came before or after the updatables.
        updater.AddUpdatable(&ticker);

        Record<GamePausedMessage>("paused");
        Record<GameResumedMessage>("resumed");
        Record<GameExitMessage>("exit");
        Record<CloseCurrentPopupMessage>("close popup");
        _tokens.push_back(
            bus.Subscribe<CloseCurrentWindowMessage>([this](const CloseCurrentWindowMessage& m) {
                // The reusable flag is part of the line, so a test expecting plain "close window"
                // also checks that the flag is not set.
                transcript.push_back(m.Reusable() ? "close window reusable" : "close window");
            }));
        _tokens.push_back(bus.Subscribe<HideContextMenuMessage>([this](const HideContextMenuMessage& m) {
            transcript.push_back(m.ContextMenu() ? "hide context menu " + *m.ContextMenu()
                                                 : "hide any context menu");
        }));
        _tokens.push_back(bus.Subscribe<ShowPopupMessage>([this](const ShowPopupMessage& m) {
            // The copy outlives the publication, so a test can inspect the popup and press its
            // buttons afterwards; a later popup replaces it.
            lastPopup = std::make_unique<ShowPopupMessage>(m);
            auto* data = dynamic_cast<StandardNotificationData*>(m.Data().get());
            transcript.push_back("popup " + (data ? data->Title : std::string("?")));
        }));
        _tokens.push_back(
            bus.Subscribe<ToggleCareInterfaceMessage>([this](const ToggleCareInterfaceMessage& m) {
                // "care off" stands for a message with neither the show flag nor an enclosure;
                // either one gives "care ?" and fails the comparison.
                transcript.push_back(m.Show() || m.Enclosure() ? "care ?" : "care off");
            }));
        _tokens.push_back(
            bus.Subscribe<TogglePlayInterfaceMessage>([this](const TogglePlayInterfaceMessage& m) {
                transcript.push_back(m.Show() || m.Enclosure() ? "play ?" : "play off");
            }));
        _tokens.push_back(
            bus.Subscribe<ToggleFeedInterfaceMessage>([this](const ToggleFeedInterfaceMessage& m) {
                const bool plainClose = !m.Visible() && m.Enclosure() == nullptr && !m.IsEnclosureObject();
                transcript.push_back(plainClose ? "feed off" : "feed ?");
            }));
    }

    template <class M> void Record(const std::string& line) {
        // The line is captured by value because the argument is a temporary that is gone before
        // the first message arrives.
        _tokens.push_back(bus.Subscribe<M>([this, line](const M&) { transcript.push_back(line); }));
    }

    // One frame; the back key reads as released during it when asked.
    Lines Frame(bool backKey = false, float dt = 0.1f) {
        transcript.clear();
        host.backKeyReleased = backKey;
        loop.Step(dt);
        host.backKeyReleased = false;
        return transcript;
    }

    StandardNotificationData& PopupData() {
        // The reference cast throws std::bad_cast for data of another type, and lastPopup must be
        // set, so the tests assert that it is not null first.
        return dynamic_cast<StandardNotificationData&>(*lastPopup->Data());
    }

    testing::LogCapture log;
    platform::FrameLoop loop;
    MessageBus bus;
    ApplicationUpdater updater;
    FakeLoca loca;
    FakeInputManager input;
    FakeApplicationHost host;
    FakePopupManager popups;
    FakeNavigator navigator;
    FakeParkInput parkInput;
    FakeHud hud;
    OtherMode otherMode;
    // The callback publishes a hide message with no enclosure, recorded as "care off". It uses
    // sender, declared further down, so it must not run before the Rig is fully built.
    InterfaceMode careMode{[this] { bus.Publish(ToggleCareInterfaceMessage(sender, nullptr, false)); }};
    ServiceManager container;
    Lines transcript;
    RecordingUpdatable ticker{transcript};
    std::unique_ptr<ShowPopupMessage> lastPopup;
    MessageSender sender{this};
    std::unique_ptr<FrameDriver> driver;

private:
    std::vector<MessageSubscriptionToken> _tokens;
};

// One row of the back-key table: arrange prepares a fresh Rig, published lists the expected
// messages, and stops is how many stop calls the fake input manager must have received. Rows
// without an input manager expect 0 stops, since the fake is not registered there.
struct BackKeyCase {
    const char* name;
    bool withInputManager;
    std::function<void(Rig&)> arrange;
    Lines published; // followed by the updater's tick in the same frame
    std::size_t stops;
};

TEST(FrameDriverTest, BackKeyTakesTheFirstCaseThatAppliesBeforeTheUpdaterRuns) {
    const std::vector<BackKeyCase> cases = {
        {"a popup over an open window closes only the popup",
         true,
         [](Rig& r) {
             r.popups.popupWithOverlay = true;
             r.navigator.windowOpen = true;
             r.navigator.currentWindow = "ShopWindow";
         },
         {"close popup"},
         0},
        {"a popup without overlay does not count; the window closes",
         true,
         [](Rig& r) {
             r.popups.popupWithoutOverlay = true;
             r.navigator.windowOpen = true;
             r.navigator.currentWindow = "ShopWindow";
         },
         {"close window"},
         0},
        {"a window open without a current window still closes",
         true,
         [](Rig& r) { r.navigator.windowOpen = true; },
         {"close window"},
         0},
        {"the intro window asks first",
         true,
         [](Rig& r) {
             // The window is recognised by its name and gets a question instead of a close
             // message; that message comes from the Yes button, as
             // IntroConfirmationClosesTheWindowThenThePopup checks.
             r.navigator.windowOpen = true;
             r.navigator.currentWindow = "IntroWindow";
         },
         {"popup L(popup_close_dialogue_title)"},
         0},
        {"the booster window ignores the back key",
         true,
         [](Rig& r) {
             r.navigator.windowOpen = true;
             r.navigator.currentWindow = "BoosterWindow";
         },
         {},
         0},
        {"an open context menu closes",
         true,
         [](Rig& r) { r.parkInput.contextMenuOpen = true; },
         {"hide any context menu"},
         0},
        {"a mode with an interface hides it itself and the back key ends there",
         true,
         [](Rig& r) { r.input.mode = &r.careMode; },
         {"care off"},
         1},
        {"the feeding panel in the park view is closed",
         true,
         [](Rig& r) {
             // parkInput serves both as the scene's park input and as the current mode. With a
             // panel shown, the mode is stopped and the panel hidden; with no panel, the same mode
             // leads to the quit popup and no stop, as a later row shows.
             r.input.mode = &r.parkInput;
             r.hud.shown = NeedPanel::Feed;
         },
         {"feed off"},
         1},
        {"the care panel in the park view is closed",
         true,
         [](Rig& r) {
             r.input.mode = &r.parkInput;
             r.hud.shown = NeedPanel::Care;
         },
         {"care off"},
         1},
        {"the play panel in the park view is closed",
         true,
         [](Rig& r) {
             r.input.mode = &r.parkInput;
             r.hud.shown = NeedPanel::Play;
         },
         {"play off"},
         1},
        {"a drag still going over its panel ends with the panel, once",
         true,
         [](Rig& r) {
             // Stopping careMode already publishes "care off" through its callback while the hud
             // still reports the Care panel, so a second message for the panel would give two
             // lines here.
             r.input.mode = &r.careMode;
             r.hud.shown = NeedPanel::Care;
         },
         {"care off"},
         1},
        {"a need panel without an input manager still closes",
         false,
         [](Rig& r) { r.hud.shown = NeedPanel::Play; },
         {"play off"},
         0},
        {"another mode is only stopped", true, [](Rig& r) { r.input.mode = &r.otherMode; }, {}, 1},
        {"no mode: stop is still called", true, [](Rig&) {}, {}, 1},
        {"the plain park view asks whether to quit",
         true,
         [](Rig& r) { r.input.mode = &r.parkInput; },
         {"popup L(popup_close_game_title)"},
         0},
        {"without an input manager it asks whether to quit",
         false,
         [](Rig&) {},
         {"popup L(popup_close_game_title)"},
         0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Rig rig(test.withInputManager);
        test.arrange(rig);
        Lines expected = test.published;
        // The tick goes last, so a row passes only if the back key was handled before the updater
        // ran.
        expected.push_back("tick");
        EXPECT_EQ(rig.Frame(true), expected);
        ASSERT_EQ(rig.input.stops.size(), test.stops);
        for (InputModeStop stop : rig.input.stops) {
            EXPECT_EQ(stop, InputModeStop::Cancel);
        }
        EXPECT_EQ(rig.Frame(false), Lines{"tick"}) << "nothing without the back key";
    }
}

TEST(FrameDriverTest, QuitConfirmationAnnouncesTheExitBeforeQuitting) {
    Rig rig;
    rig.input.mode = &rig.parkInput;
    rig.Frame(true);

    ASSERT_NE(rig.lastPopup, nullptr);
    EXPECT_EQ(rig.lastPopup->Type(), "StandardNotification");
    EXPECT_EQ(rig.lastPopup->Delay(), 0.0f);
    EXPECT_TRUE(rig.lastPopup->DoublicatsOfTypeAllowed());
    EXPECT_FALSE(rig.lastPopup->ForceOpen());
    StandardNotificationData& data = rig.PopupData();
    EXPECT_EQ(data.Text, "L(popup_close_game_text)");
    EXPECT_TRUE(data.AnimatePopup);
    EXPECT_EQ(data.Priority, PopupPriority::PRIORITY_STANDARD);
    EXPECT_FALSE(data.HideCloseButton);
    EXPECT_EQ(data.Config.Type, "StandardNotification");
    ASSERT_EQ(data.Config.NotificationButtons.size(), 2u);
    // Both references point into the data of lastPopup, so no further popup may arrive while they
    // are in use.
    NotificationButton& yes = data.Config.NotificationButtons[0];
    NotificationButton& no = data.Config.NotificationButtons[1];
    EXPECT_EQ(yes.Label, "L(alert_button_yes)");
    EXPECT_EQ(no.Label, "L(alert_button_no)");
    EXPECT_TRUE(yes.BtnInteractable);
    EXPECT_FALSE(yes.CloseOnClick);

    FakeNotification popup;
    no.OnClick(popup);
    EXPECT_EQ(popup.closes, 1) << "No closes the popup";
    EXPECT_EQ(rig.host.quits, 0);

    rig.transcript.clear();
    // The exit message is published before the handler returns, while the quit itself waits for
    // the loop to step.
    yes.OnClick(popup);
    EXPECT_EQ(rig.transcript, Lines{"exit"}) << "the batch is told before the app goes";
    EXPECT_TRUE(rig.log.Contains("quitting application"));
    // Two frames of 0.3 s bracket the wait: after 0.3 s the host has not quit, after 0.6 s it has.
    rig.Frame(false, 0.3f);
    EXPECT_EQ(rig.host.quits, 0);
    rig.Frame(false, 0.3f);
    EXPECT_EQ(rig.host.quits, 1);
}

TEST(FrameDriverTest, IntroConfirmationClosesTheWindowThenThePopup) {
    Rig rig;
    rig.navigator.windowOpen = true;
    rig.navigator.currentWindow = "IntroWindow";
    rig.Frame(true);
    ASSERT_NE(rig.lastPopup, nullptr);
    auto& buttons = rig.PopupData().Config.NotificationButtons;
    ASSERT_EQ(buttons.size(), 2u);
    // An empty std::function throws when called, so whoever handles the click must test it first.
    EXPECT_FALSE(static_cast<bool>(buttons[1].OnClick)) << "No has no handler of its own";

    FakeNotification popup;
    rig.transcript.clear();
    buttons[0].OnClick(popup);
    EXPECT_EQ(rig.transcript, (Lines{"close window", "close popup"}));
}

TEST(FrameDriverTest, PauseActsOnlyAfterAllCoresAndOnlyOnAChange) {
    Rig rig;
    // Start-up counts as finished once AllCoresInitializedMessage has been published; until then
    // both calls leave the time scale at 1 and the driver unpaused.
    rig.driver->OnApplicationPause(true);
    rig.driver->OnApplicationPause(false);
    EXPECT_TRUE(rig.transcript.empty()) << "before start-up has finished nothing happens";
    EXPECT_EQ(rig.loop.TimeScale(), 1.0f);
    EXPECT_FALSE(rig.driver->Paused());

    rig.bus.Publish(AllCoresInitializedMessage(rig.sender));
    rig.driver->OnApplicationFocus(false);
    rig.driver->OnApplicationPause(true);
    EXPECT_EQ(rig.transcript, Lines{"paused"}) << "focus loss then system pause: one message";
    EXPECT_EQ(rig.loop.TimeScale(), 0.0f);

    rig.transcript.clear();
    rig.driver->OnApplicationFocus(true);
    rig.driver->OnApplicationPause(false);
    EXPECT_EQ(rig.transcript, Lines{"resumed"});
    EXPECT_EQ(rig.loop.TimeScale(), 1.0f);
    EXPECT_TRUE(rig.log.Contains("<color=#0073ff>[Game:b]</color>APP PAUSE STATE = True"));
    EXPECT_TRUE(rig.log.Contains("set timescale 0"));
    EXPECT_TRUE(rig.log.Contains("reset timescale"));
}

TEST(FrameDriverTest, RoutineConveniencesAndAWaitFrozenByAPause) {
    Rig rig;
    rig.bus.Publish(AllCoresInitializedMessage(rig.sender));
    Lines done;
    // This wait needs 1.0 s of game time. The frames give 0.5, then 5.0 at scale 0, which adds
    // nothing, then 0.4, making 0.9, and the last 0.2 brings it to 1.1.
    rig.driver->WaitForSeconds([&] { done.push_back("seconds"); }, 1.0f);
    rig.driver->WaitTillNextFrame<int>([&](int v) { done.push_back("end of frame " + std::to_string(v)); },
                                       7);
    bool ready = false;
    rig.driver->WaitUntil<std::string>([&](std::string s) { done.push_back(s); }, "until",
                                       [&] { return ready; });

    rig.Frame(false, 0.5f);
    EXPECT_EQ(done, Lines{"end of frame 7"});
    rig.driver->OnApplicationPause(true);
    rig.Frame(false, 5.0f);
    EXPECT_EQ(rig.ticker.lastDtime, 0.0f) << "the updater gets game time";
    rig.driver->OnApplicationPause(false);
    rig.Frame(false, 0.4f);
    EXPECT_EQ(done, Lines{"end of frame 7"}) << "the paused span does not count";
    ready = true;
    rig.Frame(false, 0.2f);
    EXPECT_EQ(done, (Lines{"end of frame 7", "seconds", "until"}));
}

TEST(FrameDriverTest, DeferredPublicationsArriveAfterTheUpdatablesOfTheNextFrame) {
    Rig rig;
    // The message is only queued here; it is delivered during the next loop step, after the
    // updater has run, so "paused" comes behind "tick".
    rig.bus.PublishAsync(GamePausedMessage(rig.sender));
    EXPECT_TRUE(rig.transcript.empty());
    const Lines frame = rig.Frame();
    ASSERT_FALSE(frame.empty());
    EXPECT_EQ(frame.back(), "paused");
    EXPECT_EQ(std::count(frame.begin(), frame.end(), "paused"), 1);
    const Lines next = rig.Frame();
    EXPECT_EQ(std::count(next.begin(), next.end(), "paused"), 0);
}

TEST(FrameDriverTest, WithoutAContainerTheFrameDoesNothing) {
    // Built by hand because Rig passes its own container; the null one here leaves the driver with
    // no place to find a bus, updater or input manager.
    platform::FrameLoop loop;
    FakeApplicationHost host;
    FrameDriver driver(loop, nullptr, host);
    host.backKeyReleased = true;
    loop.Step(0.1f);
    driver.PauseGame(true);
    EXPECT_FALSE(driver.Paused());
    EXPECT_EQ(host.quits, 0);
}

} // namespace
} // namespace mirelon::kernel
