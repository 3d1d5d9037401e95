/*
 * Exercises the advisor's hint bubble from the outside: tests publish show, hide, navigation and
 * popup messages on a bus, step the frame loop, and read the result from the bubble, its canvases
 * and the manager. The fixture supplies faked settings, triggers, texts and users through a
 * service locator, and tests change those fakes in place to switch hints off or to enter the
 * prologue. Lifetimes, waiting hints and tweens move on only when a test calls Frame, so the
 * number and length of those calls are part of each scenario.
 */
#include "ui/hints/AdvisorHints.h"

#include "kernel/messages/Navigate.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/MessageBus.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/account/AccountFakes.h"
#include "server/account/IUser.h"
#include "server/seams/ISettingsManager.h"
#include "support/FakeServiceLocator.h"
#include "support/UiFixture.h"
#include "ui/popups/PopupMessages.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace mirelon::ui {
namespace {

class FakeSettings : public server::ISettingsManager {
public:
    std::shared_ptr<server::Settings> record = std::make_shared<server::Settings>();
    // Hands out the stored pointer itself, so a test that changes record in place changes what
    // every reader of the settings sees.
    std::shared_ptr<server::Settings> Settings() const override { return record; }
    void Settings(std::shared_ptr<server::Settings> value) override { record = std::move(value); }
    void SaveSettings(std::shared_ptr<server::Settings> value) override { record = std::move(value); }
    // A record read from the server's form.
    void Read(const nlohmann::json& j) {
        record = std::make_shared<server::Settings>();
        server::ReadSettings(j, *record);
    }
};

class Triggers : public ITriggerManager {
public:
    std::optional<std::vector<std::string>> ActiveTriggerIds() const override { return active; }
    // An empty list means that no trigger is active, while nullopt means that the list is not
    // known yet. The manager treats the two differently when asked to hide a hint.
    std::optional<std::vector<std::string>> active = std::vector<std::string>{};
};

class Loca : public kernel::ILoca {
public:
    // The prefix shows in a hint's text that it was looked up here and not just copied from the
    // key.
    std::string Get(std::string_view key) const override { return "T:" + std::string(key); }
};

class AdvisorTest : public ::testing::Test {
protected:
    // Provides every service before it creates the components. The advisor object stays inactive
    // until the bubble, its labels and the manager's references are wired, and is activated last;
    // the closing Frame then gives it a first step.
    AdvisorTest() {
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<server::ISettingsManager>(&settings);
        locator.Provide<ITriggerManager>(&triggers);
        locator.Provide<kernel::ILoca>(&loca);
        locator.Provide<server::IUserManager>(&users);
        platform::SceneObject& canvas = screen.MakeCanvas("HUD", 0);
        container = canvas.GetComponent<platform::Canvas>();
        platform::SceneObject& advisor = screen.graph.CreateObject("Advisor", &canvas);
        advisor.SetActive(false);
        button = &advisor.AddComponent<platform::Button>();
        platform::SceneObject& bubbleObject = screen.graph.CreateObject("Bubble", &advisor);
        bubbleCanvas = &bubbleObject.AddComponent<platform::Canvas>();
        bubble = &bubbleObject.AddComponent<AdvisorHintViewModel>();
        bubble->ProviderImage = &bubbleObject.AddComponent<platform::Image>();
        bubble->Text = &bubbleObject.AddComponent<platform::TextLabel>();
        manager = &advisor.AddComponent<AdvisorHintsRenderManager>();
        manager->AdvisorHint = bubble;
        manager->ContainerCanvas = container;
        manager->BubbleCanvas = bubbleCanvas;
        advisor.SetActive(true);
        Frame();
    }

    // The default of 0 runs a step of the loop without moving time on, which lets work left by the
    // previous step finish.
    void Frame(float dt = 0.0f) { screen.loop.Step(dt); }
    // Every hint sent this way has Important priority and sorting order 20, so checks can tell it
    // from the hints the manager raises itself, which use Normal and 10.
    void Show(const std::string& type, float lifeTime = 0, bool menuButtons = false, bool onlyHide = false) {
        bus.Publish(ShowAdvisorHintMessage(sender, AdvisorHintConfig(type, "text of " + type,
                                                                     AdvisorHintPriority::Important, lifeTime,
                                                                     menuButtons, true, 20, onlyHide)));
    }
    // Without a type the request applies to whatever hint is shown; with one it removes only a
    // hint of that type. During the prologue neither works unless force is set.
    void Hide(std::optional<std::string> type, bool force = false) {
        bus.Publish(HideAdvisorHintMessage(sender, std::move(type), force));
    }
    // A minimised hint still has its config, so it counts as shown.
    std::string Shown() const { return bubble->Config() ? bubble->Config()->HintType : "none"; }
    // Takes the parents into account, so it is also false when the advisor object above the bubble
    // is hidden.
    bool BubbleVisible() const { return bubble->Owner().ActiveInHierarchy(); }

    mirelon::testing::FakeServiceLocator locator;
    mirelon::testing::UiFixture screen;
    kernel::MessageBus bus;
    FakeSettings settings;
    Triggers triggers;
    Loca loca;
    // An empty player: the tutorial has not finished.
    mirelon::testing::FakeUserManager users;
    kernel::MessageSender sender{this};
    platform::Canvas* container = nullptr;
    platform::Canvas* bubbleCanvas = nullptr;
    platform::Button* button = nullptr;
    AdvisorHintViewModel* bubble = nullptr;
    AdvisorHintsRenderManager* manager = nullptr;
};

TEST_F(AdvisorTest, ANewHintReplacesTheShownOneAndSetsTheSorting) {
    EXPECT_FALSE(BubbleVisible()) << "no hint, no bubble";
    Show("first");
    EXPECT_EQ(Shown(), "first");
    EXPECT_TRUE(BubbleVisible());
    EXPECT_EQ(bubble->Text->Text(), "text of first");
    EXPECT_TRUE(container->OverrideSorting());
    EXPECT_EQ(container->SortingOrder(), 20);
    EXPECT_EQ(bubbleCanvas->SortingOrder(), 20);
    // No hide is sent in between: the newer hint simply takes the place of the older one.
    Show("second");
    EXPECT_EQ(Shown(), "second");

    Hide(std::string("other"));
    EXPECT_EQ(Shown(), "second") << "a hide for another type leaves the hint";
    // Sets a different portrait first, so the default one found afterwards can only come from the
    // hide.
    bubble->ProviderImage->SetSprite("portrait_vet");
    Hide(std::string("other"));
    EXPECT_EQ(bubble->ProviderImage->Sprite(), "HUD_advisor_v2") << "but resets the portrait";
    Hide(std::nullopt);
    EXPECT_EQ(Shown(), "none");
    EXPECT_FALSE(BubbleVisible());
    EXPECT_FALSE(container->OverrideSorting());
}

TEST_F(AdvisorTest, SwitchedOffInTheSettingsNoHintShows) {
    settings.record->HideAdvisorHints(true);
    Show("first");
    Frame();
    EXPECT_EQ(Shown(), "none");
    // Tells this case from an open window, where a hint waits in PendingConfig until the window
    // closes.
    EXPECT_FALSE(manager->PendingConfig().has_value()) << "dropped, not queued";
}

TEST_F(AdvisorTest, PrologueRefusesUnforcedHidesAndAForcedHideRemoves) {
    triggers.active = std::vector<std::string>{"trigger_02_prologue_02"};
    // The frames below add up to 2.5 s, beyond this lifetime of 2 s, and the Frame without time
    // gives the expiry's own hide a chance to take effect before the check.
    Show("feeding", 2.0f);
    Frame(1.0f);
    Frame(1.5f);
    Frame();
    EXPECT_EQ(Shown(), "feeding") << "the lifetime's own hide is refused during the prologue";
    Hide(std::string("feeding"));
    EXPECT_EQ(Shown(), "feeding");
    triggers.active.reset();
    Hide(std::string("feeding"));
    EXPECT_EQ(Shown(), "feeding") << "no list of triggers yet: refused as well";
    // The trigger list is still unknown at this point, so force alone gets the hide through.
    Hide(std::string("feeding"), true);
    EXPECT_EQ(Shown(), "none");
}

TEST_F(AdvisorTest, ALifetimeEndsTheHintOrOnlyMinimisesIt) {
    // After 0.6 s the hint is still within its 1 s; the second step makes 1.2 s and ends it.
    Show("short", 1.0f);
    Frame(0.6f);
    EXPECT_EQ(Shown(), "short");
    Frame(0.6f);
    Frame();
    EXPECT_EQ(Shown(), "none");

    // The last argument is onlyHide: at the end of its lifetime the hint shrinks to "..." but
    // keeps its config. No TweenManager is set on the bubble here, so the small scale is reached
    // at once.
    Show("shrinking", 1.0f, false, true);
    Frame(0.6f);
    Frame(0.6f);
    Frame();
    EXPECT_EQ(Shown(), "shrinking");
    EXPECT_TRUE(bubble->Minimized());
    EXPECT_EQ(bubble->Text->Text(), "...");
    EXPECT_FLOAT_EQ(bubble->Owner().LocalScale().x, 0.37f);
}

// The pop grows from 1 to 1.1 in 0.2 s and returns in another 0.2 s. Half way through the growth
// an out-sine curve is at about 0.71, so the scale is near 1.07, between the two bounds checked.
TEST_F(AdvisorTest, WithTweensTheBubblePopsAndShrinksOverTime) {
    platform::TweenManager tweens(screen.loop);
    bubble->Tweens = &tweens;
    Show("pop", 1.0f, false, true);
    Frame();
    Frame(); // the pop starts at the end of the second frame
    ASSERT_FLOAT_EQ(bubble->Owner().LocalScale().x, 1.0f);
    Frame(0.1f);
    const float growing = bubble->Owner().LocalScale().x;
    EXPECT_GT(growing, 1.05f) << "out-sine: past half way at half the time";
    EXPECT_LT(growing, 1.1f);
    Frame(0.1f);
    EXPECT_FLOAT_EQ(bubble->Owner().LocalScale().x, 1.1f);
    Frame(0.2f);
    EXPECT_FLOAT_EQ(bubble->Owner().LocalScale().x, 1.0f) << "and back in 0.2 s";

    // The timed frames so far come to 0.4 s, and this one makes 1.1 s, past the lifetime of 1 s.
    Frame(0.7f); // the lifetime of 1 s is over: only minimised
    ASSERT_TRUE(bubble->Minimized());
    // A quarter of a second leaves the shrinking part way; the next 0.3 s carry it to its end at
    // 0.37.
    Frame(0.25f);
    const float shrinking = bubble->Owner().LocalScale().x;
    EXPECT_GT(shrinking, 0.37f);
    EXPECT_LT(shrinking, 1.0f);
    Frame(0.3f);
    EXPECT_FLOAT_EQ(bubble->Owner().LocalScale().x, 0.37f);

    bubble->ToggleMinimized();
    Frame();
    Frame(); // the maximising waits two frame ends as the pop does
    Frame(0.25f);
    EXPECT_GT(bubble->Owner().LocalScale().x, 0.37f);
    EXPECT_LT(bubble->Owner().LocalScale().x, 1.0f);
    Frame(0.3f);
    EXPECT_FLOAT_EQ(bubble->Owner().LocalScale().x, 1.0f);
}

TEST_F(AdvisorTest, WindowsWithoutAdvisorHideTheBubble) {
    Show("shown before");
    bus.Publish(kernel::Navigate(sender, "ShopWindow", kernel::NavigateAction::Show));
    EXPECT_FALSE(BubbleVisible());
    EXPECT_FALSE(manager->AdvisorActive());
    // This hint is kept rather than shown, because a window without the advisor is open. It
    // appears in the frame after the close.
    Show("while open");
    Frame();
    EXPECT_FALSE(BubbleVisible()) << "waits while the window is open";
    bus.Publish(kernel::Navigate(sender, "ShopWindow", kernel::NavigateAction::Close));
    Frame();
    EXPECT_EQ(Shown(), "while open") << "shown once the window closes; the earlier hint is gone";
    EXPECT_TRUE(BubbleVisible());
    EXPECT_TRUE(button->Interactable());

    bus.Publish(kernel::Navigate(sender, "ShopWindow", kernel::NavigateAction::Show));
    Show("dropped later");
    Hide(std::nullopt);
    bus.Publish(kernel::Navigate(sender, "ShopWindow", kernel::NavigateAction::Close));
    Frame();
    EXPECT_EQ(Shown(), "none") << "a hide before the close drops the waiting hint";

    kernel::NavigateOptions withAdvisor;
    // With this option the advisor stays active over the window, but its button cannot be pressed.
    withAdvisor.ShowAdvisor = true;
    bus.Publish(kernel::Navigate(sender, "TutorialWindow", kernel::NavigateAction::Show, withAdvisor));
    EXPECT_TRUE(manager->AdvisorActive());
    EXPECT_FALSE(button->Interactable());
}

// The manager raises the hint by publishing the same message other senders use, so the test's own
// subscriber receives it as well as the bubble.
TEST_F(AdvisorTest, ClosingTheSettingsDuringTheFirstPrologueStepRaisesItsHint) {
    triggers.active = std::vector<std::string>{"trigger_01_prologue_01"};
    std::vector<AdvisorHintConfig> raised;
    auto token = bus.Subscribe<ShowAdvisorHintMessage>(
        [&](const ShowAdvisorHintMessage& message) { raised.push_back(message.Config); });
    bus.Publish(kernel::Navigate(sender, "SettingsMenuWindow", kernel::NavigateAction::Close));
    // Guards the access to raised[0] below, and also shows that closing the window raised the hint
    // once, not twice.
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].HintType, "advisor_hint_clean_enclosure_input");
    EXPECT_EQ(raised[0].Text, "T:advisor_hint_clean_enclosure_input");
    EXPECT_EQ(raised[0].Priority, AdvisorHintPriority::Normal);
    EXPECT_EQ(raised[0].LifeTime, 0.0f);
    EXPECT_EQ(raised[0].SortingOrder, 10);
    EXPECT_EQ(Shown(), "advisor_hint_clean_enclosure_input");

    bus.Publish(PopupClosedMessage(sender, "RewardNotification"));
    EXPECT_EQ(Shown(), "advisor_hint_clean_enclosure_input") << "other popups leave the bubble";
    // The prologue trigger is still active here, yet the bubble is cleared: a window's close is
    // not held back as an unforced hide would be.
    bus.Publish(kernel::Navigate(sender, "ShopWindow", kernel::NavigateAction::Close));
    EXPECT_EQ(raised.size(), 1u) << "only the settings window raises it";
    EXPECT_EQ(Shown(), "none") << "a window's close clears the bubble";
}

TEST_F(AdvisorTest, ClosingADialogueRaisesThePrologueHintUntilTheTutorialHasFinished) {
    triggers.active = std::vector<std::string>{"trigger_02_prologue_02"};
    bus.Publish(PopupClosedMessage(sender, "DialogueNotification"));
    EXPECT_EQ(Shown(), "advisor_hint_tutorial_feeding");

    // The active prologue trigger would refuse a plain hide, so this one is forced to empty the
    // bubble for the second half.
    Hide(std::nullopt, true);
    // Only this flag changes between the two dialogue messages; the trigger stays the same, so the
    // finished tutorial is what stops the hint.
    users.User()->TutorialFinished(true);
    bus.Publish(PopupClosedMessage(sender, "DialogueNotification"));
    EXPECT_EQ(Shown(), "none");
}

// The shift is measured from the starting height. Two hints with menu buttons in a row leave the
// bubble 125 lower, not 250, and a hint without them restores the first position exactly.
TEST_F(AdvisorTest, TheBubbleMovesForTheMenuButtonsAndBack) {
    const float y = bubble->Owner().LocalPosition().y;
    Show("with buttons", 0, true);
    EXPECT_FLOAT_EQ(bubble->Owner().LocalPosition().y, y - 125.0f);
    Show("with buttons again", 0, true);
    EXPECT_FLOAT_EQ(bubble->Owner().LocalPosition().y, y - 125.0f) << "moves once";
    Show("without", 0, false);
    EXPECT_FLOAT_EQ(bubble->Owner().LocalPosition().y, y);
}

} // namespace
} // namespace mirelon::ui
