/*
 * Checks a component that shows or hides part of a visual according to named flags on a binding
 * higher up in the scene tree. Setup finds the binding, and UpdateVisualState then compares the
 * flags with the required and forbidden lists and switches the renderer with its collider, or the
 * object itself if it has no renderer. Flag changes are followed by an explicit update in each
 * test, as no frames are run.
 */
#include "platform/loop/FrameLoop.h"
#include "platform/scene/Physics.h"
#include "platform/scene/Renderer.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "presentation/VisualStateComponent.h"
#include "world/entities/GameEntity.h"
#include "world/entities/VisualGameEntityBinding.h"

#include <gtest/gtest.h>

using namespace mirelon;

namespace {

class VisualStateTest : public ::testing::Test {
protected:
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    platform::SceneObject& visual = graph.CreateObject("visual");
    world::VisualGameEntityBinding& binding = visual.AddComponent<world::VisualGameEntityBinding>();
};

TEST_F(VisualStateTest, ARendererShowsWhileRequiredFlagsHoldAndForbiddenOnesDoNotAndItsColliderFollows) {
    auto& part = graph.CreateObject("sign", &graph.CreateObject("frame", &visual));
    auto& renderer = part.AddComponent<platform::MeshRenderer>();
    auto& collider = part.AddComponent<platform::BoxCollider>();
    // The first list holds flags that must be set, the second flags that must not be.
    auto& state = part.AddComponent<presentation::VisualStateComponent>(std::vector<std::string>{"a"},
                                                                        std::vector<std::string>{"b"});
    state.Setup(); // the binding sits two levels up
    const struct {
        bool a, b, shown;
    } cases[] = {{false, false, false}, {true, false, true}, {true, true, false}, {false, true, false}};
    // The cases share one binding, so both flags are set or cleared each time; a flag left from
    // the previous case would spoil the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "a=" << c.a << " b=" << c.b);
        c.a ? binding.SetNamedFlag("a") : binding.UnsetNamedFlag("a");
        c.b ? binding.SetNamedFlag("b") : binding.UnsetNamedFlag("b");
        state.UpdateVisualState();
        EXPECT_EQ(renderer.Enabled(), c.shown);
        EXPECT_EQ(collider.Enabled(), c.shown);
        EXPECT_TRUE(part.ActiveSelf()) << "a renderer is switched, not its object";
    }
}

// With no renderer to switch, the active state of the object carries the result. It starts hidden
// because "open" is required and not yet set, and an update brings it back even though the object
// is inactive.
TEST_F(VisualStateTest, WithoutRendererTheObjectItselfShowsAndHides) {
    auto& part = graph.CreateObject("flag", &visual);
    auto& state = part.AddComponent<presentation::VisualStateComponent>(std::vector<std::string>{"open"},
                                                                        std::vector<std::string>{});
    state.Setup();
    state.UpdateVisualState();
    EXPECT_FALSE(part.ActiveSelf());
    binding.SetNamedFlag("open");
    state.UpdateVisualState();
    EXPECT_TRUE(part.ActiveSelf());
}

// The object has no parent, so Setup finds no binding. The required "x" is never set, and
// evaluating it as an unset flag would have hidden the renderer; staying visible proves that the
// update does nothing.
TEST_F(VisualStateTest, ASwitchThatFoundNoBindingNeverChangesAnything) {
    auto& loose = graph.CreateObject("loose");
    auto& renderer = loose.AddComponent<platform::MeshRenderer>();
    auto& state = loose.AddComponent<presentation::VisualStateComponent>(std::vector<std::string>{"x"},
                                                                         std::vector<std::string>{});
    state.Setup();
    state.UpdateVisualState();
    EXPECT_TRUE(renderer.Enabled());
    EXPECT_TRUE(loose.ActiveSelf());
}

} // namespace
