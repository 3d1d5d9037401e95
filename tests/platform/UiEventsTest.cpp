/*
 * Feeds mouse, touch and wheel input to the UI event system, steps the frame loop, and compares
 * the order of the callbacks that reach the objects. A recorder component on each object of
 * interest writes its callbacks into one log shared by the test, so the order between objects can
 * be checked as well. Some recorders also change the event data while handling it, to test how the
 * event system reacts. The selectable test records state transitions instead.
 */
#include "platform/ui/Layout.h"
#include "platform/ui/Selectables.h"
#include "support/UiFixture.h"

#include <gtest/gtest.h>

namespace platform = mirelon::platform;
using platform::PointerEventData;
using platform::SceneObject;

namespace {

// Logs every pointer event it gets, and its updates, as "<event> <object>".
struct Recorder : platform::Component,
                  platform::IPointerEnterHandler,
                  platform::IPointerExitHandler,
                  platform::IPointerDownHandler,
                  platform::IPointerUpHandler,
                  platform::IPointerClickHandler,
                  platform::IBeginDragHandler,
                  platform::IDragHandler,
                  platform::IEndDragHandler,
                  platform::IDropHandler,
                  platform::IScrollHandler {
    explicit Recorder(std::vector<std::string>* log) : log(log) {}
    void Note(const char* what) { log->push_back(std::string(what) + " " + Owner().Name()); }
    void OnPointerEnter(PointerEventData&) override { Note("enter"); }
    void OnPointerExit(PointerEventData&) override { Note("exit"); }
    void OnPointerDown(PointerEventData& data) override {
        Note("down");
        if (forgetPress) {
            data.pointerPress = {}; // a release after this is no click
            // With the entered object forgotten too, the event system takes the pointer as newly
            // arrived and sends another enter, although the mouse has not moved.
            data.pointerEnter = {};
        }
    }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData&) override { Note("click"); }
    void OnBeginDrag(PointerEventData& data) override {
        Note("begin-drag");
        if (handOver) {
            // Changes the drag target while the begin is being handled, so the drag and end-drag
            // that follow go to the other object.
            data.pointerDrag = handOver->Ref();
        }
    }
    void OnDrag(PointerEventData&) override { Note("drag"); }
    void OnEndDrag(PointerEventData&) override { Note("end-drag"); }
    void OnDrop(PointerEventData&) override { Note("drop"); }
    void OnScroll(PointerEventData& data) override {
        // The cast drops fractions, so tests should scroll by whole amounts.
        log->push_back("scroll " + Owner().Name() + " " +
                       std::to_string(static_cast<int>(data.scrollDelta.y)));
    }
    // Off by default, so that logs hold only pointer events and do not depend on the number of
    // frames.
    void OnUpdate(float) override {
        if (logUpdates) {
            Note("update");
        }
    }
    // Points to the fixture's log, which the recorder does not own.
    std::vector<std::string>* log;
    bool forgetPress = false;
    bool logUpdates = false;
    // While null, a drag stays with the object it began on.
    SceneObject* handOver = nullptr;
};

struct UiEventsTest : ::testing::Test, mirelon::testing::UiFixture {
    std::vector<std::string> log;

    Recorder& Record(SceneObject& object) { return object.AddComponent<Recorder>(&log); }
    // Casts at a point directly, without moving the pointer or sending events, and returns the
    // names in the order of the hits, topmost first.
    std::vector<std::string> Hits(platform::Vector2 at) {
        PointerEventData data;
        data.position = at;
        std::vector<platform::RaycastResult> results;
        events->RaycastAll(data, results);
        std::vector<std::string> names;
        for (const auto& hit : results) {
            names.push_back(hit.gameObject->Name());
        }
        return names;
    }
};

} // namespace

TEST_F(UiEventsTest, OverlappingWindowsGetPointerEventsByCanvasOrderThenSiblingOrder) {
    SceneObject& low = MakeCanvas("Low", 0);
    SceneObject& high = MakeCanvas("High", 10);
    Record(MakeBox("Back", low, 0, 0, 200, 200));
    Record(MakeBox("Front", low, 100, 100, 200, 150));  // later sibling: above Back
    Record(MakeBox("Popup", high, 150, 150, 100, 100)); // higher canvas: above both
    loop.Step(0.02f);

    // The point lies in all three boxes: Back spans 0 to 200, Front 100 to 300 by 100 to 250, and
    // Popup 150 to 250. (120, 120) is outside Popup, and (390, 290) is outside them all.
    EXPECT_EQ(Hits({175, 175}), (std::vector<std::string>{"Popup", "Front", "Back"}));
    EXPECT_EQ(Hits({120, 120}), (std::vector<std::string>{"Front", "Back"}));
    EXPECT_TRUE(Hits({390, 290}).empty());

    Click({175, 175});
    EXPECT_EQ(log, (std::vector<std::string>{"enter Popup", "down Popup", "up Popup", "click Popup"}));

    log.clear();
    high.GetComponent<platform::Canvas>()->SetSortingOrder(-5); // now under the low canvas
    // Moving here first makes the pointer leave Popup and enter Front. The click at (175, 175)
    // then brings no second enter, because Front now lies above Popup there as well.
    input.SetMousePosition({120, 120});
    loop.Step(0.02f);
    Click({175, 175});
    EXPECT_EQ(log, (std::vector<std::string>{"exit Popup", "enter Front", "down Front", "up Front",
                                             "click Front"}));

    log.clear();
    // Takes Front out of the raycast though it is still in place above, so the pointer leaves it
    // and the click falls through to Back.
    low.FindChild("Front")->AddComponent<platform::CanvasGroup>().SetBlocksRaycasts(false);
    Click({120, 120});
    EXPECT_EQ(log,
              (std::vector<std::string>{"exit Front", "enter Back", "down Back", "up Back", "click Back"}));
}

TEST_F(UiEventsTest, PointerCallbacksComeBeforeUpdateAndAClearedPressIsNoClick) {
    SceneObject& canvas = MakeCanvas("Canvas", 0);
    Recorder& tip = Record(MakeBox("Tip", canvas, 0, 0, 100, 100));
    tip.logUpdates = true;
    input.SetMousePosition({50, 50});
    input.PressMouseButton(0);
    loop.Step(0.02f);
    // All three come from a single frame, so an object's update already sees the effect of its
    // pointer callbacks.
    EXPECT_EQ(log, (std::vector<std::string>{"enter Tip", "down Tip", "update Tip"}));

    log.clear();
    tip.logUpdates = false;
    // Set while the button is held, so it acts from the next press on: the release below still
    // ends a normal press with up and click.
    tip.forgetPress = true;
    input.ReleaseMouseButton(0);
    loop.Step(0.02f);
    input.PressMouseButton(0);
    loop.Step(0.02f);
    input.ReleaseMouseButton(0);
    loop.Step(0.02f);
    // After the second press neither up nor click follows, since the release finds no pressed
    // object; the late enter comes from the cleared pointerEnter.
    EXPECT_EQ(log, (std::vector<std::string>{"up Tip", "click Tip", "down Tip", "enter Tip"}));
}

TEST_F(UiEventsTest, DragStartsPastTheThresholdCanBeHandedOverAndEndsWithADrop) {
    SceneObject& canvas = MakeCanvas("Canvas", 0);
    SceneObject& item = MakeBox("Item", canvas, 0, 0, 100, 100);
    SceneObject& cursor = MakeBox("Cursor", canvas, 300, 200, 50, 50);
    SceneObject& slot = MakeBox("Slot", canvas, 200, 0, 100, 100);
    // Item hands its drag to Cursor, which does not even lie under the pointer.
    Record(item).handOver = &cursor;
    Record(cursor);
    Record(slot);
    input.SetMousePosition({50, 50});
    input.PressMouseButton(0);
    loop.Step(0.02f);
    input.SetMousePosition({55, 50}); // within the 10 pixel threshold
    loop.Step(0.02f);
    // 200 pixels from the press, and over Slot: the pointer changes object first, then the drag
    // begins on Item, where the press was.
    input.SetMousePosition({250, 50});
    loop.Step(0.02f);
    input.ReleaseMouseButton(0);
    loop.Step(0.02f);
    // Item's press is let go as soon as the drag belongs to another object, so its up comes before
    // the first drag of Cursor and no click follows. On release the drop goes to the object under
    // the pointer, before the dragged one hears the end.
    EXPECT_EQ(log, (std::vector<std::string>{"enter Item", "down Item", "exit Item", "enter Slot",
                                             "begin-drag Item", "up Item", "drag Cursor", "drop Slot",
                                             "end-drag Cursor"}));
}

TEST_F(UiEventsTest, TouchesAreSeparatePointersAndTheScrollWheelReachesTheHandlerAbove) {
    SceneObject& canvas = MakeCanvas("Canvas", 0);
    SceneObject& list = MakeBox("List", canvas, 0, 0, 200, 300);
    Record(list);
    MakeBox("Row", list, 0, 0, 200, 50); // an image without handlers: the event goes up to List
    input.SetMousePosition({10, 10});
    input.SetAxis("Mouse ScrollWheel", 2.0f);
    loop.Step(0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"enter List", "scroll List 2"}));
    EXPECT_TRUE(events->IsPointerOverGameObject());

    log.clear();
    // Touches the spot where the mouse already rests. As a pointer of its own the touch brings a
    // second enter, and an exit when it ends, while the mouse pointer's hover on List is not
    // disturbed.
    input.BeginTouch(3, {10, 10});
    loop.Step(0.02f);
    input.EndTouch(3);
    loop.Step(0.02f);
    EXPECT_EQ(log,
              (std::vector<std::string>{"enter List", "down List", "up List", "click List", "exit List"}));
}

TEST_F(UiEventsTest, SelectableStatesGoThroughTheOverridableTransition) {
    struct StateLog : platform::Button {
        std::vector<platform::SelectionState> states;
        // Records the state and then passes it on to the base, which applies the tint checked at
        // the end of the test.
        void DoStateTransition(platform::SelectionState state, bool instant) override {
            states.push_back(state);
            Button::DoStateTransition(state, instant);
        }
    };
    using S = platform::SelectionState;
    SceneObject& canvas = MakeCanvas("Canvas", 0);
    SceneObject& box = MakeBox("Ok", canvas, 0, 0, 100, 100, {0.5f, 0.25f, 1.0f, 0.8f});
    auto& button = box.AddComponent<StateLog>();
    int clicks = 0;
    button.OnClick().AddListener([&] { ++clicks; });
    // Drops the states logged while the component was being added, so the list starts with the
    // first pointer move.
    button.states.clear();

    input.SetMousePosition({50, 50});
    loop.Step(0.02f);
    Click({50, 50});
    input.SetMousePosition({300, 200});
    loop.Step(0.02f);
    button.SetInteractable(false);
    // A full click on the disabled button, which must leave the click count at 1.
    Click({50, 50});
    EXPECT_EQ(clicks, 1);
    // Every evaluation goes through the transition, a repeated state too.
    EXPECT_EQ(button.states, (std::vector<S>{S::Highlighted, S::Selected, S::Pressed, S::Selected,
                                             S::Selected, S::Disabled, S::Disabled, S::Disabled}));
    // The default tint shows the disabled colour over the target graphic's own, which it keeps.
    const auto* image = box.GetComponent<platform::Image>();
    EXPECT_FLOAT_EQ(image->GetColor().b, 1.0f);
    EXPECT_FLOAT_EQ(image->GetColor().a, 0.8f);
    // The drawn colour is the image's own times the tint: 0.5 * 0.78 = 0.39 for red and 0.8 * 0.5
    // = 0.4 for alpha.
    EXPECT_FLOAT_EQ(image->DrawnColor().r, 0.5f * 0.78f);
    EXPECT_FLOAT_EQ(image->DrawnColor().g, 0.25f * 0.78f);
    EXPECT_FLOAT_EQ(image->DrawnColor().a, 0.8f * 0.5f);
}

TEST_F(UiEventsTest, PhysicsRaycasterHitsCollidersOfItsLayersBehindTheUi) {
    SceneObject& camera = graph.CreateObject("Camera");
    auto& caster = camera.AddComponent<platform::PhysicsRaycaster>();
    // A bit mask with one bit per layer: only colliders on layer 13, where Dino is put below, can
    // be hit.
    caster.SetEventMask(1 << 13);
    SceneObject& dino = graph.CreateObject("Dino");
    dino.SetLayer(13);
    dino.SetLocalPosition({50, 50, 0});
    dino.AddComponent<platform::BoxCollider>().SetSize({20, 20, 20});
    Record(dino);
    SceneObject& rock = graph.CreateObject("Rock"); // nearer, but on another layer
    // Its box spans -11 to -9 in z and Dino's -10 to 10, so without the mask Rock would be in the
    // way.
    rock.SetLocalPosition({50, 50, -10});
    rock.AddComponent<platform::BoxCollider>().SetSize({20, 20, 2});
    SceneObject& canvas = MakeCanvas("Canvas", 0);
    MakeBox("Hud", canvas, 0, 200, 400, 100);

    EXPECT_EQ(Hits({50, 50}), (std::vector<std::string>{"Dino"}));
    EXPECT_EQ(Hits({50, 250}), (std::vector<std::string>{"Hud"}));
    Click({50, 50});
    EXPECT_EQ(log, (std::vector<std::string>{"enter Dino", "down Dino", "up Dino", "click Dino"}));
    // Dino receives the pointer events, but a hit by the physics raycaster does not count as being
    // over the UI.
    EXPECT_FALSE(events->IsPointerOverGameObject());
}
