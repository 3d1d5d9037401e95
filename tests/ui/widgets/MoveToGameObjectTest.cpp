/*
 * Checks how a UI element follows a world point: where it lands on the canvas, when it hides, how
 * it scales, sorts and stays in bounds, and how it asks for camera focus. ElementRig supplies a
 * real scene graph, main camera and canvas, and Make hangs a Follower under that canvas with a
 * Text child. A test then changes the target, the scale or the switches and calls UpdatePosition
 * itself, as no frame is stepped here. The results are read back from the element's own transform,
 * its active flag and the active flag of its text.
 */
#include "ui/widgets/MoveToGameObject.h"

#include "kernel/services/MessageBus.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/Camera.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Screen.h"
#include "platform/ui/Graphics.h"
#include "support/FakeServiceLocator.h"
#include "world/factories/placement/PlacementMessages.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace mirelon::ui {
namespace {

using platform::Vector2;
using platform::Vector3;

// Follows a point the test moves, with a chosen scale and the subclass switches.
struct Follower : MoveToGameObject {
    Vector3 target;
    float scale = 1.0f;

    Vector3 GetWorldPosition() const override { return target; }
    float Scale() const override { return scale; }
    // Sets the three switches together, so a call must restate the ones that should stay as they
    // are.
    void Switches(bool disableIfInvisible, bool worldSpace, bool doScale) {
        _disableIfInvisble = disableIfInvisible;
        _worldSpace = worldSpace;
        _doScale = doScale;
    }
};

// A square screen and an orthographic main camera at the origin looking along +z that sees
// x and y from -5 to 5, over a root canvas of 800 x 600: world x -5 is canvas x 0, world x 5 is 800.
struct ElementRig {
    // The graph is built from the loop and members are initialised in declaration order, so the
    // loop has to stay above it; it also outlives the graph on destruction.
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    platform::RectTransform* canvas = nullptr;
    platform::Camera* camera = nullptr;

    ElementRig() {
        graph.Extension<platform::Screen>().SetSize({1000, 1000});
        platform::SceneObject& cameraObject = graph.CreateObject("MainCamera");
        camera = &cameraObject.AddComponent<platform::Camera>();
        camera->SetMain(true);
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(5.0f);
        platform::SceneObject& root = graph.CreateObject("Canvas");
        canvas = &root.AddComponent<platform::RectTransform>();
        canvas->SetSizeDelta({800, 600});
    }

    // Both anchors sit at the canvas's zero corner, which makes the anchored position a plain
    // canvas coordinate: a target at world (0, 0) reads as (400, 300). With withCanvas false the
    // object is still a child of the canvas, but the element is never told which root canvas to
    // measure against.
    Follower& Make(Vector3 target, bool withCanvas = true) {
        platform::SceneObject& object = graph.CreateObject("Element", &canvas->Owner());
        auto& rect = object.AddComponent<platform::RectTransform>();
        rect.SetAnchorMin({0, 0});
        rect.SetAnchorMax({0, 0});
        rect.SetSizeDelta({40, 20});
        platform::SceneObject& text = graph.CreateObject("Text", &object);
        text.AddComponent<platform::RectTransform>();
        text.AddComponent<platform::TextLabel>();
        auto& element = object.AddComponent<Follower>();
        element.target = target;
        if (withCanvas) {
            element.RootCanvasRectTransform(canvas);
        }
        return element;
    }
};

// The component is used without a null check, so this is for elements from Make, which adds the
// RectTransform.
Vector2 Anchored(const Follower& element) {
    return element.Owner().GetComponent<platform::RectTransform>()->AnchoredPosition();
}
bool TextShown(const Follower& element) {
    return element.Owner().FindChild("Text")->ActiveSelf();
}

TEST(MoveToGameObjectTest, ThePointIsOnScreenOnlyStrictlyInsideTheCanvas) {
    struct Case {
        Vector3 point;
        bool visible;
    };
    // World x maps to (x + 5) / 10 * 800. So -4.9 gives canvas x 8 and counts as inside, while -5
    // and 5 give exactly 0 and 800 and already count as outside; y behaves the same way against
    // 600.
    const Case cases[] = {
        {{0, 0, 10}, true},   {{-5, 0, 10}, false}, {{-4.9f, 0, 10}, true},   {{5, 0, 10}, false},
        {{0, -5, 10}, false}, {{0, 5, 10}, false},  {{4.9f, 4.9f, 10}, true}, {{7, 0, 10}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.point.x << ", " << c.point.y);
        // A fresh rig for each case keeps the visibility left by one point from influencing the
        // next.
        ElementRig rig;
        Follower& element = rig.Make(c.point);
        element.UpdatePosition();
        EXPECT_EQ(element.Visible(), c.visible);
        EXPECT_EQ(TextShown(element), c.visible);
        EXPECT_TRUE(element.Owner().ActiveSelf()); // only the text hides
    }
}

TEST(MoveToGameObjectTest, FollowsThePointWithTheOffsetAndHidesTheWholeElementWhenAskedTo) {
    ElementRig rig;
    Follower& element = rig.Make({0, 0, 10});
    // The offsets are added in canvas units after the projection: 400 + 10 = 410 across and 300 -
    // 4 = 296 up.
    element.PixelOffsetX = 10;
    element.PixelOffsetY = -4;
    element.UpdatePosition();
    EXPECT_FLOAT_EQ(Anchored(element).x, 410.0f);
    EXPECT_FLOAT_EQ(Anchored(element).y, 296.0f);

    element.target = {2.5f, -2.5f, 10}; // three quarters across, one quarter up
    // World 2.5 is at 0.75 of 800, so 600 + 10 = 610; world -2.5 is at 0.25 of 600, so 150 - 4 =
    // 146.
    element.UpdatePosition();
    EXPECT_FLOAT_EQ(Anchored(element).x, 610.0f);
    EXPECT_FLOAT_EQ(Anchored(element).y, 146.0f);

    // With the first switch on, leaving the canvas deactivates the element itself and leaves the
    // text's own flag alone. World x 9 lies beyond the edge at 5, and no position is written for
    // it.
    element.Switches(true, false, false);
    element.target = {9, 0, 10};
    element.UpdatePosition();
    EXPECT_FALSE(element.Owner().ActiveSelf());
    EXPECT_TRUE(TextShown(element));
    EXPECT_FLOAT_EQ(Anchored(element).x, 610.0f); // left where it was

    element.target = {0, 0, 10};
    // The update runs on an element that is inactive at this point and must be able to switch it
    // on again, so hidden elements still need their updates.
    element.UpdatePosition();
    EXPECT_TRUE(element.Owner().ActiveSelf());
    EXPECT_FLOAT_EQ(Anchored(element).x, 410.0f);
}

TEST(MoveToGameObjectTest, WithoutARootCanvasOrACameraEveryScreenElementIsOffScreen) {
    {
        ElementRig rig;
        // The target is in the middle of the view, so the lacking root canvas is what makes the
        // element invisible.
        Follower& element = rig.Make({0, 0, 10}, false);
        element.UpdatePosition();
        EXPECT_FALSE(element.Visible());
        EXPECT_FALSE(TextShown(element));
    }
    {
        ElementRig rig;
        // The camera object still exists and still sees the point; it merely no longer counts as
        // the main camera.
        rig.camera->SetMain(false);
        Follower& element = rig.Make({0, 0, 10});
        element.UpdatePosition();
        EXPECT_FALSE(element.Visible());
    }
}

TEST(MoveToGameObjectTest, ForceRewritesThePositionButAScreenElementsScaleOnlyOnChange) {
    ElementRig rig;
    Follower& element = rig.Make({0, 0, 10});
    element.Switches(false, false, true);
    element.scale = 2.0f;
    element.UpdatePosition();
    EXPECT_FLOAT_EQ(element.Owner().LocalScale().x, 2.0f);

    auto* rect = element.Owner().GetComponent<platform::RectTransform>();
    // Position and scale are overwritten from outside with values the element would not choose, so
    // the reads below reveal which of the two an update has written.
    rect->SetAnchoredPosition({1, 1});
    element.Owner().SetLocalScale({3, 3, 3});
    element.UpdatePosition(); // nothing moved: nothing written
    EXPECT_FLOAT_EQ(Anchored(element).x, 1.0f);
    // Force brings the position back to 400, but the scale stays at the foreign 3 because Scale()
    // still answers 2, the value last applied.
    element.UpdatePosition(true);
    EXPECT_FLOAT_EQ(Anchored(element).x, 400.0f);
    EXPECT_FLOAT_EQ(element.Owner().LocalScale().x, 3.0f);

    // Going from 2 to 0.5 is a real change, so a plain update without force writes the scale
    // again.
    element.scale = 0.5f;
    element.UpdatePosition();
    EXPECT_FLOAT_EQ(element.Owner().LocalScale().x, 0.5f);
}

TEST(MoveToGameObjectTest, AWorldSpaceElementStandsOnThePointAndForceRewritesItsScale) {
    ElementRig rig;
    // This point is far outside the camera's x range and behind it, which would hide a screen
    // element.
    Follower& element = rig.Make({30, 2, -7});
    element.Switches(false, true, true);
    element.scale = 1.5f;
    element.UpdatePosition();
    EXPECT_FLOAT_EQ(element.Owner().LocalPosition().x, 30.0f);
    EXPECT_FLOAT_EQ(element.Owner().LocalPosition().z, -7.0f);
    EXPECT_FLOAT_EQ(element.Owner().LocalScale().y, 1.5f);
    EXPECT_TRUE(element.Visible()); // no screen test for world-space elements

    element.Owner().SetLocalScale({1, 1, 1});
    // Scale() has not changed since the last update, yet force restores 1.5 here, unlike for a
    // screen element.
    element.UpdatePosition(true);
    EXPECT_FLOAT_EQ(element.Owner().LocalScale().y, 1.5f);
}

TEST(MoveToGameObjectTest, SortingPutsTheElementFarthestFromTheCameraFirst) {
    ElementRig rig;
    Follower& near = rig.Make({0, 0, 3});
    Follower& far = rig.Make({0, 0, 30});
    Follower& middle = rig.Make({1, 1, 10});
    // The starting order is neither sorted nor reversed, and no element has been updated before,
    // so the sort must not depend on an earlier UpdatePosition. The depths are 3, 30 and 10.
    std::vector<MoveToGameObject*> elements{&near, &far, &middle};
    MoveToGameObject::SortByDistance(elements);
    EXPECT_EQ(elements[0], &far);
    EXPECT_EQ(elements[1], &middle);
    EXPECT_EQ(elements[2], &near);
    // A positive result places this element after the other, so null ranks ahead of a real
    // element; a negative one places it before, which is how the farther element comes first.
    EXPECT_EQ(near.CompareTo(nullptr), 1);
    EXPECT_LT(far.CompareTo(&near), 0);
}

TEST(MoveToGameObjectTest, KeepInBoundsPullsAnElementPastAnEdgeBackInsideItsMargins) {
    ElementRig rig;
    Follower& element = rig.Make({4.9f, 0, 10}); // canvas x 792, 40 wide around its centre
    // The element's right edge would be at 792 + 20 = 812. A negative border moves the limit
    // inwards, so the centre ends at 800 - 20 - 8 = 772. KeepInBounds corrects the position
    // UpdatePosition has just written and therefore comes second.
    element.BoundsXBorder = -8.0f;
    element.UpdatePosition();
    element.KeepInBounds();
    EXPECT_FLOAT_EQ(Anchored(element).x, 800.0f - 20.0f - 8.0f);
    EXPECT_FLOAT_EQ(Anchored(element).y, 300.0f);
}

TEST(MoveToGameObjectTest, FocusAsksTheCameraToLookAtThePoint) {
    ElementRig rig;
    mirelon::testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    locator.Provide<kernel::IMessageBus>(&bus);
    // The checks in the handler run only if a message arrives. This stays empty otherwise, and the
    // ASSERT_TRUE below then fails the test and stops it before the value is dereferenced. No
    // frame is stepped, so the message has to be delivered before Focus returns.
    std::optional<Vector3> focused;
    auto token = bus.Subscribe<world::FocusTransformMessage>([&](const world::FocusTransformMessage& m) {
        focused = m.Position;
        EXPECT_TRUE(m.Tween);
        EXPECT_FALSE(m.LockInput);
        EXPECT_FALSE(m.ResetRotation);
        EXPECT_EQ(m.YOffset, 0.0f);
    });
    Follower& element = rig.Make({3, 0, 8});
    element.Focus();
    ASSERT_TRUE(focused.has_value());
    EXPECT_EQ(focused->x, 3.0f);
    EXPECT_EQ(focused->z, 8.0f);
}

} // namespace
} // namespace mirelon::ui
