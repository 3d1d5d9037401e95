/*
 * Exercises the child and size helpers for scene transforms on a real scene graph. The graph runs
 * on a frame loop, and the deletion test steps that loop once, so the child count is checked
 * before the frame and the children's own state after it. The size tests set pivot and offsets
 * first, then resize and compare both offsets, which shows on which side the rectangle grew.
 */
#include "kernel/values/TransformExtensions.h"

#include "platform/loop/FrameLoop.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"

#include <gtest/gtest.h>
#include <vector>

namespace mirelon::kernel {
namespace {

// The graph is constructed from the loop, so the loop must be declared first; members are built in
// this order and destroyed in reverse.
struct TransformSceneFixture : ::testing::Test {
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
};

TEST_F(TransformSceneFixture, DestroyChildrenEmptiesTheRootAtOnce) {
    platform::SceneObject& root = graph.CreateObject("Root");
    // Refs are kept instead of plain references because the children are still queried after their
    // destruction.
    std::vector<platform::SceneRef<platform::SceneObject>> children;
    for (const char* name : {"A", "B", "C"}) {
        children.push_back(graph.CreateObject(name, &root).Ref());
    }
    TransformExtensions::DestroyChildren(root);
    EXPECT_EQ(root.ChildCount(), 0u);
    graph.CreateObject("Refill", &root);
    EXPECT_EQ(root.ChildCount(), 1u); // a view refills in the same frame
    loop.Step(0.016f);
    for (const auto& child : children) {
        EXPECT_TRUE(child.Destroyed());
    }
    EXPECT_EQ(root.ChildCount(), 1u);
}

TEST_F(TransformSceneFixture, ActiveChildCountUsesEachChildsOwnFlag) {
    platform::SceneObject& root = graph.CreateObject("Root");
    graph.CreateObject("Shown", &root);
    graph.CreateObject("Hidden", &root).SetActive(false);
    platform::SceneObject& withChildren = graph.CreateObject("Shown2", &root);
    graph.CreateObject("Grandchild", &withChildren);
    root.SetActive(false); // the parent's own state does not count
    EXPECT_EQ(TransformExtension::ActiveChildCount(root), 2u);
}

TEST_F(TransformSceneFixture, SetSizeGrowsAroundThePivot) {
    struct Case {
        platform::Vector2 pivot;
        platform::Vector2 newSize;
        platform::Vector2 offsetMin; // from (0, 0)
        platform::Vector2 offsetMax; // from (100, 50)
    };
    // The pivot splits the size change: the minimum moves by -pivot × change, the maximum by (1 -
    // pivot) × change. In the last case x changes by -20 at pivot 1, so the minimum becomes 20 and
    // the maximum stays 100; y changes by +20 at pivot 0.25, giving -5 and 50 + 15 = 65.
    const std::vector<Case> cases = {
        {{0.5f, 0.5f}, {120, 50}, {-10, 0}, {110, 50}},
        {{0.0f, 0.0f}, {120, 50}, {0, 0}, {120, 50}},
        {{1.0f, 0.25f}, {80, 70}, {20, -5}, {100, 65}}, // shrinks in x, grows in y
    };
    for (const auto& c : cases) {
        auto& rect = graph.CreateObject("Rect").AddComponent<platform::RectTransform>();
        rect.SetPivot(c.pivot);
        rect.SetOffsetMin({0, 0});
        rect.SetOffsetMax({100, 50});
        RectTransformExtensions::SetSize(rect, c.newSize);
        EXPECT_EQ(rect.Size(), c.newSize);
        EXPECT_EQ(rect.OffsetMin(), c.offsetMin) << c.pivot.x << "," << c.pivot.y;
        EXPECT_EQ(rect.OffsetMax(), c.offsetMax) << c.pivot.x << "," << c.pivot.y;
    }
}

TEST_F(TransformSceneFixture, SetSizeOfAStretchedRectangleCountsTheParentsShare) {
    auto& parent = graph.CreateObject("Panel").AddComponent<platform::RectTransform>();
    parent.SetSizeDelta({200, 100});
    platform::SceneObject& child = graph.CreateObject("Fill", &parent.Owner());
    auto& rect = child.AddComponent<platform::RectTransform>();
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({1, 1});
    rect.SetPivot({0, 0});
    rect.SetOffsetMin({10, 10});
    rect.SetOffsetMax({-10, -10});
    ASSERT_EQ(rect.Size(), (platform::Vector2{180, 80}));
    // The anchors span the parent, so the width is 200 - 10 - 10 = 180. Ten more at pivot 0 land
    // on the maximum alone: -10 + 10 = 0.
    RectTransformExtensions::SetSize(rect, {190, 80});
    EXPECT_EQ(rect.Size(), (platform::Vector2{190, 80}));
    EXPECT_EQ(rect.OffsetMin(), (platform::Vector2{10, 10}));
    EXPECT_EQ(rect.OffsetMax(), (platform::Vector2{0, -10}));
}

} // namespace
} // namespace mirelon::kernel
