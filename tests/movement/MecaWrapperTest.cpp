/*
 * Checks how MecaWrapper turns a driver's requests into motion states, animator parameters and
 * small corrections of the body's pose. ScriptedDriver answers with the values a test has put into
 * its fields; an Update of the writer reads them, moves the state on by at most one step and
 * writes to the fake animator and body. The writer takes its time step from the frame loop, so a
 * loop step above 0 must come before an Update that is to have an effect. ContinuousFloat is
 * tested by itself at the end.
 */
#include "movement/motion/MecaWrapper.h"

#include "movement/MovementFakes.h"
#include "movement/motion/IMecaDriver.h"
#include "movement/motion/MotionMath.h"
#include "platform/loop/FrameLoop.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace movement = mirelon::movement;
using mirelon::platform::Quaternion;
using mirelon::world::Vector3;
using movement::MotionState;

namespace {

// Requests as a test scripts them.
struct ScriptedDriver : movement::IMecaDriver {
    bool IsStandTurnRequested() const override { return standTurn; }
    bool IsTurnAroundRequested() const override { return turnAround; }
    bool IsWalkRequested() const override { return walk; }
    bool IsStopRequested() const override { return stop; }
    // Both outputs are overwritten on each call, with nullopt too, so a caller that reuses its
    // optionals sees no target from an earlier frame. One target of either kind is enough for
    // true.
    bool IsMatchRequired(std::optional<Vector3>& pos, std::optional<Quaternion>& rot) const override {
        ++matchQueries;
        pos = matchPosition;
        rot = matchRotation;
        return pos || rot;
    }
    float RotationMatchingTolerance() const override { return tolerance; }
    void RotationMatchingTolerance(float value) override { tolerance = value; }
    float MoveSpeed() const override { return speed; }
    float MoveAngle() const override { return angle; }
    float CurrentClipFadeTime() const override { return 0.0f; }

    bool standTurn = false;
    bool turnAround = false;
    bool walk = false;
    bool stop = false;
    float tolerance = 7.0f;
    float speed = 0.0f;
    float angle = 0.0f;
    std::optional<Vector3> matchPosition;
    std::optional<Quaternion> matchRotation;
    mutable int matchQueries = 0;
};

struct Loading : movement::ILoadingScreenState {
    bool IsVisible() const override { return visible; }
    bool visible = false;
};

struct WriterFixture : ::testing::Test {
    mirelon::platform::FrameLoop loop;
    mirelon::testing::FakeAnimator animator;
    mirelon::testing::FakeBody body;
    Loading loading;
    movement::MecaWrapper writer{animator, body, loop, &loading};
    ScriptedDriver driver;

    // Gives the loop a delta of 0.1 before each test; with a delta of 0, Update would leave state
    // and parameters alone, as the pause test shows.
    void SetUp() override { loop.Step(0.1f); }
    // "LR M": TurnLeft, TurnRight and Move as 0/1, in that order.
    std::string Bools() const {
        return std::string{animator.Bool("TurnLeft") ? '1' : '0', animator.Bool("TurnRight") ? '1' : '0', ' ',
                           animator.Bool("Move") ? '1' : '0'};
    }
};

} // namespace

TEST_F(WriterFixture, TransitionTableDrivenByScriptedRequests) {
    struct Step {
        const char* name;
        MotionState from;
        bool standTurn, turnAround, walk, stop;
        float angle;
        bool match;
        MotionState to;
        const char* bools; // after the update, from all-false before it
    };
    using enum MotionState;
    // Rows with several requests set fix their priority: from Idle a stand turn beats a
    // turn-around, which beats a walk. The limits are inclusive: 20 degrees still counts as
    // straight while walking, 30 ends a turn-around, and 7 ends a stand turn once nothing is left
    // to match. The three Start states move on after one update.
    const std::vector<Step> steps = {
        {"idle stays", Idle, false, false, false, true, 0, false, Idle, "00 0"},
        {"idle: stand turn first", Idle, true, true, true, false, 0, false, StartStandTurn, "00 0"},
        {"idle: turn-around before walk", Idle, false, true, true, false, 0, false, StartTurnAround, "00 0"},
        {"idle: walk", Idle, false, false, true, false, 0, false, StartWalk, "00 0"},
        {"start walk lasts one update", StartWalk, true, true, false, true, 90, false, Walk, "00 0"},
        {"walk: stand turn", Walk, true, true, false, true, 0, false, StartStandTurn, "00 0"},
        {"walk: turn-around", Walk, false, true, false, true, 0, false, StartTurnAround, "00 0"},
        {"walk: stop", Walk, false, false, false, true, 50, false, Stop, "00 0"},
        {"walk: right beyond 20", Walk, false, false, true, false, 20.5f, false, Walk, "01 1"},
        {"walk: 20 is straight", Walk, false, false, true, false, 20, false, Walk, "00 1"},
        {"walk: left beyond -20", Walk, false, false, true, false, -21, false, Walk, "10 1"},
        {"start turn-around", StartTurnAround, true, true, true, false, 90, false, TurnAround, "00 0"},
        {"turn-around right", TurnAround, false, false, false, false, 31, false, TurnAround, "01 0"},
        {"turn-around left", TurnAround, false, false, false, false, -31, false, TurnAround, "10 0"},
        {"turn-around done at 30", TurnAround, false, false, false, false, 30, false, Idle, "00 0"},
        {"start stand turn", StartStandTurn, false, false, false, false, 90, false, StandTurn, "00 0"},
        {"stand turn right", StandTurn, false, false, false, false, 8, true, StandTurn, "01 0"},
        {"stand turn left", StandTurn, false, false, false, false, -8, true, StandTurn, "10 0"},
        {"stand turn matching", StandTurn, false, false, false, false, 7, true, StandTurn, "00 0"},
        {"stand turn matched", StandTurn, false, false, false, false, 7, false, Idle, "00 0"},
        {"stop matching", Stop, true, true, true, false, 0, true, Stop, "00 0"},
        {"stop matched", Stop, true, true, true, false, 0, false, Idle, "00 0"},
        {"play animation is left alone", PlayAnimation, true, true, true, true, 90, true, PlayAnimation,
         "00 0"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // The animator keeps its values between rows, so they are reset here; otherwise a 1 left
        // by one row could show up in the next that expects 0.
        animator.bools = {{"TurnLeft", false}, {"TurnRight", false}, {"Move", false}};
        writer.MotionState(s.from);
        driver.standTurn = s.standTurn;
        driver.turnAround = s.turnAround;
        driver.walk = s.walk;
        driver.stop = s.stop;
        driver.angle = s.angle;
        // A position alone stands in for both kinds of target, since either makes IsMatchRequired
        // true.
        driver.matchPosition = s.match ? std::optional<Vector3>(Vector3{0, 0, 1}) : std::nullopt;
        writer.Update(driver);
        EXPECT_EQ(writer.MotionState(), s.to);
        EXPECT_EQ(Bools(), s.bools);
    }
}

TEST_F(WriterFixture, AWalkRunsThroughItsOneStepStates) {
    driver.walk = true;
    driver.speed = 1.5f;
    std::vector<MotionState> seen;
    for (int i = 0; i < 3; ++i) {
        // From Idle the first update enters StartWalk and the second Walk. Move is set by an
        // update that finds the state already at Walk, so it takes three.
        writer.Update(driver);
        seen.push_back(writer.MotionState());
    }
    EXPECT_EQ(seen, (std::vector<MotionState>{MotionState::StartWalk, MotionState::Walk, MotionState::Walk}));
    EXPECT_FLOAT_EQ(animator.floats["Speed"], 1.5f);
    EXPECT_TRUE(animator.Bool("Move"));
}

TEST_F(WriterFixture, MatchingUsesTheSingleFramesDeltaWithTheStateFactor) {
    // Stop: factor 5, so 20 * 0.1 * 5 = 10 degrees and 0.75 * 0.1 * 5 = 0.375 units.
    writer.MotionState(MotionState::Stop);
    driver.matchRotation = Quaternion::Euler(0, 90, 0);
    driver.matchPosition = Vector3{0, 0, 1};
    writer.Update(driver);
    EXPECT_NEAR(movement::Yaw(body.rotation), 10.0f, 1e-3f);
    EXPECT_NEAR(body.position.z, 0.375f, 1e-5f);

    // Stand turn within the dead band: factor 1.
    writer.MotionState(MotionState::StandTurn);
    // 3 lies inside the tolerance of 7. One step at factor 1 is 20 * 0.1 = 2 degrees and 0.75 *
    // 0.1 = 0.075 units, on top of the 10 and 0.375 reached before.
    driver.angle = 3.0f;
    writer.Update(driver);
    EXPECT_NEAR(movement::Yaw(body.rotation), 12.0f, 1e-3f);
    EXPECT_NEAR(body.position.z, 0.45f, 1e-5f);

    // Within one step, the pose is reached exactly.
    driver.matchPosition = Vector3{0, 0, 0.46f};
    writer.Update(driver);
    EXPECT_FLOAT_EQ(body.position.z, 0.46f);
}

TEST_F(WriterFixture, NothingChangesWhilePausedOrBehindTheLoadingScreen) {
    driver.walk = true;
    driver.speed = 1.0f;
    loading.visible = true;
    writer.Update(driver);
    EXPECT_EQ(writer.MotionState(), MotionState::Idle);
    EXPECT_TRUE(animator.floats.empty()); // not even "Speed"

    loading.visible = false;
    // A step of 0 is what a pause looks like to the writer. The walk request stays set through all
    // three parts and takes effect at the first update with time passing and no loading screen.
    loop.Step(0.0f);
    writer.Update(driver);
    EXPECT_EQ(writer.MotionState(), MotionState::Idle);
    EXPECT_TRUE(animator.floats.empty());

    loop.Step(0.1f);
    writer.Update(driver);
    EXPECT_EQ(writer.MotionState(), MotionState::StartWalk);
}

TEST(ContinuousFloat, ChangesAtItsRateWithinItsRange) {
    // The second argument is the rate per second, so 0.1 seconds give a step of 5 * 0.1 = 0.5.
    // Without bounds given, the range is -1..1.
    movement::ContinuousFloat value(0.0f, 5.0f);
    value.Change(1.0f, 0.1f);
    EXPECT_FLOAT_EQ(value.Value(), 0.5f);
    value.Change(0.6f, 1.0f); // never past the target
    EXPECT_FLOAT_EQ(value.Value(), 0.6f);
    value.Change(-3.0f, 10.0f); // clamped to the range
    EXPECT_FLOAT_EQ(value.Value(), -1.0f);
    movement::ContinuousFloat wide(0.0f, 1.0f, -10.0f, 10.0f);
    // The third argument scales the step: 1 * 2 * 1.5 = 3, so the value stops at -3 on its way to
    // -4.
    wide.Change(-4.0f, 2.0f, 1.5f);
    EXPECT_FLOAT_EQ(wide.Value(), -3.0f);
}
