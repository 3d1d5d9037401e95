#include "platform/anim/Animator.h"

#include "platform/core/Event.h"
#include "platform/json/Reader.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>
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

namespace {

// A walker: Idle -> Walk while "Speed" > 0.1, a right turn while "Steps" == 2, back to Idle when
// "Speed" drops below 0.1. Walk moves 2 units a second, Turn turns 90 degrees a second.
constexpr const char* kWalkerController = R"({
  "parameters": [{"name": "Speed", "type": "float"}, {"name": "Steps", "type": "int", "defaultNumber": 1}],
  "states": [
    {"name": "Idle", "length": 1, "loop": true},
    {"name": "Walk", "length": 1, "loop": true, "rootMotion": {"forward": 2}},
    {"name": "Turn", "length": 1, "loop": true, "rootMotion": {"turn": 90}}
  ],
  "transitions": [
    {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Speed", "mode": "greater", "threshold": 0.1}]},
    {"from": "Walk", "to": "Turn", "conditions": [{"parameter": "Steps", "mode": "equals", "threshold": 2}]},
    {"from": "Walk", "to": "Idle", "conditions": [{"parameter": "Speed", "mode": "less", "threshold": 0.1}]},
    {"from": "Turn", "to": "Walk", "conditions": [{"parameter": "Steps", "mode": "notEqual", "threshold": 2}]}
  ]
})";

} // namespace

TEST_F(AnimatorFixture, NumberConditionsEnteredStatesAndAppliedRootMotion) {
    animator.SetController(platform::json::ReadText<AnimatorController>(kWalkerController));
    std::vector<std::int32_t> entered;
    auto sub = animator.StateEntered().Subscribe([&](std::int32_t hash) { entered.push_back(hash); });
    animator.ApplyRootMotion(true);
    EXPECT_EQ(animator.GetInteger("Steps"), 1);

    animator.SetFloat("Speed", 0.1f); // not greater than the threshold
    loop.Step(0.5f);
    EXPECT_EQ(animator.CurrentStateName(), "Idle");
    animator.SetFloat("Speed", 1.0f);
    loop.Step(0.5f); // Idle has no root motion; the transition happens at the end of the update
    EXPECT_EQ(animator.CurrentStateName(), "Walk");
    loop.Step(0.5f);
    EXPECT_NEAR(window.Position().z, 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(animator.LastRootMotion().forward, 1.0f);

    animator.SetInteger("Steps", 2);
    loop.Step(0.25f); // still walking for this update, then the turn starts
    EXPECT_EQ(animator.CurrentStateName(), "Turn");
    loop.Step(1.0f); // a quarter turn to the right: forward is now +x
    animator.SetInteger("Steps", 3);
    loop.Step(0.0f);
    EXPECT_EQ(animator.CurrentStateName(), "Walk");
    loop.Step(0.5f);
    EXPECT_NEAR(window.Position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(window.Position().z, 1.5f, 1e-4f);

    animator.SetFloat("Speed", 0.0f);
    loop.Step(0.1f);
    EXPECT_EQ(animator.CurrentStateName(), "Idle");
    EXPECT_EQ(entered,
              (std::vector<std::int32_t>{Animator::StringToHash("Walk"), Animator::StringToHash("Turn"),
                                         Animator::StringToHash("Walk"), Animator::StringToHash("Idle")}));

    mirelon::testing::LogCapture capture;
    animator.SetController(platform::json::ReadText<AnimatorController>(R"({
      "states": [{"name": "Idle"}],
      "transitions": [{"from": "Idle", "to": "Idle", "conditions": [{"parameter": "Speed", "mode": "above"}]}]
    })"));
    EXPECT_TRUE(capture.Contains("unknown mode \"above\""));
}

namespace {

// Names the update must still resolve as written: a transition to a state that does not exist
// (refused, the next one taken), conditions on parameters the controller does not declare (they
// hold once code sets them), and an any-state transition into the current state.
constexpr const char* kLooseController = R"({
  "parameters": [{"name": "Go", "trigger": true}],
  "states": [{"name": "Idle", "length": 1, "loop": true}, {"name": "Walk", "length": 1, "loop": true},
             {"name": "Sit", "length": 1, "loop": true}],
  "transitions": [
    {"from": "Idle", "to": "Nowhere", "conditions": [{"parameter": "Go"}]},
    {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Go"}]},
    {"from": "Walk", "to": "Sit", "conditions": [{"parameter": "Late"}]},
    {"to": "Sit", "conditions": [{"parameter": "Rest", "value": true}]}
  ]
})";

} // namespace

TEST_F(AnimatorFixture, StateAndParameterNamesResolveAsWrittenAlsoWhenTheControllerIsRewritten) {
    animator.SetController(platform::json::ReadText<AnimatorController>(kLooseController));
    std::vector<std::string> entered;
    auto sub = animator.StateEntered().Subscribe([&](std::int32_t hash) {
        for (const char* name : {"Idle", "Walk", "Sit"}) {
            if (hash == Animator::StringToHash(name)) {
                entered.emplace_back(name);
            }
        }
    });
    mirelon::testing::LogCapture capture;
    // As a template's field reader and copier write it: through Visit, into the running animator.
    const auto WriteField = [&](const char* controller) {
        struct Writer {
            AnimatorController value;
            void operator()(std::string_view, AnimatorController& member) { member = value; }
        } writer{platform::json::ReadText<AnimatorController>(controller)};
        animator.Visit(writer);
    };

    animator.SetTrigger("Go");
    loop.Step(0.1f);
    EXPECT_TRUE(capture.Contains("transition to unknown state \"Nowhere\""));
    EXPECT_EQ(animator.CurrentStateName(), "Walk");
    EXPECT_FALSE(animator.IsTriggerSet("Go"));

    loop.Step(0.1f);
    EXPECT_EQ(animator.CurrentStateName(), "Walk"); // "Late" does not exist yet
    animator.SetTrigger("Late");
    loop.Step(0.1f);
    EXPECT_EQ(animator.CurrentStateName(), "Sit");
    EXPECT_FALSE(animator.IsTriggerSet("Late")); // consumed like a declared trigger

    animator.SetBool("Rest", true);
    loop.Step(0.1f);
    loop.Step(0.1f);
    EXPECT_EQ(entered, (std::vector<std::string>{"Walk", "Sit"})); // Sit is not entered again
    animator.Play("Walk");
    loop.Step(0.1f);
    EXPECT_EQ(animator.CurrentStateName(), "Sit"); // from any state
    EXPECT_EQ(entered, (std::vector<std::string>{"Walk", "Sit", "Walk", "Sit"}));

    // The controller rewritten through its field while running, with its states in another
    // order: the current state and the transitions are found by name in the new one.
    WriteField(R"({
      "parameters": [{"name": "Back", "trigger": true}],
      "states": [{"name": "Walk", "length": 2, "loop": true}, {"name": "Idle", "length": 4},
                 {"name": "Sit", "length": 8, "loop": true}],
      "transitions": [{"from": "Walk", "to": "Idle", "conditions": [{"parameter": "Go"}]},
                      {"from": "Sit", "to": "Idle", "conditions": [{"parameter": "Back"}]}]
    })");
    EXPECT_EQ(animator.CurrentStateName(), "Sit");
    animator.SetTrigger("Back");
    loop.Step(0.0f);
    EXPECT_EQ(animator.CurrentStateName(), "Idle");
    loop.Step(1.0f);
    EXPECT_NEAR(animator.NormalizedTime(), 0.25f, 1e-5f); // Idle's clip is now 4 s long
    EXPECT_EQ(entered, (std::vector<std::string>{"Walk", "Sit", "Walk", "Sit", "Idle"}));

    // Rewritten to a controller without the current state: it stands still until a Play.
    WriteField(R"({"states": [{"name": "Walk", "length": 1, "loop": true}]})");
    loop.Step(0.5f);
    EXPECT_EQ(animator.CurrentStateName(), "Idle");
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 1.0f);
    animator.Play("Walk");
    loop.Step(0.5f);
    EXPECT_EQ(animator.CurrentStateName(), "Walk");
    EXPECT_NEAR(animator.NormalizedTime(), 0.5f, 1e-5f);
}

TEST_F(AnimatorFixture, ARefusedTransitionIsTriedAgainWhenItsStateItsClipOrAParameterChanges) {
    animator.SetController(platform::json::ReadText<AnimatorController>(R"({
      "parameters": [{"name": "Ready", "default": false}, {"name": "Speed", "type": "float"}],
      "states": [{"name": "Wind", "length": 1}, {"name": "Run", "length": 1, "loop": true}],
      "transitions": [
        {"from": "Wind", "to": "Run", "conditions": [{"parameter": "Ready"}], "exitTime": true},
        {"from": "Run", "to": "Nowhere", "conditions": [{"parameter": "Speed", "mode": "greater"}]}
      ]
    })"));
    loop.Step(0.5f);
    animator.SetBool("Ready", true);
    animator.SetFloat("Speed", 0.0f); // the same value
    loop.Step(0.25f);
    EXPECT_EQ(animator.CurrentStateName(), "Wind"); // its clip has not played through
    loop.Step(0.5f);
    EXPECT_EQ(animator.CurrentStateName(), "Run"); // it has, with no parameter written since

    animator.Play("Wind"); // the same state again: the wait starts over
    loop.Step(0.5f);
    EXPECT_EQ(animator.CurrentStateName(), "Wind");
    loop.Step(0.6f);
    EXPECT_EQ(animator.CurrentStateName(), "Run");

    mirelon::testing::LogCapture capture;
    animator.SetFloat("Speed", 1.0f);
    loop.Step(0.1f);
    loop.Step(0.1f);
    EXPECT_EQ(capture.Count(platform::LogType::Error), 2u); // reported in every frame it holds
    animator.SetFloat("Speed", 0.0f);
    loop.Step(0.1f);
    EXPECT_EQ(capture.Count(platform::LogType::Error), 2u);
    EXPECT_EQ(animator.CurrentStateName(), "Run");
}
