#include "kernel/values/TransformExtensions.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"

#include <gtest/gtest.h>

#include <vector>

namespace mirelon::kernel {
namespace {

struct TransformSceneFixture : ::testing::Test {
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
};

TEST_F(TransformSceneFixture, DestroyChildrenEmptiesTheRootAtOnce) {
    platform::SceneObject& root = graph.CreateObject("Root");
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

} // namespace
} // namespace mirelon::kernel
