/*
 * Drives an Animation component through whole frames and checks which clip plays, how far it has
 * got and when it stops. MakeAnimation puts a one-shot and a looping clip on the fixture's button;
 * the tests then step the loop, since clip time moves only with the frames.
 */
#include "platform/ui/LegacyAnimation.h"

#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace platform = mirelon::platform;
using platform::Animation;

namespace {

struct LegacyAnimationTest : ::testing::Test {
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    platform::SceneObject& button = graph.CreateObject("Button");

    Animation& MakeAnimation(bool playAutomatically) {
        auto& animation = button.AddComponent<Animation>();
        animation.SetPlayAutomatically(playAutomatically);
        animation.AddClip({"Wobble", 0.5f, false});
        animation.AddClip({"Pulse", 0.4f, true});
        return animation;
    }
};

} // namespace

TEST_F(LegacyAnimationTest, AClipPlaysToItsEndAndALoopingOneGoesOn) {
    Animation& animation = MakeAnimation(false);
    EXPECT_FALSE(animation.IsPlaying());
    EXPECT_EQ(animation.DefaultClip(), "Wobble");
    // Taken before Play, so that the times checked below count from the first step after it.
    loop.Step(0.02f); // first update: nothing plays yet

    ASSERT_TRUE(animation.Play());
    EXPECT_TRUE(animation.IsPlaying("Wobble"));
    loop.Step(0.3f);
    EXPECT_NEAR(animation.Time(), 0.3f, 1e-5f);
    // Without the rewind the next step would bring the time to 0.6, past the clip's 0.5 seconds,
    // and the clip would no longer be playing.
    ASSERT_TRUE(animation.Play("Wobble")); // again from the start
    loop.Step(0.3f);
    EXPECT_TRUE(animation.IsPlaying());
    loop.Step(0.3f);
    EXPECT_FALSE(animation.IsPlaying());

    ASSERT_TRUE(animation.Play("Pulse"));
    EXPECT_FALSE(animation.IsPlaying("Wobble"));
    loop.Step(0.3f);
    loop.Step(0.3f);
    EXPECT_TRUE(animation.IsPlaying("Pulse"));
    // Two steps make 0.6 seconds; the loop of 0.4 wraps that to 0.2.
    EXPECT_NEAR(animation.Time(), 0.2f, 1e-5f);
    animation.Stop();
    EXPECT_FALSE(animation.IsPlaying());
}

TEST_F(LegacyAnimationTest, PlaysItsDefaultClipWhenEnabledAndStopsWhenDisabled) {
    Animation& animation = MakeAnimation(true);
    animation.SetDefaultClip("Pulse");
    // Enabling is what starts the clip, so the object goes off and on again after the default was
    // changed.
    button.SetActive(false);
    button.SetActive(true);
    EXPECT_TRUE(animation.IsPlaying("Pulse"));
    animation.SetEnabled(false);
    EXPECT_FALSE(animation.IsPlaying());
}

TEST_F(LegacyAnimationTest, AnUnknownClipOrAnInactiveObjectPlaysNothing) {
    Animation& animation = MakeAnimation(false);
    // Opened before the refused calls, which log one warning each.
    mirelon::testing::LogCapture log;
    EXPECT_FALSE(animation.Play("Spin"));
    button.SetActive(false);
    EXPECT_FALSE(animation.Play("Wobble"));
    EXPECT_FALSE(animation.IsPlaying());
    EXPECT_EQ(log.Count(platform::LogType::Warning), 2u);
}
