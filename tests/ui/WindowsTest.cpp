/*
 * Drives windows through a fake scene and message bus and checks what they do by a journal of
 * short strings: "+A" when window A is enabled, "-A" when it is disabled, "close A" for its close
 * message. A test shows windows, lets time pass with Advance() where animation matters, and
 * compares what Take() returns, which also empties the journal. Expected lists therefore cover
 * just the steps since the previous Take(), and the order of their entries matters. The
 * navigator's history and queue are checked through State() and its query methods. The intro
 * window gets a rig of its own with a hand-written template.
 */
#include "park/employees/EmployeeSeams.h"
#include "platform/anim/Animator.h"
#include "platform/ui/Selectables.h"
#include "support/LogCapture.h"
#include "ui/testing/WindowRig.h"
#include "ui/windows/EndHighlightMessage.h"
#include "ui/windows/IntroWindow.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>

namespace mirelon::ui {
namespace {

using testing::Journal;
using testing::NavigatorRig;
using CloseType = BaseWindow::CloseType;

struct WindowRig : NavigatorRig {
    WindowRig() { LoadingScreenHidden(); }
    // Leaves an empty journal behind, so a call whose result is dropped serves to discard the
    // entries of the set-up.
    Journal Take() { return std::exchange(journal, {}); }
    platform::Animator& AnimatorOf(const std::string& letter) {
        // Dereferences without a check, so the window must have been shown before and its template
        // must carry an Animator.
        return *Window(letter)->Owner().GetComponent<platform::Animator>();
    }
};

TEST(BaseWindowClose, AnimatesUnlessTold) {
    struct Case {
        bool animationsEnabled;
        CloseType type;
        bool animated;
    };
    // Unspecified follows the ShowFadeIn setting the window was opened with, while the other two
    // types override it in either direction.
    const Case cases[] = {
        {false, CloseType::Unspecified, false},
        {true, CloseType::Unspecified, true},
        {false, CloseType::AlwaysAnimate, true},
        {true, CloseType::NeverAnimate, false},
    };
    for (const Case& c : cases) {
        WindowRig rig;
        rig.Show("A", {.ShowFadeIn = c.animationsEnabled});
        // Lets the opening play out first, so that the trigger and journal checks below concern
        // the close alone.
        rig.Advance(0.5f);
        rig.Take();
        rig.Window("A")->Close(c.type, false);
        const Journal closing = {"close A", "-A"};
        SCOPED_TRACE(std::string("animations ") + (c.animationsEnabled ? "on" : "off") + ", type " +
                     std::to_string(static_cast<int>(c.type)));
        // An animated close holds back both the message and the disabling: right after Close() the
        // journal is still empty and just the trigger is set. For {false, AlwaysAnimate} both
        // entries turn up after Advance(1.0f); for {true, NeverAnimate} they are there at once and
        // the later advance adds nothing.
        EXPECT_EQ(rig.Take(), c.animated ? Journal{} : closing);
        EXPECT_EQ(rig.AnimatorOf("A").IsTriggerSet("Close"), c.animated);
        rig.Advance(1.0f);
        EXPECT_EQ(rig.Take(), c.animated ? closing : Journal{});
    }
}

TEST(BaseWindowClose, ASecondCloseBeforeTheNextOpeningSendsNothing) {
    WindowRig rig;
    rig.Show("A");
    rig.Take();
    // The reference stays usable after closing, because a closed window is disabled and kept, and
    // the next Show enables the same instance.
    BaseWindow& window = *rig.Window("A");
    window.Close(CloseType::NeverAnimate, false);
    window.Close(CloseType::NeverAnimate, false);
    EXPECT_EQ(rig.Take(), (Journal{"close A", "-A"}));

    rig.Show("A");
    window.Close(CloseType::NeverAnimate, false);
    EXPECT_EQ(rig.Take(), (Journal{"+A", "close A", "-A"})) << "enabling again clears the guard";
}

TEST(BaseWindowClose, CloseCurrentWindowMessageClosesOnlyTheOpenWindow) {
    WindowRig rig;
    rig.Show("B");
    rig.Show("A"); // B is closed, inactive, and must not react
    rig.Take();
    // A closes and the navigator then brings B back from its history, which is why "+B" ends the
    // list without another Show.
    rig.bus.Publish(kernel::CloseCurrentWindowMessage(rig.sender, false));
    EXPECT_EQ(rig.Take(), (Journal{"close A", "-A", "+B"}));
    EXPECT_FALSE(rig.AnimatorOf("B").IsTriggerSet("Open")) << "the history reopens without animation";
}

TEST(BaseWindow, ReopenPlaysTheOpeningOnlyWhenAsked) {
    for (const bool fadeIn : {false, true}) {
        WindowRig rig;
        rig.Show("A", {.ShowFadeIn = true});
        rig.Advance(0.5f);
        // Disables the window first, so that ActiveSelf() below can be true only through the
        // reopen message.
        rig.CloseRequest("A");
        BaseWindow& window = *rig.Window("A");
        // Calls the handler directly and so leaves the navigator out. In the pass without fade-in
        // the "Open" trigger must be unset, which also requires that the first, animated opening
        // has used up its own trigger.
        window.OnReopenMessage(kernel::ReopenWindowMessage(rig.sender, false, fadeIn));
        EXPECT_TRUE(window.Owner().ActiveSelf());
        EXPECT_EQ(rig.AnimatorOf("A").IsTriggerSet("Open"), fadeIn) << "fade in " << fadeIn;
    }
}

TEST(BaseWindow, ParticleEffectsPlayInTurnAndTheLastRepeats) {
    WindowRig rig;
    rig.Show("A");
    rig.Take();
    // Four calls meet three effects: calls 0, 1 and 2 play one each, and call 3 stays on the last
    // instead of wrapping round or running past the end.
    for (int call = 0; call < 4; ++call) {
        rig.Window("A")->CallMethod("TriggerParticles"); // an animation event
    }
    EXPECT_EQ(rig.Take(), (Journal{"play Effect0", "play Sparks", "play Effect2", "play Effect2"}));
}

TEST(WindowActions, TheActionIsHandedOverBeforeTheWindowOpens) {
    WindowRig rig;
    rig.Show("ActionWindow");
    EXPECT_EQ(rig.Take(), (Journal{"action none", "+ActionWindow"}));

    auto action = std::make_shared<BankWindowAction>();
    action->NeededAmount = 500;
    BaseWindow* first = rig.Window("ActionWindow");
    // The window is still open here. It takes the new action and is enabled again without a
    // "-ActionWindow" in between, and no second object appears under the windows node.
    rig.Show("ActionWindow", {.TypedWindowAction = action});
    EXPECT_EQ(rig.Take(), (Journal{"action 500", "+ActionWindow"}));
    EXPECT_EQ(rig.Window("ActionWindow"), first) << "one instance per class";
    EXPECT_EQ(rig.windows.ChildCount(), 1u);
}

TEST(WindowActions, ARequestThatCannotBeShownChangesNothing) {
    WindowRig rig;
    rig.Show("A", {.Mode = kernel::WindowMode::RessourcesUsable});
    rig.Take();
    // State() puts the open window, overlay, history and queue into one string, so a single
    // comparison notices a change to any of them.
    const std::string before = rig.State();

    // The bus logs what its subscribers throw.
    mirelon::testing::LogCapture log;
    // Two separate failures: a text where the window expects its own action class, then a window
    // without a template. Neither exception reaches the caller, so the log is what proves that
    // they were raised.
    rig.Show("ActionWindow", {.WindowAction = "text"});
    rig.Show("ShopWindow");
    EXPECT_TRUE(log.Contains("The window action handed to ActionWindow is of another class"));
    EXPECT_TRUE(log.Contains("No window template for ShopWindow"));
    EXPECT_EQ(rig.Take(), Journal{});
    EXPECT_EQ(rig.State(), before);
    EXPECT_EQ(rig.navigator->CurrentBaseWindowType(), std::optional<std::string>("AWindow"));
}

TEST(NavigatorOperations, EveryShowHidesTheContextMenuButAReopenDoesNot) {
    WindowRig rig;
    int hidden = 0;
    // The token is kept in the rig so that the subscription lasts through the whole test.
    rig.tokens.push_back(
        rig.bus.Subscribe<kernel::HideContextMenuMessage>([&](const kernel::HideContextMenuMessage& m) {
            EXPECT_FALSE(m.ContextMenu().has_value()) << "every menu closes";
            ++hidden;
        }));
    rig.Show("A");
    rig.Show("B");
    rig.CloseRequest("B");
    EXPECT_EQ(rig.Take(), (Journal{"+A", "+B", "-B", "+A"}));
    // One for A and one for B; the return of A after B's close adds none.
    EXPECT_EQ(hidden, 2);
}

TEST(NavigatorOperations, QueueAndHistoryCanBeTrimmedFromOutside) {
    WindowRig rig;
    rig.Show("A");
    rig.Show("B");
    // Without a forced close the request waits: B stays open and the queue becomes C, then A. The
    // first A sits in the history, since showing B closed it.
    rig.Show("C", {.ForceWindowClose = false});
    rig.Show("A", {.ForceWindowClose = false});
    EXPECT_TRUE(rig.navigator->IsWindowOfTypeInQueue("CWindow"));
    rig.navigator->RemoveWindowTypeFromQueue("CWindow");
    EXPECT_FALSE(rig.navigator->IsWindowOfTypeInQueue("CWindow"));
    EXPECT_TRUE(rig.navigator->IsWindowOfTypeInQueue("AWindow"));
    EXPECT_TRUE(rig.navigator->IsWindowOpen("BWindow"));
    EXPECT_FALSE(rig.navigator->IsWindowOpen("AWindow"));
    // The template overload finds the window by its class and must agree with the look-up by name.
    EXPECT_TRUE(rig.navigator->IsWindowOpen<testing::LetterWindow<'B'>>());

    rig.navigator->ClearWindowHistory();
    rig.Take();
    rig.navigator->CloseCurrentWindow(false);
    // Nothing comes back from the history; the queued show of A follows the close.
    EXPECT_EQ(rig.Take(), (Journal{"close B", "-B", "+A"}));
    // The queued A has moved from the queue to the screen, and B, closed this way, was not added
    // to the history.
    EXPECT_EQ(rig.State(), "open=A overlay=full any=1 hist=0 queue=0");
}

TEST(NavigatorOperations, TellsTheEmployeesWhatIsQueuedAndWithdrawsWhenItGoes) {
    WindowRig rig;
    const auto* requests = rig.locator.GetService<park::IWindowRequests>();
    ASSERT_NE(requests, nullptr);
    rig.Show("A");
    rig.Show("B", {.ForceWindowClose = false});
    EXPECT_TRUE(requests->IsWindowRequested("BWindow"));
    EXPECT_FALSE(requests->IsWindowRequested("AWindow")) << "open, no longer queued";
    EXPECT_FALSE(requests->IsWindowRequested("CWindow"));

    // Destroying the windows node must also take the service out of the locator; the pointer
    // fetched earlier is not used again after this.
    rig.graph.DestroyImmediate(rig.windows);
    EXPECT_EQ(rig.locator.GetService<park::IWindowRequests>(), nullptr);
}

TEST(NavigatorSetUp, RefusesTemplatesWithoutAWindowOrOfAClassAlreadyKnown) {
    WindowRig rig;
    rig.graph.AddTemplate("Windows/Plain", R"({"components": [{"class": "Image"}]})");
    rig.graph.AddTemplate("Windows/AnotherA", testing::WindowTemplate("AWindow"));
    EXPECT_THROW(rig.navigator->AddWindowPrefab("Windows/Plain"), std::invalid_argument);
    // The key is the window class, not the template path: a new path with a known class is
    // refused, and the earlier registration stays in force.
    EXPECT_THROW(rig.navigator->AddWindowPrefab("Windows/AnotherA"), std::invalid_argument);
    EXPECT_EQ(rig.navigator->GetWindowPrefab("AWindow"), "Windows/AWindow");
}

// Adds the intro window to the rig and records the target of each ended highlight as a plain
// pointer, meant for comparing identity and not for ownership.
struct IntroRig : WindowRig {
    std::vector<const platform::SceneObject*> highlightsEnded;

    IntroRig() {
        graph.AddTemplate(
            "Windows/IntroWindow",
            R"({"active": false, "components": [)" + std::string(testing::WindowAnimator) +
                R"(, {"class": "IntroWindow", "fields": {"_button": "Continue", "_fakeButton": "Fake"}}],
            "children": [{"name": "Continue", "components": [{"class": "Button"}]},
                         {"name": "Fake", "components": [)" +
                testing::WindowAnimator + "]}]}");
        // The template has to be added before this call, which inspects its components and refuses
        // one without a window.
        navigator->AddWindowPrefab("Windows/IntroWindow");
        // The handler captures this, so the rig must stay at its address while subscribed.
        tokens.push_back(bus.Subscribe<EndHighlightMessage>(
            [this](const EndHighlightMessage& m) { highlightsEnded.push_back(m.Target()); }));
    }
};

TEST(IntroWindow, PlaysItsSoundsEndsTheHighlightAndClosesSilently) {
    IntroRig rig;
    rig.Show("IntroWindow");
    EXPECT_EQ(rig.sound.played, (std::vector<std::string>{"grab_foley_paper_item_pick_rus", "writing_pen"}));

    // The static_cast relies on the template above naming the class IntroWindow; nothing checks it
    // at run time.
    auto& window = *static_cast<IntroWindow*>(rig.Window("IntroWindow"));
    window.CallMethod("TriggerNextAnimation");
    EXPECT_TRUE(rig.AnimatorOf("IntroWindow").IsTriggerSet("opener"));
    ASSERT_EQ(rig.highlightsEnded.size(), 1u);
    EXPECT_EQ(rig.highlightsEnded[0], &window._button->Owner());

    window.CallMethod("FadeButtonOut");
    EXPECT_TRUE(window._fakeButton->IsTriggerSet("fadeOut"));

    rig.Take();
    window.OnCloseClicked();
    // Both entries are there without an Advance(), so this close does not wait for an animation.
    EXPECT_EQ(rig.Take(), (Journal{"close I", "-I"}));
    EXPECT_EQ(rig.sound.played.size(), 2u) << "the intro's close plays no sound";
}

TEST(BaseWindow, TheCloseButtonPlaysTheTapSound) {
    WindowRig rig;
    rig.Show("A");
    // Called by name, as a scene event would do it. The window is already inactive on return, yet
    // Window("A") still finds it.
    rig.Window("A")->CallMethod("OnCloseClicked");
    EXPECT_EQ(rig.sound.played, (std::vector<std::string>{"button_tap_2_appsgamesui"}));
    EXPECT_FALSE(rig.Window("A")->Owner().ActiveSelf());
}

} // namespace
} // namespace mirelon::ui
