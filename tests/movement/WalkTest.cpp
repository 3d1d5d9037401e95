/*
 * Runs the whole walking chain on a simulated scene: the driver follows a path, the writer turns
 * its wishes into animator parameters, and the clips' root motion moves the scene object. The
 * driver reads the new position back through the actor, which closes the loop. The test sets the
 * position once at the start, so reaching the goal shows that all parts work together.
 */
#include "movement/MovementFakes.h"
#include "movement/Path.h"
#include "movement/motion/MecaDriver.h"
#include "movement/motion/MecaWrapper.h"
#include "movement/motion/MotionMath.h"
#include "movement/motion/SceneAnimator.h"
#include "movement/motion/SceneBody.h"
#include "platform/anim/Animator.h"
#include "platform/json/Reader.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"

#include <gtest/gtest.h>
#include <vector>

namespace movement = mirelon::movement;
namespace platform = mirelon::platform;
using mirelon::world::Vector3;
using movement::MotionActionResult;
using movement::MotionState;

namespace {

// Walk, stop and turn clips whose root motion moves the body, driven by the writer's parameters.
constexpr const char* kBodyController = R"({
  "parameters": [{"name": "Speed", "type": "float"}, {"name": "Move"}, {"name": "TurnLeft"}, {"name": "TurnRight"}],
  "states": [
    {"name": "Idle", "length": 1, "loop": true},
    {"name": "Walk", "length": 1, "loop": true, "rootMotion": {"forward": 1.5}},
    {"name": "TurnRight", "length": 1, "loop": true, "rootMotion": {"turn": 120}},
    {"name": "TurnLeft", "length": 1, "loop": true, "rootMotion": {"turn": -120}}
  ],
  "transitions": [
    {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Move", "value": true}]},
    {"from": "Walk", "to": "Idle", "conditions": [{"parameter": "Move", "value": false}]},
    {"from": "Idle", "to": "TurnRight", "conditions": [{"parameter": "TurnRight", "value": true}]},
    {"from": "TurnRight", "to": "Idle", "conditions": [{"parameter": "TurnRight", "value": false}]},
    {"from": "Idle", "to": "TurnLeft", "conditions": [{"parameter": "TurnLeft", "value": true}]},
    {"from": "TurnLeft", "to": "Idle", "conditions": [{"parameter": "TurnLeft", "value": false}]}
  ]
})";

// The body is a scene object moved by its animator's root motion.
class SceneActor : public mirelon::testing::FakeActorController {
public:
    explicit SceneActor(platform::SceneObject& object) : _object(object) {}
    Vector3 GetPosition() const override { return _object.Position(); }
    mirelon::platform::Quaternion GetRotation() const override { return _object.Rotation(); }
    // Forward is the +z axis turned by the object's rotation, so an unrotated body already faces
    // along the first leg of the path.
    Vector3 GetForwardDir() const override { return _object.Rotation() * Vector3{0, 0, 1}; }
    void ForceRotation(mirelon::platform::Quaternion rot) override { _object.SetRotation(rot); }

private:
    // Refers to the object the animator moves, so the driver sees each movement at once. The
    // object must outlive the actor.
    platform::SceneObject& _object;
};

} // namespace

TEST(Walk, RootMotionCarriesABodyAroundACornerToItsGoal) {
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    platform::SceneObject& object = graph.CreateObject("Visitor");
    object.SetPosition({0.5f, 0, 0.5f});
    platform::Animator& animator = object.AddComponent<platform::Animator>();
    animator.SetController(platform::json::ReadText<platform::AnimatorController>(kBodyController));
    animator.ApplyRootMotion(true);
    movement::SceneAnimator parameters(animator);
    movement::SceneBody body(object);
    SceneActor actor(object);
    movement::MecaWrapper writer(parameters, body, loop, nullptr);
    movement::MecaDriver driver(actor, writer, true);
    driver.TurnAroundThreshold(80.0f);
    driver.TurnAroundDistanceThreshold(1.0f);
    // Equal to the forward speed of the Walk clip, so the expected speed and the real one agree.
    actor.movementSpeed = 1.5f;

    // Two legs of 6 units with a right angle between them, starting where the body stands. The
    // turn of 90 degrees is above the threshold of 80 set above.
    const Vector3 corners[] = {{0.5f, 0, 0.5f}, {0.5f, 0, 6.5f}, {6.5f, 0, 6.5f}};
    movement::Path path = movement::Path::Create(corners);
    std::vector<MotionActionResult> results;
    driver.Start(path, [&](MotionActionResult r) { results.push_back(r); });

    std::vector<MotionState> states;
    float farthestFromPath = 0.0f;
    int frame = 0;
    // The loop ends with the first result; 900 frames are 30 seconds, well above the 8 seconds
    // that 12 units take at 1.5 per second.
    for (; frame < 900 && results.empty(); ++frame) {
        loop.Step(1.0f / 30.0f);
        // Decisions run on every third frame, ten times a second, while the physics step runs on
        // each one. The driver is updated first because the writer takes its input from it.
        if (frame % 3 == 0) {
            driver.Update();
            writer.Update(driver);
            // Records only changes, so the list shows the order of the states and not how long
            // they lasted.
            if (states.empty() || states.back() != writer.MotionState()) {
                states.push_back(writer.MotionState());
            }
        }
        driver.PhysicsStep();
        // The distance is read only while there is a path to measure against.
        if (driver.ActivePath()) {
            farthestFromPath = std::max(farthestFromPath, driver.GetDistanceToPath());
        }
    }
    ASSERT_EQ(results, std::vector<MotionActionResult>{MotionActionResult::Success});
    EXPECT_LT(movement::PlanarDistance(object.Position(), corners[2]), 0.4f + 0.1f);
    // The straight line from start to goal passes (3.5, 3.5), 3 units from both legs, so a
    // shortcut would break this limit.
    EXPECT_LT(farthestFromPath, 1.0f);     // it followed the corner rather than cutting across
    // The bound is 216 frames, 90 percent of the 240 that the full length takes.
    EXPECT_GT(frame, 12 / 1.5 * 30 * 0.9); // the 12 units took about their walking time
    ASSERT_GE(states.size(), 3u);
    EXPECT_EQ(states[0], MotionState::StartWalk);
    EXPECT_EQ(states[1], MotionState::Walk);

    // Without a path the body stops and the writer returns to Idle by itself.
    for (int i = 0; i < 4; ++i) {
        loop.Step(1.0f / 30.0f);
        driver.Update();
        writer.Update(driver);
    }
    // The writer's state and the clip being played are checked separately, since the animator must
    // also have followed the parameters back to Idle.
    EXPECT_EQ(writer.MotionState(), MotionState::Idle);
    EXPECT_EQ(animator.CurrentStateName(), "Idle");
}
