#include "platform/anim/Animator.h"

#include "platform/json/Reader.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace platform = mirelon::platform;
using platform::Animator;
using platform::AnimatorController;
using platform::FrameLoop;
using platform::SceneGraph;

namespace {

// A window's open and close animation: Idle -> (Open) -> Opened, (Close) -> Closing, which
// calls OnCloseAnimationFinished at its end.
constexpr const char* kWindowController = R"({
  "parameters": [{"name": "Open", "trigger": true}, {"name": "Close", "trigger": true},
                 {"name": "SlideFromRight", "default": false}],
  "states": [
    {"name": "Idle", "length": 0.5, "loop": true},
    {"name": "Opened", "length": 0.25, "events": [{"time": 0.1, "function": "TriggerParticles", "text": "dust"}]},
    {"name": "Closing", "length": 0.4, "events": [{"time": 0.4, "function": "OnCloseAnimationFinished"}]}
  ],
  "transitions": [
    {"from": "Idle", "to": "Opened", "conditions": [{"parameter": "Open"}], "duration": 0.1},
    {"to": "Closing", "conditions": [{"parameter": "Close"}]},
    {"from": "Closing", "to": "Idle", "exitTime": true}
  ]
})";

struct AnimatorFixture : ::testing::Test {
    FrameLoop loop;
    SceneGraph graph{loop};
    platform::SceneObject& window = graph.CreateObject("Window");
    Animator& animator = window.AddComponent<Animator>();
    std::vector<std::string> calls;

    void SetUp() override {
        animator.SetController(platform::json::ReadText<AnimatorController>(kWindowController));
    }
};

struct View : platform::Component {};

} // namespace

TEST_F(AnimatorFixture, TriggersDriveTransitionsAndEventsCallNamedMethods) {
    auto& view = window.AddComponent<View>();
    view.RegisterMethod("OnCloseAnimationFinished",
                        [&](const platform::MethodArgument&) { calls.push_back("closed"); });
    view.RegisterMethod("TriggerParticles",
                        [&](const platform::MethodArgument& a) { calls.push_back(a.text); });
    std::vector<std::int32_t> exited;
    auto sub = animator.StateExited().Subscribe([&](std::int32_t hash) { exited.push_back(hash); });

    EXPECT_EQ(animator.CurrentStateName(), "Idle");
    animator.SetTrigger("Open");
    loop.Step(0.05f);
    EXPECT_EQ(animator.CurrentStateName(), "Idle");
    EXPECT_EQ(animator.NextStateName(), "Opened"); // a 0.1 s transition runs
    EXPECT_FALSE(animator.IsTriggerSet("Open"));   // consumed
    loop.Step(0.1f);
    EXPECT_EQ(animator.CurrentStateName(), "Opened");
    EXPECT_TRUE(animator.NextStateName().empty());
    loop.Step(0.15f);
    EXPECT_EQ(calls, (std::vector<std::string>{"dust"}));

    animator.SetTrigger("Close"); // from any state
    loop.Step(0.05f);
    EXPECT_EQ(animator.CurrentStateName(), "Closing");
    for (int i = 0; i < 9; ++i) {
        loop.Step(0.05f);
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"dust", "closed"}));
    EXPECT_EQ(animator.CurrentStateName(), "Idle"); // the exit-time transition
    EXPECT_EQ(exited,
              (std::vector<std::int32_t>{Animator::StringToHash("Idle"), Animator::StringToHash("Opened"),
                                         Animator::StringToHash("Closing")}));
}

TEST_F(AnimatorFixture, StateFinishedReportsTheHashOnceAndDisabledAnimatorStandsStill) {
    std::vector<std::int32_t> finished;
    auto sub = animator.StateFinished().Subscribe([&](std::int32_t hash) { finished.push_back(hash); });
    animator.Play("Opened");
    loop.Step(0.2f);
    animator.SetEnabled(false);
    loop.Step(1.0f);
    EXPECT_TRUE(finished.empty());
    EXPECT_NEAR(animator.NormalizedTime(), 0.8f, 1e-5f);
    animator.SetEnabled(true);
    loop.Step(0.1f);
    loop.Step(0.1f);
    EXPECT_EQ(finished, (std::vector<std::int32_t>{Animator::StringToHash("Opened")}));
    EXPECT_NE(Animator::StringToHash("Opened"), Animator::StringToHash("Closing"));
}

TEST_F(AnimatorFixture, ParametersClipLengthsAndRefusals) {
    EXPECT_FALSE(animator.GetBool("SlideFromRight"));
    animator.SetBool("SlideFromRight", true);
    EXPECT_TRUE(animator.GetBool("SlideFromRight"));
    animator.SetInteger("Stage", 3);
    EXPECT_EQ(animator.GetInteger("Stage"), 3);
    EXPECT_FLOAT_EQ(animator.ClipLength("Closing"), 0.4f);
    EXPECT_FLOAT_EQ(animator.ClipLength("Missing"), 0.0f);

    mirelon::testing::LogCapture capture;
    animator.Play("Missing");
    EXPECT_EQ(animator.CurrentStateName(), "Idle");
    EXPECT_TRUE(capture.Contains("no state \"Missing\""));
    animator.Play("Opened", 0.2f);
    loop.Step(0.1f); // passes the event with nobody listening
    EXPECT_TRUE(capture.Contains("\"TriggerParticles\" on \"Window\" has no receiver"));
}
