/*
 * Drives a loading screen through its life by publishing kernel, park and content messages on the
 * rig's bus, then checks what it shows, reports and sets off. LoadingRig builds the screen over
 * fake services and keeps two records: a journal filled by bus subscriptions, and an error sink
 * that collects the start reports. A first start runs through login, service and milestone
 * messages, preload and the start button, while a park switch ends on a hide request instead. Dots
 * and wheel move when a test calls Advance, so timing does not depend on the real clock.
 */
#include "ui/loading/LoadingScreen.h"

#include "content/resources/PreloadDoneMessage.h"
#include "kernel/messages/GameStateMessages.h"
#include "kernel/messages/InitializationMessages.h"
#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/messages/LoginMessages.h"
#include "kernel/services/ErrorLogger.h"
#include "kernel/services/IInitializer.h"
#include "park/simulation/ParkSimulationResponse.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "presentation/land/VisualParkExtensionSpawningDone.h"
#include "server/account/AccountFakes.h"
#include "support/RecordingErrorSink.h"
#include "ui/testing/PopupRig.h"
#include "ui/testing/TapScreen.h"
#include "world/factories/placement/PlacementMessages.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::ui {
namespace {

// Gives the screen a chosen number of services to wait for through GetToInitializeCount; the other
// getters return fixed answers and the setters ignore their argument.
struct CountingInitializer : kernel::IInitializer {
    bool AllInitialized() const override { return false; }
    void InitializeAll() override {}
    void RegisterInitializable(kernel::IInitializable*, int) override {}
    kernel::InitPriority LoginInitThreshold() const override { return {}; }
    void LoginInitThreshold(kernel::InitPriority) override {}
    bool LoggedIn() const override { return true; }
    void LoggedIn(bool) override {}
    int GetToInitializeCount() const override { return count; }
    bool ContinueReadyPhases() const override { return false; }
    void ContinueReadyPhases(bool) override {}
    // Writable so that a test can change the total between two loads: 40 leads to 43 steps on the
    // first start, 10 to 13 after a session reload.
    int count = 40;
};

// Serves the texts a test chose as the preloaded ones. PreloadLocas returns a reference to the
// member, so that reference is good for as long as the rig lives.
struct TextsUserManager : mirelon::testing::FakeUserManager {
    const std::map<std::string, std::string>& PreloadLocas() const override { return texts; }
    std::map<std::string, std::string> texts;
};

// A loading screen with its bar, caption, wheel and start button, over 40 services.
struct LoadingRig : testing::UiRig {
    CountingInitializer initializer;
    TextsUserManager users;
    testing::MarkedLoca loca;
    mirelon::testing::RecordingErrorSink sink;
    // Built from the sink, which must therefore stay declared above it: members are constructed in
    // declaration order.
    kernel::ErrorLogger errors{sink};
    kernel::MessageSender sender{this};
    // Both subscriptions write into this one list, so a test can check the order of different
    // messages and not just their presence.
    std::vector<std::string> journal;
    std::vector<kernel::MessageSubscriptionToken> tokens;
    LoadingScreen* screen = nullptr;
    platform::TextLabel* caption = nullptr;

    // With a template name, the screen is made from that stored template of the client's data.
    explicit LoadingRig(std::map<std::string, std::string> texts = {{"loadingscreen_loading_park",
                                                                     "Loading"}},
                        const char* storedTemplate = nullptr) {
        users.texts = std::move(texts);
        // The fakes enter the locator before the template is instantiated, so they are in place
        // whenever the new screen looks them up.
        locator.Provide<kernel::IInitializer>(&initializer);
        locator.Provide<server::IUserManager>(&users);
        locator.Provide<kernel::ILoca>(&loca);
        locator.Provide<kernel::ErrorLogger>(&errors);
        tokens.push_back(bus.Subscribe<kernel::LoadingScreenHiddenMessage>(
            [this](const auto&) { journal.push_back("hidden"); }));
        // The cast drops the decimals, so a position of 56.7 would be journaled as 56 and tests
        // can compare plain text.
        tokens.push_back(
            bus.Subscribe<world::FocusTransformMessage>([this](const world::FocusTransformMessage& m) {
                journal.push_back("focus " + std::to_string(static_cast<int>(m.Position.x)) + "," +
                                  std::to_string(static_cast<int>(m.Position.y)));
            }));
        // The field paths must match the child names below them, and the tests look up Bar, Wheel,
        // Start and Tip by the same names. Wheel and Start begin inactive, so a test that finds
        // one active knows the screen switched it on. Caption sits under Bar and disappears with
        // it.
        graph.AddTemplate("LoadingScreen", R"({"components": [{"class": "LoadingScreen", "fields": {
              "_progressBar": "Bar", "_progressText": {"object": "Bar/Caption", "class": "TextLabel"},
              "_progressFill": {"object": "Bar", "class": "Image"}, "_wheelImage": "Wheel",
              "_startButton": {"object": "Start", "class": "Button"},
              "_startButtonText": {"object": "Start/Label", "class": "TextLabel"},
              "_tipText": {"object": "Tip", "class": "TextLabel"}}}],
            "children": [{"name": "Bar", "components": [{"class": "Image"}],
                          "children": [{"name": "Caption", "components": [{"class": "TextLabel"}]}]},
                         {"name": "Wheel", "active": false},
                         {"name": "Start", "active": false, "components": [{"class": "Button"}],
                          "children": [{"name": "Label", "components": [{"class": "TextLabel"}]}]},
                         {"name": "Tip", "components": [{"class": "TextLabel"}]}]})");
        if (storedTemplate != nullptr) {
            graph.SetTemplateFolder(std::string(MIRELON_DATA_DIR) + "/ui");
        }
        // Either template needs a LoadingScreen on its root and a label at Bar/Caption, because
        // the lookups here run for the small inline template and the stored one alike.
        screen = graph.Instantiate(storedTemplate != nullptr ? storedTemplate : "LoadingScreen")
                     ->GetComponent<LoadingScreen>();
        caption = screen->Owner().FindChild("Bar/Caption")->GetComponent<platform::TextLabel>();
    }

    // Publishes one message per finished service; after login, 40 of them bring the default rig to
    // 40 of 43 steps.
    void Initialized(int times) {
        for (int i = 0; i < times; ++i) {
            bus.Publish(kernel::InitializedMessage(sender, nullptr));
        }
    }
    void SimulationAnswer() {
        bus.Publish(park::ParkBackendSimulationMessage(
            sender, std::make_shared<const park::ParkSimulationResponse>(), nullptr));
    }
    bool StartShown() const { return screen->Owner().FindChild("Start")->ActiveSelf(); }
    // Reduces the recorded reports to their texts, in the order they arrived, so that a missing,
    // extra or swapped report fails a plain list comparison.
    std::vector<std::string> Reports() const {
        std::vector<std::string> texts;
        for (const auto& report : sink.reports) {
            texts.push_back(report.error);
        }
        return texts;
    }
};

TEST(LoadingScreen, CountsServicesAndMilestonesAndIsReadyOnlyWithThePreload) {
    LoadingRig rig;
    rig.bus.Publish(kernel::UserLoggedInMessage(rig.sender));
    // The total is the initializer's 40 services plus three further steps.
    EXPECT_EQ(rig.screen->ToInitialize(), 43);
    EXPECT_EQ(rig.caption->Text(), "Loading (0%)") << "the dots start at once";

    rig.Initialized(40);
    // Compares the part from the bracket on, which leaves the words and their dots out of the
    // check. 40 of 43 is 93.02 %, and one step more gives 41 of 43, or 95.35 %, shown as 95%.
    EXPECT_EQ(rig.screen->Caption().substr(rig.screen->Caption().find('(')), "(93%)");
    rig.SimulationAnswer();
    EXPECT_EQ(rig.screen->Caption().substr(rig.screen->Caption().find('(')), "(95%)");
    rig.bus.Publish(presentation::VisualParkExtensionSpawningDone(rig.sender));
    rig.SimulationAnswer(); // late answers change nothing
    EXPECT_EQ(rig.screen->AlreadyInitialized(), 43);
    EXPECT_EQ(rig.screen->Caption().substr(rig.screen->Caption().find('(')), "(95%)")
        << "at 100 % the caption keeps its last percentage";
    EXPECT_FALSE(rig.StartShown()) << "no preload yet";
    // Called directly because the start button is still inactive; the method itself has to refuse
    // the press.
    rig.screen->OnPressStart();
    EXPECT_TRUE(rig.journal.empty()) << "a press before readiness does nothing";

    rig.bus.Publish(content::PreloadDoneMessage(rig.sender));
    EXPECT_TRUE(rig.screen->ParkReady());
    EXPECT_TRUE(rig.StartShown());
    EXPECT_EQ(rig.caption->Text(), "loca:loadingscreen_finished");
    EXPECT_EQ(rig.Reports(), std::vector<std::string>{"FINISHED_LOADING - game finished loading"});
    EXPECT_EQ(rig.sound.played.back(), "text_notification_phone_sound");

    // Goes through the button's click event, so this also checks that the screen connected its
    // handler to the button.
    rig.screen->Owner().FindChild("Start")->GetComponent<platform::Button>()->OnClick().Invoke();
    EXPECT_EQ(rig.journal, std::vector<std::string>{"hidden"});
    EXPECT_FALSE(rig.screen->IsVisible());
    EXPECT_FALSE(rig.screen->Owner().ActiveSelf());
    // Quitting after the finished start adds the exit report; the same message during the first
    // start gives GAMEQUIT instead.
    rig.bus.Publish(kernel::GameExitMessage(rig.sender));
    EXPECT_EQ(rig.Reports(), (std::vector<std::string>{"FINISHED_LOADING - game finished loading",
                                                       "EXIT_LOADINGSCREEN - user left loading screen"}));
}

TEST(LoadingScreen, TheStartScreenIgnoresHideRequests) {
    LoadingRig rig;
    rig.bus.Publish(kernel::UserLoggedInMessage(rig.sender));
    // The same message closes the screen during a park switch, so the outcome depends on which
    // kind of load is running.
    rig.bus.Publish(kernel::HideLoadingScreenMessage(rig.sender));
    EXPECT_TRUE(rig.screen->IsVisible()) << "the first park's load asks to hide before start";
    EXPECT_TRUE(rig.journal.empty());
}

TEST(LoadingScreen, QuittingDuringTheFirstStartIsReportedOnce) {
    LoadingRig rig;
    rig.bus.Publish(kernel::GameExitMessage(rig.sender));
    EXPECT_EQ(rig.Reports(), std::vector<std::string>{"GAMEQUIT - app was closed during first loading"});
}

TEST(LoadingScreen, WithoutPreloadedTextsThePercentageStandsAloneAndThereAreNoTips) {
    // Passes an empty map explicitly, since leaving the argument out would bring in the default
    // loading text.
    LoadingRig rig(std::map<std::string, std::string>{});
    rig.bus.Publish(kernel::UserLoggedInMessage(rig.sender));
    EXPECT_EQ(rig.caption->Text(), "0%");
    rig.Initialized(1);
    // 1 of 43 is 2.3 %, rounded to 2%.
    EXPECT_EQ(rig.caption->Text(), "2%");
    rig.Advance(1.0f);
    EXPECT_EQ(rig.caption->Text(), "2%") << "no dots without words";
    EXPECT_TRUE(rig.screen->Tips().empty());
}

TEST(LoadingScreen, TheWordsGrowDotsAndTheTipsAreShuffledPreloadedTips) {
    LoadingRig rig({{"loadingscreen_loading_park", "Loading"},
                    {"loadingscreen_tip_1", "Feed"},
                    {"loadingscreen_tip_2", "Water"},
                    {"loadingscreen_tip_3", "Clean"},
                    {"other_key", "Not a tip"}});
    rig.bus.Publish(kernel::UserLoggedInMessage(rig.sender));
    std::vector<std::string> tips = rig.screen->Tips();
    // The tips come in shuffled order, so a sorted copy is compared; other_key shows that
    // unrelated preloaded texts are left out.
    std::sort(tips.begin(), tips.end());
    EXPECT_EQ(tips, (std::vector<std::string>{"Clean", "Feed", "Water"}));
    EXPECT_EQ(rig.screen->Owner().FindChild("Tip")->GetComponent<platform::TextLabel>()->Text(),
              rig.screen->Tips().front());

    std::vector<std::string> captions{rig.caption->Text()};
    // Each 0.3 s adds a dot between words and percentage, and the step after three dots starts
    // over without any, so four steps cover one full cycle.
    for (int i = 0; i < 4; ++i) {
        rig.Advance(0.3f);
        captions.push_back(rig.caption->Text());
    }
    EXPECT_EQ(captions, (std::vector<std::string>{"Loading (0%)", "Loading. (0%)", "Loading.. (0%)",
                                                  "Loading... (0%)", "Loading (0%)"}));
}

TEST(LoadingScreen, PercentagesRoundHalfToEven) {
    // The eighths are exact halves: 12.5 becomes 12 and 62.5 becomes 62, where rounding halves up
    // would give 13 and 63. 37.5 becomes 38 under both rules.
    const struct {
        int done, total;
        const char* text;
    } cases[] = {{1, 8, "12%"},   {3, 8, "38%"},   {5, 8, "62%"},
                 {40, 43, "93%"}, {41, 43, "95%"}, {0, 43, "0%"}};
    for (const auto& c : cases) {
        EXPECT_EQ(LoadingScreen::PercentageText(c.done, c.total), c.text) << c.done << "/" << c.total;
    }
}

TEST(LoadingScreen, AParkSwitchSpinsTheWheelUntilTheHideRequest) {
    LoadingRig rig;
    // Switched off first, so that the park switch has to activate the screen by itself.
    rig.screen->Owner().SetActive(false);
    rig.screen->ParkSwitchLoadingScreen();
    EXPECT_TRUE(rig.screen->IsVisible());
    platform::SceneObject& wheel = *rig.screen->Owner().FindChild("Wheel");
    EXPECT_TRUE(wheel.ActiveSelf());
    EXPECT_FALSE(rig.screen->Owner().FindChild("Bar")->ActiveSelf());
    rig.Advance(0.5f);
    // 100 degrees a second for 0.5 s is 50 degrees, negative because clockwise; one degree of
    // tolerance leaves room for the frame steps.
    EXPECT_NEAR(wheel.LocalRotation().EulerAngles().z, -50.0f, 1.0f) << "clockwise at 100 degrees a second";

    // With true as second argument, a focus message follows the hidden one, and the journal fixes
    // that order.
    rig.bus.Publish(kernel::HideLoadingScreenMessage(rig.sender, true));
    EXPECT_EQ(rig.journal, (std::vector<std::string>{"hidden", "focus 56,40"}));
    EXPECT_FALSE(rig.screen->IsVisible());
    EXPECT_FALSE(rig.screen->Owner().ActiveSelf());
    EXPECT_FALSE(rig.StartShown()) << "the switch reset the ready state";
}

TEST(LoadingScreen, ASessionReloadCountsFromZeroAgainWithoutFirstStartReports) {
    LoadingRig rig;
    rig.bus.Publish(kernel::UserLoggedInMessage(rig.sender));
    rig.Initialized(40);
    rig.SimulationAnswer();
    rig.bus.Publish(presentation::VisualParkExtensionSpawningDone(rig.sender));
    rig.bus.Publish(content::PreloadDoneMessage(rig.sender));
    rig.screen->OnPressStart();
    const std::size_t reports = rig.sink.reports.size();

    // Must change before the reload call, because the new total of 10 + 3 is checked right after
    // it, ahead of any login message.
    rig.initializer.count = 10;
    rig.screen->SessionReloadLoadingScreen();
    EXPECT_TRUE(rig.screen->IsVisible());
    EXPECT_EQ(rig.screen->ToInitialize(), 13);
    EXPECT_EQ(rig.screen->AlreadyInitialized(), 0);
    rig.bus.Publish(kernel::UserLoggedInMessage(rig.sender));
    rig.Initialized(10);
    rig.SimulationAnswer();
    rig.bus.Publish(presentation::VisualParkExtensionSpawningDone(rig.sender));
    rig.bus.Publish(content::PreloadDoneMessage(rig.sender));
    EXPECT_TRUE(rig.StartShown());
    rig.screen->OnPressStart();
    // The first start left its report in the sink; the second finish and press add none, although
    // both presses journal a hidden message.
    EXPECT_EQ(rig.sink.reports.size(), reports);
    EXPECT_EQ(rig.journal, (std::vector<std::string>{"hidden", "hidden"}));
}

TEST(LoadingScreen, TheStoredScreenTakesEveryTapUntilThePlayerLeavesIt) {
    LoadingRig rig({{"loadingscreen_loading_park", "Loading"}}, "Prefabs/UI/LoadingScreen");
    // Here screen is the tapping helper; the loading screen itself is rig.screen.
    testing::TapScreen screen(rig);
    rig.bus.Publish(kernel::UserLoggedInMessage(rig.sender));
    rig.Advance(0.1f);
    screen.Tap({200, 150});
    screen.Tap({10, 290});
    EXPECT_EQ(screen.TapsBeneath(), 0) << "the shown screen covers the game";

    rig.Initialized(40);
    rig.SimulationAnswer();
    rig.bus.Publish(presentation::VisualParkExtensionSpawningDone(rig.sender));
    rig.bus.Publish(content::PreloadDoneMessage(rig.sender));
    ASSERT_TRUE(rig.StartShown());
    rig.Advance(0.1f);
    // Read after the button is shown and time has advanced; the tap then goes to the middle of
    // this rectangle, wherever the stored layout puts the button.
    const platform::UiRect start =
        rig.screen->Owner().FindChild("Start")->GetComponent<platform::RectTransform>()->WorldRect();
    screen.Tap({start.x + start.width / 2, start.y + start.height / 2});
    EXPECT_EQ(rig.journal, std::vector<std::string>{"hidden"}) << "the start button is pressed by a tap";
    EXPECT_FALSE(rig.screen->IsVisible());
    // The same point as the first tap, which the visible screen had swallowed.
    screen.Tap({200, 150});
    EXPECT_EQ(screen.TapsBeneath(), 1) << "once left, taps reach the game";
}

} // namespace
} // namespace mirelon::ui
