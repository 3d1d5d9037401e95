#include "movement/actors/BodyAnimator.h"

#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace platform = mirelon::platform;

namespace {

// A write the body animator passes by when it wrote the same value last must still reach an
// animator whose parameters changed in between, by anyone, for each of the floats and flags a
// step writes in turn.
TEST(BodyAnimatorTest, AValueWrittenAgainReachesTheAnimatorWhateverHappenedToItSince) {
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    auto& first = graph.CreateObject("First").AddComponent<platform::Animator>();
    auto& second = graph.CreateObject("Second").AddComponent<platform::Animator>();
    mirelon::movement::BodyAnimator body;
    const struct {
        const char* name;
        std::function<void()> between;
        platform::Animator* read;
    } cases[] = {
        {"nothing", [] {}, &first},
        {"another wrote the float", [&] { first.SetFloat("Speed", 0.0f); }, &first},
        {"another wrote a flag", [&] { first.SetBool("Move", false); }, &first},
        {"another wrote the float to what it held", [&] { first.SetFloat("Speed", 2.0f); }, &first},
        {"a new controller", [&] { first.SetController({}); }, &first},
        {"another animator bound", [&] { body.Bind(&second); }, &second},
    };
    const auto step = [&](float speed, bool move) {
        body.SetFloat("Speed", speed);
        body.SetBool("TurnLeft", false);
        body.SetBool("TurnRight", !move);
        body.SetBool("Move", move);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        body.Bind(&first);
        step(1.0f, false);
        step(2.0f, true);
        step(2.0f, true);
        c.between();
        step(2.0f, true);
        EXPECT_EQ(c.read->GetFloat("Speed"), 2.0f);
        EXPECT_TRUE(c.read->GetBool("Move"));
        EXPECT_FALSE(c.read->GetBool("TurnRight"));
        body.SetFloat("Turn", 2.0f);
        EXPECT_EQ(c.read->GetFloat("Turn"), 2.0f);
        first.SetController({});
        second.SetController({});
    }
}

} // namespace
