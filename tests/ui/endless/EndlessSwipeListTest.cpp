/*
 * Drives a swipe list and its page controller through simulated mouse input and frames, and checks
 * position, paging, edges, snapping and wrapping. Lists are copied from an inactive template, so
 * their settings are fixed before they wake. A gesture is a press, some frames of mouse movement
 * and, where a test wants it, a release; Settle then runs frames until scrolling stops. Distances
 * turn into positions at 250 units a cell, and moving left raises the position. The controller
 * tests add buttons and page markers on top of the same rig.
 */
#include "ui/endless/EndlessSwipeList.h"

#include "platform/input/Input.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/UiRegistry.h"
#include "ui/UiViews.h"
#include "ui/endless/SwipeListController.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace mirelon::ui {
namespace {

using corvane::core::ui::EndlessSwipeList;
using corvane::core::ui::SnapMode;
using corvane::core::ui::SwipeListController;

// A horizontal list of 250-unit cells made from a template, as scenes make it: its fields are
// set before it wakes. AutoSize keeps ItemsPerPage and sizes the window to whole cells.
struct ListRig {
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    platform::Input& input = graph.Extension<platform::Input>();
    platform::StandaloneInputModule* module = nullptr;

    ListRig() {
        // Both registrations come before any list is built or copied in this graph.
        platform::RegisterUiComponents(graph.Components());
        RegisterUiViews(graph.Components());
        platform::SceneObject& events = graph.CreateObject("EventSystem");
        events.AddComponent<platform::EventSystem>();
        module = &events.AddComponent<platform::StandaloneInputModule>();
    }

    // Builds a list of the given size and returns the active copy, not the template. It may be
    // called several times on one rig; the earlier lists then stay in the graph and share the same
    // mouse.
    EndlessSwipeList& Make(int items, const std::function<void(EndlessSwipeList&)>& set) {
        platform::SceneObject& prototype = graph.CreateObject("List");
        // Must come before the list component is added, or the list would wake before its fields
        // are set.
        prototype.SetActive(false);
        // 1250 units are five cells of 250, the window that the expected page sizes rest on.
        prototype.AddComponent<platform::RectTransform>().SetSizeDelta({1250.0f, 250.0f});
        for (int i = 0; i < items; ++i) {
            graph.CreateObject("Item" + std::to_string(i), &prototype)
                .AddComponent<platform::RectTransform>();
        }
        auto& list = prototype.AddComponent<EndlessSwipeList>();
        list.AutoSize = true;
        set(list);
        platform::SceneObject& copy = graph.Instantiate(prototype);
        copy.SetActive(true);
        // One frame passes before the caller sees the list, so tests start from a list that has
        // already run.
        loop.Step(0.02f);
        return *copy.GetComponent<EndlessSwipeList>();
    }
    // A written position or page starts its animation in the next frame.
    void Settle(EndlessSwipeList& list) {
        // Without this frame IsScrolling could still be false for a freshly written target, and
        // the loop below would end at once.
        loop.Step(0.02f);
        // The cap of 600 frames is 12 s of simulated time. It keeps an endless animation from
        // hanging the test; the caller's position check then has to catch it.
        for (int i = 0; i < 600 && list.IsScrolling(); ++i) {
            loop.Step(0.02f);
        }
    }
    // Active items by name, in child order.
    static std::vector<std::string> Shown(const EndlessSwipeList& list) {
        std::vector<std::string> shown;
        for (platform::SceneObject* child : list.Owner().Children()) {
            // Child order is not screen order: a wrapped window shows Item7 left of Item0 but
            // lists it last.
            if (child->ActiveSelf()) {
                shown.push_back(child->Name());
            }
        }
        return shown;
    }
    platform::PointerEventData& Pointer() { return module->GetPointerData(-1); }
    // Starts a gesture without ending it, so a test can read the list while the pointer is still
    // down.
    void Press(EndlessSwipeList& list) {
        input.SetMousePosition({600.0f, 100.0f});
        // The frame lets the input module take over the new mouse position before the pointer data
        // goes to the list; otherwise the press could carry an old position.
        loop.Step(0.02f);
        Pointer().eligibleForClick = true;
        list.OnPointerDown(Pointer());
    }
    // Moves the pressed mouse by dx per frame for `frames` frames.
    void Move(float dx, int frames) {
        // Only the mouse and the frames advance; no handler of the list is called here. With dx =
        // 0 the pointer rests, which lets the velocity fall to 0.
        for (int i = 0; i < frames; ++i) {
            input.SetMousePosition(input.MousePosition() + platform::Vector2{dx, 0.0f});
            loop.Step(0.02f);
        }
    }
    void Drag(EndlessSwipeList& list, float dx, int frames) {
        Press(list);
        Move(dx, frames);
        list.OnPointerUp(Pointer());
    }
};

TEST(EndlessSwipeListTest, PagedListPadsToWholePagesAndShowsTheLastPageWithEmptySlots) {
    ListRig rig;
    auto& list = rig.Make(7, [](EndlessSwipeList& l) { l.SnapMode = SnapMode::Page; });
    EXPECT_EQ(list.ItemCount(), 7);
    // Seven items at five a page need two pages, so the count is padded to 2 * 5 = 10. Slots 7 to
    // 9 have no item.
    EXPECT_EQ(list.PaddedItemCount(), 10);
    EXPECT_EQ(list.PageCount(), 2);
    EXPECT_EQ(ListRig::Shown(list), (std::vector<std::string>{"Item0", "Item1", "Item2", "Item3", "Item4"}));

    int finished = 0;
    // The token must stay in scope, as it holds the subscription while the scroll runs.
    auto token = list.EventAutoScrollFinished.Subscribe([&] { ++finished; });
    list.GotoPage(7); // clamped to the last page
    rig.Settle(list);
    EXPECT_EQ(list.Page(), 1);
    EXPECT_FLOAT_EQ(list.ItemPosition(), 5.0f);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(ListRig::Shown(list), (std::vector<std::string>{"Item5", "Item6"}));
    const auto x = [&](const char* name) {
        return list.Owner().FindChild(name)->GetComponent<platform::RectTransform>()->AnchoredPosition().x;
    };
    // The window is centred on 0 and 1250 wide, so the first cell's centre is at -625 + 125 = -500
    // and the next one 250 further on.
    EXPECT_FLOAT_EQ(x("Item5"), -500.0f) << "the first slot of the window";
    EXPECT_FLOAT_EQ(x("Item6"), -250.0f);

    // Clamped at the other end, to page 0.
    list.GotoPage(-1);
    rig.Settle(list);
    EXPECT_EQ(list.Page(), 0);
    EXPECT_FLOAT_EQ(list.ItemPosition(), 0.0f);
}

TEST(EndlessSwipeListTest, WritingPositionAnimatesThereAndItemRoundsHalfToEven) {
    ListRig rig;
    auto& list = rig.Make(10, [](EndlessSwipeList& l) { l.SnapMode = SnapMode::NoSnap; });
    list.Position = 0.5f;
    rig.Settle(list);
    EXPECT_FLOAT_EQ(list.ItemPosition(), 5.0f) << "half of the way to the last page";
    EXPECT_EQ(list.Page(), 1);

    // Drags of exactly 2.5 and 3.5 cells land between items; NoSnap leaves them there.
    auto& left = rig.Make(10, [](EndlessSwipeList& l) { l.SnapMode = SnapMode::NoSnap; });
    rig.Press(left);
    // 5 * 125 = 625 units, or 2.5 cells. The pointer stays down, so neither snapping nor coasting
    // can change the value.
    rig.Move(-125.0f, 5);
    EXPECT_FLOAT_EQ(left.ItemPosition(), 2.5f);
    // Rounding half up would give 3 here. The second drag to 3.5 gives 4, and the two together pin
    // down rounding to the even neighbour.
    EXPECT_EQ(left.Item(), 2);
    rig.Move(-125.0f, 2);
    EXPECT_FLOAT_EQ(left.ItemPosition(), 3.5f);
    EXPECT_EQ(left.Item(), 4);
}

TEST(EndlessSwipeListTest, EdgesGiveWayUnlessEdgeDampingMakesThemHard) {
    struct Case {
        // The two values stand on either side of the switch between soft and hard ends: 0.25 gives
        // way, 10.1 does not.
        float edgeDamping;
        bool beyondStart;
    } cases[] = {{0.25f, true}, {10.1f, false}};
    for (const Case& c : cases) {
        ListRig rig;
        auto& list = rig.Make(10, [&](EndlessSwipeList& l) { l.EdgeDamping = c.edgeDamping; });
        rig.Press(list);
        // The 250 units would be one full cell before the start if the edge did not resist.
        rig.Move(50.0f, 5); // pulls the first item away from the start edge
        EXPECT_EQ(list.ItemPosition() < 0.0f, c.beyondStart) << c.edgeDamping;
        // Half of the five-cell window is 2.5 cells, the furthest a soft edge may give way. At the
        // far end the same limit gives 9 + 2.5 = 11.5.
        EXPECT_GE(list.ItemPosition(), -2.5f);
        rig.Move(-3000.0f, 1); // a fling of 12 cells, far beyond the last item
        if (c.beyondStart) {
            EXPECT_GT(list.ItemPosition(), 9.0f) << "soft ends give way beyond the last item";
            EXPECT_LE(list.ItemPosition(), 11.5f) << "by half a window at most";
        } else {
            // The bound is the index of the last of ten items, not 5, where the last page starts.
            EXPECT_FLOAT_EQ(list.ItemPosition(), 9.0f) << "hard ends hold at the last item";
        }
    }
}

TEST(EndlessSwipeListTest, ReleaseSnapsAtOnceWhenStillAndAfterCoastingWhenFlicked) {
    ListRig rig;
    auto& still = rig.Make(10, [](EndlessSwipeList& l) { l.SnapMode = SnapMode::Item; });
    rig.Press(still);
    // 300 units are 1.2 cells, so the nearest item to snap to is 1.
    rig.Move(-100.0f, 3);
    rig.Move(0.0f, 2); // the pointer rests until the velocity is 0
    EXPECT_EQ(still.Velocity(), 0.0f);
    still.OnPointerUp(rig.Pointer());
    EXPECT_TRUE(still.IsAutoScrolling()) << "snapping started on release";
    rig.Settle(still);
    EXPECT_FLOAT_EQ(still.ItemPosition(), 1.0f);

    auto& flicked = rig.Make(10, [](EndlessSwipeList& l) { l.SnapMode = SnapMode::Item; });
    // The same 1.2 cells as above, but released without a rest, so the list still has velocity and
    // must coast before it may snap.
    rig.Drag(flicked, -100.0f, 3);
    EXPECT_FALSE(flicked.IsAutoScrolling());
    EXPECT_GT(flicked.Velocity(), 0.0f);
    const float released = flicked.ItemPosition();
    rig.Settle(flicked);
    EXPECT_GT(flicked.ItemPosition(), released) << "coasted on";
    EXPECT_FLOAT_EQ(flicked.ItemPosition(), std::nearbyint(flicked.ItemPosition()))
        << "and snapped to an item";
}

TEST(EndlessSwipeListTest, TooFewItemsForEndlessStayBoundedAndEnoughWrap) {
    ListRig rig;
    // Three items cannot fill a window of five, so wrapping would need one item in two places at
    // once.
    auto& few = rig.Make(3, [](EndlessSwipeList& l) { l.Endless = true; });
    rig.Drag(few, 100.0f, 3);
    rig.Settle(few);
    EXPECT_FLOAT_EQ(few.ItemPosition(), 0.0f) << "springs back instead of wrapping";

    auto& many = rig.Make(8, [](EndlessSwipeList& l) {
        l.Endless = true;
        l.SnapMode = SnapMode::Item;
    });
    // The two moves add up to 250 units to the right, taking the position from 0 to -1, which
    // wraps to 7 in a list of eight.
    rig.Drag(many, 125.0f, 2); // one cell backwards from the first item
    rig.Settle(many);
    EXPECT_FLOAT_EQ(many.ItemPosition(), 7.0f) << "wrapped to the last item";
    // On screen the order is 7, 0, 1, 2, 3; Item7 comes last here because Shown follows child
    // order.
    EXPECT_EQ(ListRig::Shown(many), (std::vector<std::string>{"Item0", "Item1", "Item2", "Item3", "Item7"}))
        << "the window runs on from the last item to the first";
}

// Adds the widgets a controller works on to the list rig.
struct ControllerRig : ListRig {
    platform::Button* Button(const char* name) {
        platform::SceneObject& object = graph.CreateObject(name);
        return &object.AddComponent<platform::Button>();
    }
    // Builds the marker tree and the four buttons, then hands over the list. Init comes last, when
    // the fields it may rely on are set.
    SwipeListController& Control(EndlessSwipeList& list) {
        platform::SceneObject& markers = graph.CreateObject("Markers");
        markers.AddComponent<platform::RectTransform>();
        platform::SceneObject& inactive = graph.CreateObject("InactivePages", &markers);
        inactive.AddComponent<platform::RectTransform>();
        // A single dot is made here, yet the test finds three for three pages, so the controller
        // has to supply the others.
        platform::SceneObject& dot = graph.CreateObject("Dot", &inactive);
        dot.AddComponent<platform::RectTransform>();
        dot.AddComponent<platform::Image>();
        platform::SceneObject& active = graph.CreateObject("ActivePage", &markers);
        active.AddComponent<platform::RectTransform>();
        active.AddComponent<platform::Image>();
        auto& controller = graph.CreateObject("Controller").AddComponent<SwipeListController>();
        controller.PageMarkers = markers.GetComponent<platform::RectTransform>();
        controller.BtnPageLeft = Button("Left");
        controller.BtnPageRight = Button("Right");
        controller.BtnPageFirst = Button("First");
        controller.BtnPageLast = Button("Last");
        controller.Init(list);
        return controller;
    }
};

TEST(SwipeListControllerTest, ButtonsFollowThePageAndMarkersCountThePages) {
    ControllerRig rig;
    auto& list = rig.Make(12, [](EndlessSwipeList& l) { l.SnapMode = SnapMode::Page; });
    auto& controller = rig.Control(list);
    rig.loop.Step(0.02f);
    EXPECT_FALSE(controller.BtnPageLeft->Owner().ActiveSelf());
    EXPECT_FALSE(controller.BtnPageFirst->Owner().ActiveSelf());
    EXPECT_TRUE(controller.BtnPageRight->Interactable());
    // 12 items at five a page make three pages, the last one partly filled.
    EXPECT_EQ(controller.PageMarkers->Owner().FindChild("InactivePages")->ChildCount(), 3u);
    // Three markers 50 units apart span 100 between the outer centres, so the row starts at -50 to
    // be centred.
    EXPECT_FLOAT_EQ(controller.PageMarkers->AnchoredPosition().x, -50.0f);

    controller.OnMovePageRight();
    rig.Settle(list);
    EXPECT_EQ(list.Page(), 1);
    controller.OnMovePageLast();
    rig.Settle(list);
    EXPECT_EQ(list.Page(), 2);
    // Settle can stop in the very frame in which the list comes to rest; one more frame lets the
    // controller react to the final page.
    rig.loop.Step(0.02f);
    EXPECT_FALSE(controller.BtnPageRight->Owner().ActiveSelf());
    EXPECT_TRUE(controller.BtnPageLeft->Interactable());
    const auto* active =
        controller.PageMarkers->Owner().FindChild("ActivePage")->GetComponent<platform::RectTransform>();
    // Page 2 puts the active marker two steps of 50 units from the first.
    EXPECT_FLOAT_EQ(active->AnchoredPosition().x, 100.0f);
    controller.OnMovePageRight(); // clamped at the last page
    rig.Settle(list);
    EXPECT_EQ(list.Page(), 2);
}

TEST(SwipeListControllerTest, AnEndlessListLeavesTheButtonsAlone) {
    ControllerRig rig;
    auto& list = rig.Make(12, [](EndlessSwipeList& l) { l.Endless = true; });
    auto& controller = rig.Control(list);
    controller.SwipeList = &list;
    // Set by hand before the frame, so that a controller which still managed the buttons would
    // show itself by switching this one on again or hiding it.
    controller.BtnPageLeft->SetInteractable(false);
    rig.loop.Step(0.02f);
    EXPECT_TRUE(controller.BtnPageLeft->Owner().ActiveSelf());
    EXPECT_FALSE(controller.BtnPageLeft->Interactable());
    EXPECT_TRUE(controller.BtnPageRight->Interactable());
    controller.OnMovePageLeft(); // endless: no clamp, wraps round
    rig.Settle(list);
    // One step back from page 0 of three lands on page 2, where a bounded list would have stayed
    // on page 0.
    EXPECT_EQ(list.Page(), 2);
}

} // namespace
} // namespace mirelon::ui
