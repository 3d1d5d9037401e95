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
// animator whose parameters changed in between, by anyone.
TEST(BodyAnimatorTest, AFloatWrittenAgainReachesTheAnimatorWhateverHappenedToItSince) {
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
        {"another wrote it", [&] { first.SetFloat("Speed", 0.0f); }, &first},
        {"a new controller", [&] { first.SetController({}); }, &first},
        {"another animator bound", [&] { body.Bind(&second); }, &second},
    };
    for (const auto& c : cases) {
        body.Bind(&first);
        body.SetFloat("Speed", 1.0f);
        body.SetFloat("Speed", 2.0f);
        c.between();
        body.SetFloat("Speed", 2.0f);
        EXPECT_EQ(c.read->GetFloat("Speed"), 2.0f) << c.name;
        body.SetFloat("Turn", 2.0f);
        EXPECT_EQ(c.read->GetFloat("Turn"), 2.0f) << c.name;
        second.SetController({});
    }
}

} // namespace
