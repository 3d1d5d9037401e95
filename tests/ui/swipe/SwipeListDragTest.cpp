/*
 * Checks when dragging an item out of a swipe list turns into a real drag and drop, and that the
 * list is locked only while that drag lasts. The rig provides an input manager with an idle
 * default mode, adds the drag manager, and turns the first view of page 0 into a draggable item.
 * The test then calls the item's begin, drag and end handlers directly with made-up pointer
 * events.
 */
#include "ui/swipe/SwipeListDrag.h"

#include "input/dragdrop/DragDropManager.h"
#include "input/modes/InputManager.h"
#include "ui/swipe/SwipeRig.h"

#include <gtest/gtest.h>
#include <string>

namespace mirelon::ui {
namespace {

using testing::SwipeRig;

class ItemData : public platform::Component, public input::IDragObjectDataProvider {
public:
    std::string Sprite() const override { return "icon_item"; }
    std::any DragSource() const override { return 1; }
    platform::SceneObject* DragObjectPosition() const override { return &Owner(); }
    input::DragDropControl* DragControl() override { return nullptr; }
    input::DragCursorType CursorType() const override { return input::DragCursorType::DefaultCursor; }
    bool MayDrag() const override { return true; }
};

struct IdleMode : input::InputMode {
    void Start() override {}
    void CommitInternal() override {}
    void CancelInternal() override {}
    bool ShouldScrollAtBorder() const override { return false; }
};

// An item of page 0 that drags only past (0, 30) and locks the list while it is dragged.
struct DragItemRig : SwipeRig {
    input::InputManager switchboard;
    IdleMode idle;
    input::DragDropManager* manager = nullptr;
    SwipeListDragObject* item = nullptr;

    DragItemRig() {
        graph.SetTemplateFolder(std::string(MIRELON_DATA_DIR) + "/ui");
        // The input manager is provided, with its default mode set, before the drag manager
        // component is added. The test ends by expecting that same idle mode to be current again.
        locator.Provide<kernel::IInputManager>(&switchboard);
        switchboard.SetDefaultInputMode(idle);
        switchboard.StopInputMode(input::InputModeStop::Cancel);
        platform::SceneObject& managerObject = graph.CreateObject("DragDrop", canvas);
        managerObject.AddComponent<platform::RectTransform>();
        manager = &managerObject.AddComponent<input::DragDropManager>();
        list->AddComponent<SwipeListDragControle>().Config = config;
        SetItems(9);
        Step();
        // Views exist only after SetItems and a step, so the item cannot be fetched earlier.
        platform::SceneObject& itemObject = ViewsOn(0)[0]->Owner();
        itemObject.AddComponent<ItemData>();
        item = &itemObject.AddComponent<SwipeListDragObject>();
        item->ThresholdX = 0;
        item->ThresholdY = 30;
        item->LockSwipeList = true;
        Step();
    }

    platform::PointerEventData At(float x, float y) const {
        platform::PointerEventData event;
        // The press point is fixed, so an event's drag offset is its position minus (400, 300).
        event.pressPosition = {400.0f, 300.0f};
        event.position = {x, y};
        return event;
    }
};

TEST(SwipeListDragObjectTest, StartsOnlyPastBothThresholdsAndLocksTheList) {
    DragItemRig rig;
    auto press = rig.At(400.0f, 300.0f);
    rig.item->OnBeginDrag(press);
    for (float x : {420.0f, 480.0f, 600.0f}) {
        auto sideways = rig.At(x, 300.0f);
        rig.item->OnDrag(sideways);
    }
    EXPECT_FALSE(rig.item->StartedDragging()) << "purely horizontal: never";
    EXPECT_EQ(rig.manager->Cursor(), nullptr);
    EXPECT_FALSE(rig.view->Locked());

    // The offset is (1, 31), just past the thresholds of 0 and 30. The sideways moves before it
    // reached 200 across but 0 up, so the vertical threshold held them back.
    auto diagonal = rig.At(401.0f, 331.0f);
    rig.item->OnDrag(diagonal);
    EXPECT_TRUE(rig.item->StartedDragging());
    EXPECT_NE(rig.manager->Cursor(), nullptr);
    EXPECT_TRUE(rig.view->Locked());

    auto end = rig.At(401.0f, 331.0f);
    rig.item->OnEndDrag(end);
    EXPECT_FALSE(rig.item->StartedDragging());
    EXPECT_FALSE(rig.view->Locked());
    EXPECT_EQ(rig.switchboard.GetCurrentInputMode(), &rig.idle);
}

} // namespace
} // namespace mirelon::ui
