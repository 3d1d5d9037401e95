/*
 * Feeds pointer events straight into a draggable list item and checks whether a gesture ends as a
 * tap, a scroll of the list or a drag with a handle. The item passes its input on to a recording
 * list until it is picked up, at which point the list receives an "up". A picked-up item shows as
 * a child of the drag root, so counting those children tells whether a drag is running. Time
 * passes only through loop steps of 0.02 s, which drive the long press, the drag delay and the
 * handle's auto drop.
 */
#include "ui/endless/DragDropItem.h"

#include "platform/loop/FrameLoop.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UiRegistry.h"
#include "ui/UiViews.h"
#include "ui/endless/EndlessSwipeList.h"
#include "ui/endless/ScrollableDragDropItem.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace mirelon::ui {
namespace {

using corvane::core::ui::DragDropHandle;
using corvane::core::ui::IScrollable;
using corvane::core::ui::ScrollableDragDropItem;

// The list an item hands its input to, recording what it got.
struct RecordingList : platform::Component, IScrollable {
    std::vector<std::string> calls;
    void OnPointerDown(platform::PointerEventData&) override { calls.push_back("down"); }
    void OnPointerUp(platform::PointerEventData&) override { calls.push_back("up"); }
    void OnDrag(platform::PointerEventData&) override { calls.push_back("drag"); }
};

// Wires one item to a recording list and a separate drag root. Tests must send Press before MoveTo
// and Release, as all three share one pointer event.
struct ItemRig {
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    platform::SceneObject& root = graph.CreateObject("DragRoot");
    platform::SceneObject& listObject = graph.CreateObject("List");
    RecordingList& list = listObject.AddComponent<RecordingList>();
    ScrollableDragDropItem* item = nullptr;
    platform::PointerEventData pointer;
    int clicks = 0;
    int drops = 0;
    // Held as members so that both subscriptions last as long as the rig whose counters they
    // change.
    platform::Subscription clicked;
    platform::Subscription dropped;

    ItemRig() {
        platform::RegisterUiComponents(graph.Components());
        RegisterUiViews(graph.Components());
        // Being a child of the list object is the item's only link to the list; no field names the
        // list.
        platform::SceneObject& object = graph.CreateObject("Item", &listObject);
        object.AddComponent<platform::RectTransform>();
        item = &object.AddComponent<ScrollableDragDropItem>();
        // Kept apart from the list, so its child count is exactly the number of handles.
        item->DragDropRoot = &root;
        item->DragDropThreshold = 10.0f;
        item->SetEnableDragging(true);
        clicked = item->EventClicked.Subscribe([this](ScrollableDragDropItem&) { ++clicks; });
        dropped = item->EventDropped.Subscribe(
            [this](ScrollableDragDropItem&, platform::PointerEventData&) { ++drops; });
        loop.Step(0.02f);
    }
    void Press(platform::Vector2 at) {
        // Only a press moves pressPosition. Later moves leave it alone, so the distance travelled
        // since the press can be worked out from the event.
        pointer.position = pointer.pressPosition = at;
        item->OnPointerDown(pointer);
    }
    void MoveTo(platform::Vector2 at) {
        pointer.position = at;
        item->OnDrag(pointer);
    }
    void Release() { item->OnPointerUp(pointer); }
    std::size_t Handles() const { return root.ChildCount(); }
};

TEST(ScrollableDragDropItemTest, ATapIsAClickAndGoesToTheListToo) {
    ItemRig rig;
    rig.Press({100, 100});
    // The travel is (3, 1), about 3.2 units against a threshold of 10.
    rig.MoveTo({103, 101}); // below the drag threshold: still a scroll
    rig.Release();
    EXPECT_EQ(rig.clicks, 1);
    EXPECT_EQ(rig.drops, 0);
    EXPECT_EQ(rig.Handles(), 0u);
    EXPECT_EQ(rig.list.calls, (std::vector<std::string>{"down", "drag", "up"}));
    EXPECT_TRUE(rig.pointer.useDragThreshold == false) << "the press follows the finger from the first pixel";
}

TEST(ScrollableDragDropItemTest, ADragPicksTheItemUpAndDropsItFarAwayButCancelsNearby) {
    struct Case {
        platform::Vector2 release;
        // Both releases lie beyond the pickup threshold of 10: 60 units from the press gives a
        // drop, 15 units gives none. Passing the threshold therefore starts a drag but does not by
        // itself make the release a drop.
        int drops;
    } cases[] = {{{100, 160}, 1}, {{100, 115}, 0}};
    for (const Case& c : cases) {
        ItemRig rig;
        rig.Press({100, 100});
        // 30 units of travel pass the threshold, so the handle exists before the release point is
        // tried.
        rig.MoveTo({100, 130});
        ASSERT_EQ(rig.Handles(), 1u) << "picked up";
        ASSERT_NE(rig.item->DragPointer, nullptr);
        EXPECT_EQ(rig.root.Child(0)->GetComponent<ScrollableDragDropItem>(), nullptr)
            << "the copy is no item";
        EXPECT_EQ(rig.list.calls.back(), "up") << "the list lets go of the finger";
        rig.MoveTo(c.release);
        rig.Release();
        // The frame gives a removal that is put off to the frame's end time to take effect before
        // the handles are counted.
        rig.loop.Step(0.02f);
        EXPECT_EQ(rig.drops, c.drops) << c.release.y;
        EXPECT_EQ(rig.clicks, 0) << "no tap while a handle exists";
        EXPECT_EQ(rig.Handles(), 0u) << "the handle goes either way";
        EXPECT_EQ(rig.item->DragPointer, nullptr);
    }
}

TEST(ScrollableDragDropItemTest, LongPressPicksUpWithoutMovement) {
    ItemRig rig;
    rig.item->AutoDragTimer = 0.5f;
    rig.Press({100, 100});
    for (int i = 0; i < 20; ++i) {
        rig.loop.Step(0.02f);
    }
    EXPECT_EQ(rig.Handles(), 0u) << "0.4 s is not yet long";
    // Six more steps bring the hold to 26 * 0.02 = 0.52 s, just past the 0.5 s timer.
    for (int i = 0; i < 6; ++i) {
        rig.loop.Step(0.02f);
    }
    EXPECT_EQ(rig.Handles(), 1u);

    ItemRig moving;
    moving.item->AutoDragTimer = 0.5f;
    // Far out of reach, so distance cannot cause a pickup here and only the timer could.
    moving.item->DragDropThreshold = 1000.0f;
    moving.Press({100, 100});
    moving.MoveTo({104, 100});
    moving.MoveTo({108, 100}); // 8 pixels of travel: no longer holding still
    // 40 steps are 0.8 s, well over the timer, so a handle would show if the travel had not
    // cancelled the long press.
    for (int i = 0; i < 40; ++i) {
        moving.loop.Step(0.02f);
    }
    EXPECT_EQ(moving.Handles(), 0u);
}

TEST(ScrollableDragDropItemTest, EarlyFlicksAndBlockedAxesScrollTheList) {
    ItemRig delayed;
    delayed.item->DragMinDelay = 0.3f;
    delayed.Press({100, 100});
    // 200 units are far above the threshold of 10, so only the delay can hold the pickup back.
    delayed.MoveTo({300, 100});
    EXPECT_EQ(delayed.Handles(), 0u) << "within the delay a flick scrolls";
    // 16 steps make 0.32 s, just over the 0.3 s delay. The pickup still needs another drag event,
    // which the next move sends.
    for (int i = 0; i < 16; ++i) {
        delayed.loop.Step(0.02f);
    }
    delayed.MoveTo({310, 100});
    EXPECT_EQ(delayed.Handles(), 1u) << "after it, the same movement picks up";

    ItemRig horizontalOnly;
    horizontalOnly.item->AllowVerticalDrag = false;
    horizontalOnly.Press({100, 100});
    // The 300 units are purely vertical, the blocked axis, so the list keeps the finger until the
    // real release and gets a single "up".
    horizontalOnly.MoveTo({100, 400});
    horizontalOnly.Release();
    EXPECT_EQ(horizontalOnly.Handles(), 0u);
    EXPECT_EQ(horizontalOnly.list.calls, (std::vector<std::string>{"down", "drag", "up"}));
}

TEST(DragDropHandleTest, AutoDropOncePerRest) {
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    auto& handle = graph.CreateObject("Handle").AddComponent<DragDropHandle>();
    std::vector<platform::Vector2> drops;
    auto token = handle.EventAutoDrop.Subscribe([&](platform::Vector2 at) { drops.push_back(at); });
    platform::PointerEventData pointer;
    pointer.position = {40, 60};
    handle.OnDrag(pointer);
    EXPECT_EQ(handle.Owner().Position(), (platform::Vector3{40, 60, 0}));
    // 40 steps are 0.8 s, long enough for a second drop if the rest timer started over by itself.
    for (int i = 0; i < 40; ++i) {
        loop.Step(0.02f);
    }
    ASSERT_EQ(drops.size(), 1u) << "resting longer does not drop again";
    EXPECT_EQ(drops[0], (platform::Vector2{40, 60}));
    pointer.position = {70, 60};
    // A new drag event at another place arms the auto drop again.
    handle.OnDrag(pointer);
    for (int i = 0; i < 10; ++i) {
        loop.Step(0.02f);
    }
    EXPECT_EQ(drops.size(), 1u) << "0.2 s is not yet a rest";
    // Together with the ten steps before, the handle has now rested for 0.3 s, so the rest time
    // lies between 0.2 and 0.3 s.
    for (int i = 0; i < 5; ++i) {
        loop.Step(0.02f);
    }
    EXPECT_EQ(drops.size(), 2u);
}

} // namespace
} // namespace mirelon::ui
