/*
 * Drives the swipe bar through its scrollbar, as a dragging finger would, and watches the page of
 * a PagedList and the flags of the handle's animator. A value near either end turns one page and
 * raises the flag of one slide, and the frames stepped afterwards bring the handle back to rest.
 * The object is switched off while the bar's fields are filled in, so the bar wakes with its
 * animator and scrollbar already set.
 */
#include "platform/anim/Animator.h"
#include "platform/json/Reader.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Controls.h"
#include "ui/lists/PagedList.h"
#include "ui/lists/Pagers.h"

#include <gtest/gtest.h>
#include <numeric>
#include <vector>

namespace mirelon::ui {
namespace {

// The handle's animator: a slide state per side entered by its flag, and Idle.
constexpr const char* HandleController = R"({
    "parameters": [{"name": "SlideFromRight"}, {"name": "SlideFromLeft"}, {"name": "ShowSwipe"}],
    "states": [{"name": "Idle", "loop": true}, {"name": "SlideFromRight", "length": 0.2},
               {"name": "SlideFromLeft", "length": 0.2}, {"name": "ShowSwipe", "length": 0.2}],
    "transitions": [
        {"from": "Idle", "to": "SlideFromRight", "conditions": [{"parameter": "SlideFromRight"}]},
        {"from": "Idle", "to": "SlideFromLeft", "conditions": [{"parameter": "SlideFromLeft"}]}]})";

TEST(SwipebarViewModelTest, ASwipePastTheEdgeTurnsThePageOnceAndTheHandleReturnsToRest) {
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    platform::SceneObject& object = graph.CreateObject("Swipebar");
    auto& animator = object.AddComponent<platform::Animator>();
    animator.SetController(platform::json::ReadText<platform::AnimatorController>(HandleController));
    auto& scrollbar = object.AddComponent<platform::Scrollbar>();
    object.SetActive(false); // the fields are set before the bar wakes, as a template does
    auto& swipebar = object.AddComponent<SwipebarViewModel>();
    swipebar._hanldeAnimator = &animator;
    swipebar._scrollbar = &scrollbar;
    object.SetActive(true);
    std::vector<int> items(9);
    std::iota(items.begin(), items.end(), 0);
    // Nine items at three a page give pages 0, 1 and 2, so page 1 has a neighbour on both sides.
    PagedList<int> list(3, items);
    swipebar.UpdateData(&list);

    scrollbar.SetValue(0.85f);
    EXPECT_EQ(list.SelectedPageIndex(), 1);
    EXPECT_TRUE(animator.GetBool("SlideFromRight"));
    scrollbar.SetValue(0.95f); // while sliding, nothing more
    EXPECT_EQ(list.SelectedPageIndex(), 1);

    // Five steps of 0.05 s make 0.25 s, which outlasts the 0.2 s slide. The handle must then stand
    // at 0.5 with its flag lowered, or the next swipe would be ignored.
    for (int frame = 0; frame < 5; ++frame) {
        loop.Step(0.05f);
    }
    EXPECT_FALSE(animator.GetBool("SlideFromRight"));
    EXPECT_FLOAT_EQ(scrollbar.Value(), 0.5f);
    EXPECT_EQ(animator.CurrentStateName(), "Idle");

    list.LastPage();
    scrollbar.SetValue(0.9f); // on the last page: the slide plays, the page stays
    EXPECT_EQ(list.SelectedPageIndex(), 2);
    EXPECT_TRUE(animator.GetBool("SlideFromRight"));
    for (int frame = 0; frame < 5; ++frame) {
        loop.Step(0.05f);
    }
    // The low end turns back, from page 2 to page 1.
    scrollbar.SetValue(0.1f);
    EXPECT_EQ(list.SelectedPageIndex(), 1);
    EXPECT_TRUE(animator.GetBool("SlideFromLeft"));
}

} // namespace
} // namespace mirelon::ui
