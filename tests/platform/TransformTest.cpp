/*
 * Checks how scene objects derive their world place from a chain of parents, and what must hold
 * when the chain changes. Quaternion order comes first, since the later expected values rest on
 * it; then composition, re-parenting, layer limits and the offsets of layout rectangles. The last
 * tests cover move listeners and the renewal of a remembered world position. Most expected values
 * are worked out by hand, in the order scale, rotate, translate.
 */
#include "platform/loop/FrameLoop.h"
#include "platform/scene/Quaternion.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "support/LogCapture.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace platform = mirelon::platform;
using platform::Quaternion;
using platform::SceneObject;
using platform::Vector2;
using platform::Vector3;

namespace {

struct TransformFixture : ::testing::Test {
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
};

// Notes which object it heard move.
struct MoveEar : platform::Component {
    std::vector<std::string> heard;
    std::function<void()> onMove;
    void OnObjectMoved(SceneObject& moved) override {
        heard.push_back(moved.Name());
        // Calling an empty std::function throws, hence the test above. The name is noted first, so
        // the entry is there whatever the callback does to the listeners.
        if (onMove) {
            onMove();
        }
    }
};

// The absolute tolerance absorbs float rounding in the rotations. A mismatch does not stop the
// test, so later checks still run.
void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST(Quaternion, EulerAppliesZThenXThenY) {
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3{1, 0, 0}, {0, 0, -1});
    ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3{0, 1, 0}, {0, 0, 1});
    // z first turns x to y, then x turns y to z, then y turns z to x.
    ExpectNear(Quaternion::Euler(90, 90, 90) * Vector3{1, 0, 0}, {1, 0, 0});
    // An axis of length 2 still gives a plain quarter turn, so its length must not matter. A zero
    // axis has no direction and yields no rotation.
    ExpectNear(Quaternion::AngleAxis(90, {0, 0, 2}) * Vector3{1, 0, 0}, {0, 1, 0});
    ExpectNear(Quaternion::AngleAxis(45, {0, 0, 0}) * Vector3{1, 2, 3}, {1, 2, 3});
}

TEST_F(TransformFixture, WorldPositionComposesTheParentChain) {
    SceneObject& root = graph.CreateObject("Root");
    root.SetLocalPosition({10, 0, 0});
    root.SetLocalRotation(Quaternion::Euler(0, 0, 90)); // local x points along world y
    root.SetLocalScale({2, 3, 1});
    SceneObject& child = graph.CreateObject("Child", &root);
    child.SetLocalPosition({1, 1, 0});
    child.SetLocalScale({0.5f, 1, 1});
    SceneObject& grandchild = graph.CreateObject("Grandchild", &child);
    grandchild.SetLocalPosition({2, 0, 5});

    // scale (2, 3): (2, 3, 0); rotated by 90 about z: (-3, 2, 0); moved: (7, 2, 0).
    ExpectNear(child.Position(), {7, 2, 0});
    // in the child: (1, 0, 5); in the root: (2, 1, 5) -> scaled (4, 3, 5) -> rotated (-3, 4, 5).
    ExpectNear(grandchild.Position(), {7, 4, 5});
    // Scales multiply axis by axis, (2, 3, 1) times (0.5, 1, 1), because only the root is turned.
    ExpectNear(grandchild.LossyScale(), {1, 3, 1});
    ExpectNear(grandchild.Rotation() * Vector3{1, 0, 0}, {0, 1, 0});

    // The target is a world place, so the setter has to undo the move, turn and uneven scale of
    // both ancestors to find the local value.
    grandchild.SetPosition({0, 0, 0});
    ExpectNear(grandchild.Position(), {0, 0, 0});
    ExpectNear(child.InverseTransformPoint(child.TransformPoint({3, -2, 1})), {3, -2, 1});
}

TEST_F(TransformFixture, ReparentingKeepsLocalValuesUnlessAskedToKeepTheWorldPlace) {
    SceneObject& a = graph.CreateObject("A");
    a.SetLocalPosition({5, 0, 0});
    SceneObject& b = graph.CreateObject("B");
    b.SetLocalPosition({0, 0, 7});
    b.SetLocalRotation(Quaternion::Euler(0, 90, 0));
    b.SetLocalScale({2, 2, 2});

    SceneObject& moved = graph.CreateObject("Moved", &a);
    moved.SetLocalPosition({1, 0, 0});
    moved.SetParent(&b);
    ExpectNear(moved.LocalPosition(), {1, 0, 0});
    // Under b, (1, 0, 0) doubles to (2, 0, 0), turns to (0, 0, -2) and moves by 7 along z.
    ExpectNear(moved.Position(), {0, 0, 5});

    SceneObject& stays = graph.CreateObject("Stays", &a);
    stays.SetLocalPosition({1, 0, 0});
    stays.SetParent(&b, true);
    // To stay at (6, 0, 0), the local position has to become (3.5, 0, 3): doubled (7, 0, 6),
    // turned (6, 0, -7), moved by 7 along z. The local scale likewise has to drop to 0.5 to cancel
    // the parent's 2.
    ExpectNear(stays.Position(), {6, 0, 0});
    ExpectNear(stays.Rotation() * Vector3{1, 0, 0}, {1, 0, 0});
    ExpectNear(stays.LossyScale(), {1, 1, 1});

    stays.SetParent(nullptr, true);
    ExpectNear(stays.LocalPosition(), {6, 0, 0});
}

TEST_F(TransformFixture, LayerOutsideTheRangeIsRefused) {
    mirelon::testing::LogCapture log;
    SceneObject& object = graph.CreateObject("Object");
    object.SetLayer(31);
    object.SetLayer(32);
    object.SetLayer(-1);
    // The highest layer is 31. A refused call logs one error and leaves the value as it was.
    EXPECT_EQ(object.Layer(), 31);
    EXPECT_EQ(log.Count(platform::LogType::Error), 2u);
}

TEST_F(TransformFixture, LayoutOffsetsFollowPositionSizeAndPivot) {
    auto& rect = graph.CreateObject("Rect").AddComponent<platform::RectTransform>();
    rect.SetPivot({0.25f, 0.5f});
    rect.SetAnchoredPosition({10, 20});
    rect.SetSizeDelta({40, 10});
    // The lower-left corner is the position minus pivot times size: 10 - 0.25 * 40 = 0 and 20 -
    // 0.5 * 10 = 15. The upper-right corner adds the size.
    EXPECT_EQ(rect.OffsetMin(), (Vector2{0, 15}));
    EXPECT_EQ(rect.OffsetMax(), (Vector2{40, 25}));

    rect.SetOffsetMin({-8, 15}); // the upper-right corner stays
    EXPECT_EQ(rect.OffsetMax(), (Vector2{40, 25}));
    // Width is 40 - (-8) = 48. Keeping the other corner fixed means the anchored x has to follow,
    // to -8 + 0.25 * 48 = 4.
    EXPECT_EQ(rect.Size(), (Vector2{48, 10}));
    rect.SetOffsetMax({50, 30}); // the lower-left corner stays
    EXPECT_EQ(rect.OffsetMin(), (Vector2{-8, 15}));
    EXPECT_EQ(rect.Size(), (Vector2{58, 15}));

    rect.SetPivot({0, 0}); // the rectangle moves, its size stays
    EXPECT_EQ(rect.Size(), (Vector2{58, 15}));
    // With a zero pivot nothing is subtracted, so the corner and the anchored position coincide.
    EXPECT_EQ(rect.OffsetMin(), rect.AnchoredPosition());
}

// A move made as a transform shows in the anchored position, and a place set afterwards wins over
// it (a layout group putting a shaken child back).
TEST_F(TransformFixture, AnAnchoredPositionSetAfterAMoveAsATransformIsKept) {
    SceneObject& object = graph.CreateObject("Rect");
    auto& rect = object.AddComponent<platform::RectTransform>();
    rect.SetAnchoredPosition({10, 20});
    object.SetLocalPosition({13, 16, 0});
    EXPECT_EQ(rect.AnchoredPosition(), (Vector2{13, 16}));

    object.SetLocalPosition({30, 40, 0});
    // Nothing reads the anchored position between these two calls, so the transform move may still
    // be waiting to be taken over and must not replace the newer value.
    rect.SetAnchoredPosition({10, 20});
    EXPECT_EQ(rect.AnchoredPosition(), (Vector2{10, 20}));
    ExpectNear(object.LocalPosition(), {10, 20, 0});
}

TEST_F(TransformFixture, MoveListenersHearTheObjectsOwnMovesAtOnce) {
    SceneObject& parent = graph.CreateObject("Parent");
    SceneObject& child = graph.CreateObject("Child", &parent);
    SceneObject& other = graph.CreateObject("Other");
    auto& ear = other.AddComponent<MoveEar>();
    child.AddMoveListener(ear);
    child.AddMoveListener(ear); // once is enough

    child.SetLocalPosition({1, 0, 0});
    child.SetLocalPosition({1, 0, 0});  // the same value is no move
    parent.SetLocalPosition({0, 5, 0}); // a parent's move is the parent's to tell
    child.SetLocalRotation(Quaternion::Euler(0, 90, 0));
    child.SetLocalScale({2, 2, 2});
    child.SetParent(&other);
    // Four calls count: position, rotation, scale and the change of parent, which is a move even
    // though the local values stay. The repeated value, the parent's move and the second
    // registration add nothing.
    EXPECT_EQ(ear.heard, (std::vector<std::string>{"Child", "Child", "Child", "Child"}));

    // Two listeners on one object: one that stops the other while it is told still lets that
    // one hear this move, and no later one.
    auto& second = other.AddComponent<MoveEar>();
    child.AddMoveListener(second);
    ear.heard.clear();
    // Runs while the listeners are being told, so removal must not disturb that round. The next
    // move runs it again, when second is already gone, and that has to do no harm.
    ear.onMove = [&] { child.RemoveMoveListener(second); };
    child.SetLocalPosition({2, 0, 0});
    child.SetLocalPosition({3, 0, 0});
    EXPECT_EQ(ear.heard, (std::vector<std::string>{"Child", "Child"}));
    EXPECT_EQ(second.heard, (std::vector<std::string>{"Child"}));

    child.RemoveMoveListener(ear);
    child.SetLocalPosition({4, 0, 0});
    EXPECT_EQ(ear.heard.size(), 2u);
}

// The world position is kept between asks; whatever changes up the chain must renew it.
TEST_F(TransformFixture, AKeptWorldPositionFollowsEveryChangeUpTheChain) {
    SceneObject& root = graph.CreateObject("Root");
    SceneObject& mid = graph.CreateObject("Mid", &root);
    SceneObject& leaf = graph.CreateObject("Leaf", &mid);
    SceneObject& other = graph.CreateObject("Other");
    other.SetLocalPosition({-4, 0, 9});
    mid.SetLocalPosition({1, 2, 3});
    leaf.SetLocalPosition({0, 0, 5});
    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    const std::vector<Change> changes{
        {"the root moved",
         [&] {
             root.SetLocalPosition({10, 0, 0});
         }},
        {"the middle turned", [&] { mid.SetLocalRotation(Quaternion::Euler(0, 90, 0)); }},
        {"the root scaled",
         [&] {
             root.SetLocalScale({2, 2, 2});
         }},
        {"the leaf moved",
         [&] {
             leaf.SetLocalPosition({1, 1, 1});
         }},
        {"the middle re-parented", [&] { mid.SetParent(&other); }},
        {"the new root moved",
         [&] {
             other.SetPosition({3, 3, 3});
         }},
        {"the leaf re-parented", [&] { leaf.SetParent(&root); }},
    };
    // The changes add up, so their order matters. For example, once the leaf has moved, (1, 1, 1)
    // turns to (1, 1, -1), the middle's place makes it (2, 3, 2), and the root doubles and shifts
    // it to (14, 6, 4).
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        (void)leaf.Position(); // kept now
        change.apply();
        // The parent is asked for afresh each time, since some changes replace it.
        ExpectNear(leaf.Position(), leaf.Parent()->TransformPoint(leaf.LocalPosition()));
    }
}

} // namespace
