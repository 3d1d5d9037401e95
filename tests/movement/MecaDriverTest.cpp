/*
 * Runs a MecaDriver over small hand-built paths and compares its steering, requests and callback
 * results with numbers worked out by hand. The driver reads a fake body and a wrapper that merely
 * stores a motion state, so a test writes the body's position and calls Update to make the driver
 * react. Start keeps a pointer to the caller's path, and a target position set during a walk is
 * added to that path, so the path must outlive the walk. The last test checks the angle and easing
 * functions by themselves.
 */
#include "movement/motion/MecaDriver.h"

#include "movement/MovementFakes.h"
#include "movement/Path.h"
#include "movement/motion/IMecaWrapper.h"
#include "movement/motion/MotionMath.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace movement = mirelon::movement;
using mirelon::platform::Quaternion;
using mirelon::world::Vector3;
using movement::MecaDriver;
using movement::MotionActionResult;
using movement::MotionState;
using movement::Path;

namespace {

// Update is empty, so the state stays Idle until a test assigns it. A test can thus choose which
// motion the driver sees as running without playing through an animator's transitions.
class StateOnlyWrapper : public movement::IMecaWrapper {
public:
    float SteerRatio() const override { return 1.0f; }
    void SteerRatio(float) override {}
    void Update(movement::IMecaDriver&) override {}
    movement::MotionState MotionState() const override { return state; }
    void MotionState(movement::MotionState value) override { state = value; }
    const std::string& Controller() const override { return controller; }
    void Controller(std::string value) override { controller = std::move(value); }

    movement::MotionState state = movement::MotionState::Idle;
    std::string controller;
};

Path Nodes(std::vector<Vector3> points) {
    Path path;
    for (const Vector3& p : points) {
        path.Add(std::make_unique<movement::WalkNode>(p));
    }
    return path;
}

struct DriverFixture : ::testing::Test {
    mirelon::testing::FakeActorController body;
    StateOnlyWrapper wrapper;
    MecaDriver driver{body, wrapper, false};
    std::vector<MotionActionResult> results;

    MecaDriver::Callback Record() {
        return [this](MotionActionResult r) { results.push_back(r); };
    }
};

} // namespace

TEST_F(DriverFixture, SnappingKeepsTheFirstCandidateOnTies) {
    struct Case {
        const char* name;
        std::vector<Vector3> nodes;
        Vector3 body;
        Vector3 snapped;
        // Index of the node to walk to from the snapped point; 2 on a path of two nodes means that
        // the end has been passed.
        std::size_t next;
        // Distance from the body to the snapped point plus the rest of the path, in the ground
        // plane. In the loop case that is 1 + 4 * 2 = 9, in the earlier-segment case 1 + 1 + 2 =
        // 4.
        float toGoal;
    };
    const std::vector<Case> cases = {
        {"single node", {{3, 0, 4}}, {0, 0, 0}, {3, 0, 4}, 0, 5.0f},
        // A closed loop: first node, last node and both end segments are all 1 away.
        {"first node before last node",
         {{0, 0, 0}, {0, 0, 2}, {2, 0, 2}, {2, 0, 0}, {0, 0, 0}},
         {-1, 0, 0},
         {0, 0, 0},
         1,
         9.0f},
        // Equally near to the first and the second segment.
        {"earlier segment", {{0, 0, 0}, {2, 0, 0}, {2, 0, 2}}, {1, 0, 1}, {1, 0, 0}, 1, 4.0f},
        {"last node strictly nearest", {{0, 0, 0}, {0, 0, 4}}, {0, 0, 6}, {0, 0, 4}, 2, 2.0f},
        // Height is ignored when comparing, but the projection is in 3D.
        {"height ignored", {{0, 0, 0}, {0, 0, 2}}, {0, 5, 1}, {0, 0, 1}, 1, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Path path = Nodes(c.nodes);
        driver.Start(path, nullptr);
        body.position = c.body;
        const auto snap = driver.SnapToPath(c.body);
        ASSERT_TRUE(snap);
        EXPECT_NEAR(snap->point.x, c.snapped.x, 1e-5f);
        EXPECT_NEAR(snap->point.z, c.snapped.z, 1e-5f);
        EXPECT_EQ(snap->nextIndex, c.next);
        EXPECT_NEAR(driver.GetDistanceToGoal(), c.toGoal, 1e-4f);
        // path dies at the end of this pass, so the driver has to let go of it first. After the
        // last pass this also leaves the driver without a path, for which the checks below expect
        // no snap and a distance of 0.
        driver.Abort();
    }
    EXPECT_FALSE(driver.SnapToPath({}));
    EXPECT_FLOAT_EQ(driver.GetDistanceToGoal(), 0.0f);
}

TEST_F(DriverFixture, LookAheadInterpolatesInThreeDimensionsOverPlanarLegs) {
    Path path = Nodes({{0, 0, 0}, {0, 0, 0.5f}, {0, 1, 1.5f}});
    driver.Start(path, nullptr);
    // The first leg uses up 0.5 of the distance. The second is 1 long on the ground although it
    // climbs by 1, so the other 0.5 ends halfway along it, at y = 0.5 and z = 0.5 + 0.5 = 1.0.
    const Vector3 ahead = driver.GetPathPosition(1.0f);
    EXPECT_NEAR(ahead.y, 0.5f, 1e-5f);
    EXPECT_NEAR(ahead.z, 1.0f, 1e-5f);
    EXPECT_NEAR(driver.GetPathPosition(5.0f).z, 1.5f, 1e-5f); // the nodes run out
    body.position = {0.3f, 0, 0.25f};
    EXPECT_NEAR(driver.GetPathPosition(0.0f).x, 0.0f, 1e-5f); // the snapped point
    EXPECT_NEAR(driver.GetDistanceToPath(), 0.3f, 1e-5f);
    EXPECT_EQ(driver.GetPathNode(), path.Nodes()[1].get());
}

TEST_F(DriverFixture, SteeringAngleIsPositiveToTheRight) {
    struct Case {
        float bodyYaw;
        Vector3 point;
        float angle;
    };
    // Angles are relative to the body's facing: at yaw 90 it faces +x, so a point at +z lies to
    // its left and gives -90. Straight behind gives 180, not -180.
    const std::vector<Case> cases = {
        {0, {1, 0, 0}, 90},   {0, {-1, 0, 0}, -90}, {0, {0, 0, -1}, 180}, {0, {0, 0, 2}, 0},
        {90, {0, 0, 1}, -90}, {90, {0, 0, -1}, 90}, {0, {0, 0, 0}, 90}, // a point on the body
    };
    for (const Case& c : cases) {
        body.rotation = Quaternion::Euler(0, c.bodyYaw, 0);
        EXPECT_NEAR(driver.GetPositionAngleDegree(c.point), c.angle, 1e-3f) << c.bodyYaw << " " << c.point.x;
    }
}

TEST_F(DriverFixture, TurnAroundDependsOnTheThresholdAndTheDistanceToTheGoal) {
    // A path towards 100 degrees to the right of a body facing +z, 5 units away.
    const float rad = -10.0f * 3.14159265f / 180.0f;
    // Measured from +z towards +x, the end point lies at 90 + 10 = 100 degrees, since its z is
    // negative. The radius 5 is also the distance to the goal.
    Path path = Nodes({{0, 0, 0}, {5 * std::cos(rad), 0, 5 * std::sin(rad)}});
    driver.Start(path, nullptr);
    driver.Update();
    EXPECT_NEAR(driver.MoveAngle(), 100.0f, 1e-3f);
    EXPECT_FLOAT_EQ(driver.MoveSpeed(), 1.0f);
    EXPECT_TRUE(driver.IsWalkRequested());
    EXPECT_FALSE(driver.IsTurnAroundRequested()); // animals: 120
    driver.TurnAroundDistanceThreshold(6.0f);     // the goal (5) is nearer than that
    // The thresholds are read when the question is asked: no Update runs between the setters and
    // these checks. 100 degrees is below the default limit of 120, so it is the distance that
    // brings the request here.
    EXPECT_TRUE(driver.IsTurnAroundRequested());
    driver.TurnAroundDistanceThreshold(0.0f);
    driver.TurnAroundThreshold(80.0f); // humans
    EXPECT_TRUE(driver.IsTurnAroundRequested());
}

TEST_F(DriverFixture, ArrivalReportsSuccessOnceAndForgetsPathAndCallback) {
    Path path = Nodes({{0, 0, 0}, {0, 0, 2}});
    driver.Start(path, Record());
    driver.Update();
    EXPECT_TRUE(results.empty());
    body.position = {0, 0, 1.61f}; // 0.39 to go: within the stop distance 0.4
    driver.Update();
    EXPECT_EQ(results, std::vector<MotionActionResult>{MotionActionResult::Success});
    EXPECT_EQ(driver.ActivePath(), nullptr);
    EXPECT_FALSE(driver.HasCallback());
    EXPECT_FLOAT_EQ(driver.MoveSpeed(), 0.0f);
    EXPECT_TRUE(driver.IsStopRequested());
    driver.Abort(); // nothing stored any more
    EXPECT_EQ(results.size(), 1u);

    // A tolerance widens the stop distance.
    driver.Start(path, Record());
    driver.SetStopDistance(0.2f, false);
    body.position = {0, 0, 1.45f};
    driver.Update();
    EXPECT_EQ(results.back(), MotionActionResult::Success);
}

TEST_F(DriverFixture, ForceMotionKeepsAnIdleBodyWalkingThroughTheEnd) {
    Path path = Nodes({{0, 0, 0}, {0, 0, 2}});
    driver.Start(path, Record());
    // With forced motion the arrival counts once the wrapper is in Walk. The body starts out idle,
    // so the first Update keeps the speed at 1 and reports nothing, although no distance is left.
    driver.SetStopDistance(0.0f, true);
    body.position = {0, 0, 2}; // exactly on the last node
    driver.Update();
    EXPECT_TRUE(results.empty());
    EXPECT_FLOAT_EQ(driver.MoveSpeed(), 1.0f);

    wrapper.state = MotionState::Walk;
    driver.Update();
    EXPECT_EQ(results, std::vector<MotionActionResult>{MotionActionResult::Success});
    EXPECT_FLOAT_EQ(driver.MoveSpeed(), 1.0f); // the walk goes on into the next path
    driver.Update();                           // no path: the last speed stays
    EXPECT_FLOAT_EQ(driver.MoveSpeed(), 1.0f);
}

TEST_F(DriverFixture, AbortKeepsTheCallbackAndANewPathCancelsTheOldOne) {
    Path first = Nodes({{0, 0, 0}, {0, 0, 5}});
    Path second = Nodes({{0, 0, 0}, {5, 0, 0}});
    std::vector<int> order;
    driver.Start(first,
                 [&](MotionActionResult r) { order.push_back(r == MotionActionResult::Canceled ? 1 : 0); });
    driver.Start(second,
                 [&](MotionActionResult r) { order.push_back(r == MotionActionResult::Canceled ? 2 : 0); });
    EXPECT_EQ(order, std::vector<int>{1});
    EXPECT_EQ(driver.ActivePath(), &second);

    EXPECT_TRUE(driver.Abort());
    EXPECT_EQ(driver.ActivePath(), nullptr);
    driver.Abort(); // no path, but the callback is still stored
    // Unlike a success, an abort leaves the callback in place, so the second Abort reports
    // Canceled again and 2 appears twice. The 1 comes from starting second over the running first.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 2}));
}

TEST_F(DriverFixture, TargetsChooseTheMatchingStrategyAndWhatMustBeMatched) {
    driver.SetTargetRotation(Quaternion::Euler(0, 90, 0), 1.0f, 3.0f);
    EXPECT_FLOAT_EQ(driver.RotationMatchingTolerance(), 3.0f);
    driver.Update();
    EXPECT_EQ(driver.CurrentStrategy(), movement::MatchingStrategy::StandTurn);
    EXPECT_TRUE(driver.IsStandTurnRequested());
    EXPECT_NEAR(driver.MoveAngle(), 90.0f, 1e-3f);
    std::optional<Vector3> pos;
    std::optional<Quaternion> rot;
    EXPECT_TRUE(driver.IsMatchRequired(pos, rot));
    EXPECT_TRUE(rot);
    EXPECT_FALSE(pos);

    // Walking with a target: nothing is matched while the speed is not 0.
    Path path = Nodes({{0, 0, 0}, {0, 0, 5}});
    driver.Start(path, nullptr);
    // The target lies 1 past the last node and becomes a third node, so the walk leads on to it.
    // This changes the caller's own path object.
    driver.SetTargetPosition({0, 0, 6}, 0.0f);
    EXPECT_EQ(path.Nodes().size(), 3u); // joined to the walked path
    driver.Update();
    EXPECT_EQ(driver.CurrentStrategy(), movement::MatchingStrategy::WalkPath);
    EXPECT_FALSE(driver.IsStandTurnRequested());
    EXPECT_FALSE(driver.IsMatchRequired(pos, rot));

    driver.ClearTarget();
    EXPECT_FLOAT_EQ(driver.RotationMatchingTolerance(), 7.0f);
    EXPECT_FLOAT_EQ(driver.DeltaRotationAngle(), 0.0f);
    EXPECT_FLOAT_EQ(driver.DeltaPositionMagnitude(), 0.0f);
}

TEST(MotionMath, AnglesAndEasings) {
    // Results lie in (-180, 180], so half a turn has one representation: -180 and 540 both become
    // 180, and 270 becomes 270 - 360 = -90.
    EXPECT_FLOAT_EQ(movement::NormalizeAngle(-180.0f), 180.0f);
    EXPECT_FLOAT_EQ(movement::NormalizeAngle(540.0f), 180.0f);
    EXPECT_FLOAT_EQ(movement::NormalizeAngle(270.0f), -90.0f);
    EXPECT_NEAR(movement::Yaw(movement::LookRotation({1, 0, 0})), 90.0f, 1e-4f);
    EXPECT_NEAR(movement::Angle(Quaternion::Euler(0, 10, 0), Quaternion::Euler(0, 40, 0)), 30.0f, 1e-3f);
    const Quaternion turned =
        movement::RotateTowards(Quaternion::Identity(), Quaternion::Euler(0, 90, 0), 2.0f);
    EXPECT_NEAR(movement::Yaw(turned), 2.0f, 1e-3f);
    // The first two arguments are the range and the third the value. 3 lies beyond 0..2 and is
    // held at 1; 1 is the middle, where the smooth curve passes through 0.5.
    EXPECT_FLOAT_EQ(MecaDriver::LinearStep(0, 2, 3), 1.0f);
    EXPECT_FLOAT_EQ(MecaDriver::SmoothStep(0, 2, 1), 0.5f);
}
