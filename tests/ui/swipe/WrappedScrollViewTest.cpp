/*
 * Checks how the paged scroll view answers drags, locks, page tweens and nested scrollers, and
 * checks the smoothing formula by itself. The scene tests build a fresh SwipeRig, fill it with
 * nine items on three pages and step once before sending input. They then move the mouse or a
 * touch over several frames, let the pages settle, and compare page positions with the provider's
 * current page. Both are compared because the pages could rest in one place while the provider has
 * another page current.
 */
#include "ui/swipe/WrappedScrollView.h"

#include "platform/ui/Layout.h"
#include "ui/swipe/SwipeRig.h"
#include "ui/swipe/SwipeTypes.h"

#include <cmath>
#include <gtest/gtest.h>

namespace mirelon::ui {
namespace {

using testing::SwipeRig;

// Tolerance in pixels for pages that glide to rest and may stop slightly off the exact position.
constexpr float Near = 0.5f;

// Where the pages rest after a drag, and which page the provider then has current.
TEST(WrappedScrollViewTest, SwipesCountOnlyBeyondTheThreshold) {
    // A configThreshold of 0 leaves the view's own 50 pixels in force; page is the index expected
    // after the drag.
    struct Case {
        const char* name;
        float configThreshold;
        int startPage;
        float dx, dy;
        int page;
    };
    // The distance must exceed the threshold: 50 pixels stay on page 0, 51 move on. The diagonal
    // rows are about 67 pixels long (the root of 30² + 60²), so they count although their x part
    // alone is below 50. Nine items at three per page give pages 0 to 2, so the last two rows push
    // against the ends.
    const Case cases[] = {
        {"exactly the default threshold", 0.0f, 0, -50.0f, 0.0f, 0},
        {"one pixel more", 0.0f, 0, -51.0f, 0.0f, 1},
        {"backwards", 0.0f, 1, 51.0f, 0.0f, 0},
        {"a config threshold of 0 keeps 50", 0.0f, 0, -50.0f, 0.0f, 0},
        {"a config threshold replaces 50", 80.0f, 0, -79.0f, 0.0f, 0},
        {"beyond the config threshold", 80.0f, 0, -81.0f, 0.0f, 1},
        // 30 sideways and 60 up: long enough, and the x sign alone gives the direction.
        {"mostly vertical, forward", 0.0f, 0, -30.0f, 60.0f, 1},
        {"mostly vertical, backward", 0.0f, 1, 30.0f, -60.0f, 0},
        {"forward on the last page", 0.0f, 2, -120.0f, 0.0f, 2},
        {"backward on the first page", 0.0f, 0, 120.0f, 0.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SwipeRig rig(3, true, c.configThreshold);
        rig.SetItems(9);
        rig.Step();
        rig.provider->JumpToPage(c.startPage);
        rig.Settle();
        // Stops the test here if the start page is not in place, as the drag would then prove
        // nothing.
        ASSERT_NEAR(rig.PageX(c.startPage), 0.0f, Near);

        rig.Drag(c.dx, c.dy);
        rig.Settle();

        EXPECT_EQ(rig.provider->CurrentPageIndex(), c.page);
        EXPECT_NEAR(rig.PageX(c.page), 0.0f, Near) << "the current page fills the view";
        EXPECT_NEAR(rig.PageY(c.page), 0.0f, 1e-3f) << "a horizontal list never moves along y";
    }
}

TEST(WrappedScrollViewTest, ShortDragGlidesBackWithoutSwipe) {
    SwipeRig rig;
    rig.SetItems(9);
    rig.Step();
    const platform::Vector2 start{400.0f, 300.0f};
    rig.input.SetMousePosition(start);
    rig.input.PressMouseButton(0);
    rig.Step();
    // Four moves of 10 pixels make 40, which is short of the default threshold of 50.
    for (int i = 1; i <= 4; ++i) {
        rig.input.SetMousePosition({start.x - 10.0f * static_cast<float>(i), start.y});
        rig.Step();
    }
    EXPECT_NEAR(rig.PageX(0), -40.0f, Near) << "the pages follow the finger one to one";
    rig.input.ReleaseMouseButton(0);
    rig.Step();
    EXPECT_FALSE(rig.view->SwipeTriggered());
    // Paused game: the pages still move, on unscaled time.
    rig.loop.SetTimeScale(0.0f);
    rig.Settle();
    EXPECT_EQ(rig.provider->CurrentPageIndex(), 0);
    EXPECT_NEAR(rig.PageX(0), 0.0f, Near);
    // The neighbour rests one view width to the right, so the pages have returned together.
    EXPECT_NEAR(rig.PageX(1), SwipeRig::Width, Near);
}

TEST(WrappedScrollViewTest, VerticalListAdvancesWhenTheFingerMovesUp) {
    SwipeRig rig(3, false);
    rig.SetItems(9);
    rig.Step();
    EXPECT_NEAR(rig.PageY(1), -300.0f, Near) << "pages run downwards";
    // 60 pixels upwards is beyond the threshold of 50. The page below, at y = -300, has to rise to
    // 0 to become current.
    rig.Drag(0.0f, 60.0f);
    rig.Settle();
    EXPECT_EQ(rig.provider->CurrentPageIndex(), 1);
    EXPECT_NEAR(rig.PageY(1), 0.0f, Near);
    EXPECT_NEAR(rig.PageX(1), 0.0f, 1e-3f);
}

TEST(WrappedScrollViewTest, EffectiveLockStopsAndRestartsInputAtOnce) {
    // Three separate switches are run through the same steps, and each must show up in Locked().
    // The lambdas capture nothing, so they convert to plain function pointers.
    struct Case {
        const char* name;
        void (*lock)(WrappedScrollView&, bool);
    };
    const Case cases[] = {
        {"Locked", [](WrappedScrollView& v, bool on) { v.Locked(on); }},
        {"Blocked", [](WrappedScrollView& v, bool on) { v.Blocked(on); }},
        {"InputDisable", [](WrappedScrollView& v, bool on) { v.InputDisable(on); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SwipeRig rig;
        rig.SetItems(9);
        rig.Step();
        // Lock in the middle of a drag: the drag ends at once and later moves are not read.
        rig.input.SetMousePosition({400.0f, 300.0f});
        rig.input.PressMouseButton(0);
        rig.Step();
        rig.input.SetMousePosition({380.0f, 300.0f});
        rig.Step();
        // The lock is meant to interrupt a drag, so the case is void unless one is running by now.
        ASSERT_TRUE(rig.view->Dragging());
        c.lock(*rig.view, true);
        EXPECT_TRUE(rig.view->Locked());
        EXPECT_FALSE(rig.view->Dragging());
        // This point is 200 pixels left of the press, far beyond the threshold. If the move were
        // read, the list would leave page 0.
        rig.input.SetMousePosition({200.0f, 300.0f});
        rig.Step();
        rig.input.ReleaseMouseButton(0);
        rig.Settle();
        EXPECT_EQ(rig.provider->CurrentPageIndex(), 0);
        EXPECT_NEAR(rig.PageX(0), 0.0f, Near);

        c.lock(*rig.view, false);
        EXPECT_FALSE(rig.view->Locked());
        rig.Drag(-120.0f);
        rig.Settle();
        EXPECT_EQ(rig.provider->CurrentPageIndex(), 1) << "input runs again";
    }
}

TEST(WrappedScrollViewTest, TweenToPageLocksForItsDurationOnly) {
    SwipeRig rig;
    rig.SetItems(9);
    rig.Step();

    // Indices just outside 0 to 2 must start no tween and, above all, leave no lock behind, since
    // no tween end would come to lift it.
    for (int outside : {-1, 3}) {
        rig.view->TweenToPage(outside);
        EXPECT_FALSE(rig.view->Tweening());
        EXPECT_FALSE(rig.view->Locked());
    }

    rig.view->TweenToPage(2);
    EXPECT_TRUE(rig.view->Tweening());
    EXPECT_TRUE(rig.view->Locked());
    // Five frames are 0.1 s. Page 2 starts at two widths, x = 800, and must now be strictly
    // between there and 0.
    rig.Step(5);
    const float midway = rig.PageX(2);
    EXPECT_GT(midway, 0.0f);
    EXPECT_LT(midway, 2.0f * SwipeRig::Width);
    rig.Settle();
    EXPECT_FALSE(rig.view->Tweening());
    EXPECT_FALSE(rig.view->Locked());
    EXPECT_NEAR(rig.PageX(2), 0.0f, Near);
    EXPECT_EQ(rig.provider->CurrentPageIndex(), 2) << "the tween's end selects the page";

    // A lock set by the caller does not stop the tween, and the tween must not clear it when it
    // ends.
    rig.view->Locked(true);
    rig.view->TweenToPage(0);
    rig.Settle();
    EXPECT_NEAR(rig.PageX(0), 0.0f, Near);
    EXPECT_TRUE(rig.view->Locked()) << "locked by code before, locked after";
}

TEST(WrappedScrollViewTest, TouchOnAnEnabledNestedScrollerMovesOnlyThatOne) {
    SwipeRig rig;
    // Set before the lock is toggled below, so that the restarted routine runs with the flag on.
    rig.view->_checkForChildScrollViews = true;
    rig.SetItems(9);
    rig.Step();
    // A nested list inside page 0, covering the view's centre, with two pages of its own.
    platform::SceneObject& nested = rig.graph.CreateObject("Nested", &rig.Page(0));
    nested.AddComponent<platform::RectTransform>().SetSizeDelta({200.0f, 200.0f});
    nested.AddComponent<platform::LayoutElement>().SetIgnoreLayout(true); // not a cell of the page's grid
    auto& inner = nested.AddComponent<WrappedScrollView>();
    // Inner pages stand side by side, at x = 0 and x = 200.
    for (int i = 0; i < 2; ++i) {
        platform::SceneObject& page = rig.graph.CreateObject("Inner" + std::to_string(i), &nested);
        page.AddComponent<platform::RectTransform>().SetSizeDelta({200.0f, 200.0f});
        page.GetComponent<platform::RectTransform>()->SetAnchoredPosition(
            {200.0f * static_cast<float>(i), 0.0f});
    }
    // The pages were added by hand after the component, so its child list has to be refreshed.
    inner.UpdateChildrenLists();
    // The outer routine collects its nested scrollers when it starts.
    rig.view->InputDisable(true);
    rig.view->InputDisable(false);
    rig.Step();

    rig.input.BeginTouch(1, {400.0f, 300.0f});
    rig.Step();
    rig.input.MoveTouch(1, {330.0f, 300.0f});
    rig.Step();
    const platform::Vector2 innerPage =
        nested.Child(0)->GetComponent<platform::RectTransform>()->AnchoredPosition();
    // The touch went from 400 to 330, so the inner page sits at -70. That is also beyond the outer
    // list's threshold of 50, so the outer list would change page had it read the same touch.
    EXPECT_NEAR(innerPage.x, -70.0f, Near);
    EXPECT_NEAR(rig.PageX(0), 0.0f, Near) << "the outer list stays";
    rig.input.EndTouch(1);
    rig.Settle();
    EXPECT_EQ(rig.provider->CurrentPageIndex(), 0);
}

TEST(WrappedScrollViewTest, SmoothingVelocityFollowsThePublishedStep) {
    struct Case {
        float offset, velocity, smoothTime, dt, expected;
    };
    // ω = 20, x = 0.4, e = 1 / 1.49184: t = (v − ω·offset)·dt, v' = (v − ω·t)·e.
    const Case cases[] = {
        {-40.0f, 600.0f, 0.1f, 0.02f, (600.0f - 20.0f * 28.0f) / 1.49184f},
        {40.0f, 0.0f, 0.1f, 0.02f, (0.0f - 20.0f * -16.0f) / 1.49184f},
        // A step that would pass the target stops.
        {1.0f, 5000.0f, 0.1f, 0.02f, 0.0f},
    };
    for (const Case& c : cases) {
        // First row: t = (600 + 800) · 0.02 = 28, so v' = (600 - 560) / 1.49184, about 26.8.
        // Second row: t = -800 · 0.02 = -16, so v' = 320 / 1.49184, about 214.5. In the third row
        // the target is 1 away while the velocity covers 100 in one step, so the result is 0.
        EXPECT_NEAR(swipe::SmoothDampVelocity(c.offset, c.velocity, c.smoothTime, c.dt), c.expected, 1e-2f);
    }
    // The cut-off for zero lies between these two lengths.
    EXPECT_TRUE(swipe::IsZero({1e-6f, 0.0f}));
    EXPECT_FALSE(swipe::IsZero({1e-5f, 0.0f}));
}

} // namespace
} // namespace mirelon::ui
