/*
 * Runs two scene helper components against a real frame loop and scene graph. One puts its object
 * under a target by taking the target's X and Z each frame while keeping its own Y; the other
 * holds a debug sphere and a list of sphere positions. The shadow's position is read after a Step,
 * while the gizmo's sphere can be read straight after the call that sets it.
 */
#include "presentation/effects/ShadowHelper.h"

#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace mirelon {
namespace {

using platform::Vector3;

TEST(ShadowHelperTest, TheShadowFollowsTheTargetsGroundPositionAtItsOwnHeightAndStaysWithoutOne) {
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    auto& target = graph.CreateObject("Dino");
    auto& shadow = graph.CreateObject("Shadow");
    auto& still = graph.CreateObject("StillShadow");
    shadow.SetPosition({0, 0.05f, 0});
    still.SetPosition({1, 0.05f, 1});
    shadow.AddComponent<presentation::ShadowHelper>().SetTarget(&target);
    still.AddComponent<presentation::ShadowHelper>();
    target.SetPosition({3, 0, 7});
    loop.Step(0.016f);
    EXPECT_EQ(shadow.Position(), (Vector3{3, 0.05f, 7}));
    // Raising the target to Y = 2 proves that its height is not copied: the shadow goes to (5,
    // 0.05, 9).
    target.SetPosition({5, 2, 9});
    loop.Step(0.016f);
    EXPECT_EQ(shadow.Position(), (Vector3{5, 0.05f, 9}));
    EXPECT_EQ(still.Position(), (Vector3{1, 0.05f, 1}));
}

TEST(GizmoHelperTest, OneDebugSphereIsMadeAndMovedAndRepeatedPositionsAreRefused) {
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    auto& gizmo = graph.CreateObject("Debug").AddComponent<presentation::GizmoHelper>();
    gizmo.SetGizmoSphere({1, 0, 1}, {1, 0, 0, 1});
    platform::SceneObject* sphere = gizmo.DebugSphere();
    gizmo.SetGizmoSphere({2, 0, 3}, {0, 1, 0, 1});
    EXPECT_EQ(gizmo.DebugSphere(), sphere);
    EXPECT_EQ(sphere->Name(), "DEBUG_SPHERE");
    EXPECT_EQ(sphere->Position(), (Vector3{2, 0, 3}));
    graph.Destroy(*sphere);
    loop.Step(0.016f);
    gizmo.SetGizmoSphere({4, 0, 4}, {0, 1, 0, 1}); // made again once destroyed
    ASSERT_NE(gizmo.DebugSphere(), nullptr);
    EXPECT_EQ(gizmo.DebugSphere()->Position(), (Vector3{4, 0, 4}));

    gizmo.SetGizmoSpheres({{1, 0, 0}, {2, 0, 0}}, {1, 1, 1, 1});
    EXPECT_EQ(gizmo.GizmoSpheres->size(), 2u);
    // The same position twice within one call throws std::invalid_argument.
    EXPECT_THROW(gizmo.SetGizmoSpheres({{1, 0, 0}, {1, 0, 0}}, {1, 1, 1, 1}), std::invalid_argument);
}

} // namespace
} // namespace mirelon
