/*
 * Checks how paths are built from points or from a found route, how they are measured, and how
 * animation calls reach an animator. Either source yields an ordered list of nodes, whose target
 * positions the tests read back. Path length ignores height while the distance to a node includes
 * it, so the points differ in height where that matters. The animation test stands apart and uses
 * a recording animator.
 */
#include "movement/Path.h"

#include "movement/AnimationTriggerComponent.h"
#include "movement/IActorController.h"
#include "movement/IAnimationEventsListener.h"
#include "movement/PathNetwork.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace mirelon::movement {
namespace {

using world::Cell;
using world::Vector3;

std::vector<Vector3> Targets(const Path& path) {
    std::vector<Vector3> targets;
    for (const auto& node : path.Nodes()) {
        targets.push_back(node->TargetPosition());
    }
    return targets;
}

// Create drops a point too close to the last node kept: (1, 0, 1) to (1.03, 0, 1.03) is about
// 0.042, so one node remains, while a height step of 0.06 keeps both. Earlier nodes are not
// compared, so a path may return to its start.
TEST(MovementPath, JoinSkipsPointsWithinTheToleranceOfTheEndNode) {
    struct Case {
        std::string name;
        std::vector<Vector3> points;
        std::size_t nodes;
    };
    const std::vector<Case> cases = {
        {"same point twice", {{1.5f, 0, 2.5f}, {1.5f, 0, 2.5f}}, 1},
        {"within 0.05", {{1, 0, 1}, {1.03f, 0, 1.03f}}, 1},
        {"height counts in the test", {{1, 0, 1}, {1, 0.06f, 1}}, 2},
        {"only the last node is compared", {{0, 0, 0}, {5, 0, 0}, {0, 0, 0}}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Path::Create(c.points).Nodes().size(), c.nodes);
    }
    Path front = Path::Create(std::vector<Vector3>{{3, 0, 3}, {9, 0, 9}});
    front.JoinFront({3.02f, 0, 3});
    front.JoinFront({1, 0, 1});
    EXPECT_EQ(Targets(front), (std::vector<Vector3>{{1, 0, 1}, {3, 0, 3}, {9, 0, 9}}));
}

TEST(MovementPath, RouteBecomesCellCentresFromStartToTarget) {
    auto network = std::make_unique<PathNetwork>(nullptr, 3u);
    network->Init();
    const world::CellSet square(0, 0, 60, 60);
    network->SetAccessibleCells(&square, PathGroups::ParkPaths);
    // The route lists its end cell first, so the conversion reverses it and adds half a cell on x
    // and z: cell (10, 10) becomes (10.5, 0, 10.5).
    const Path path = Path::FromRoute(
        network->FindPath(Cell::GetCell(10, 10), Cell::GetCell(13, 12), PathGroups::ParkPaths));
    EXPECT_EQ(
        Targets(path),
        (std::vector<Vector3>{{10.5f, 0, 10.5f}, {11.5f, 0, 11.5f}, {12.5f, 0, 12.5f}, {13.5f, 0, 12.5f}}));
    EXPECT_TRUE(Path::FromRoute({}).Nodes().empty());
}

TEST(MovementPath, LengthIsPlanar) {
    EXPECT_FLOAT_EQ(Path::Create(std::vector<Vector3>{{1, 0, 1}, {1, 7, 1}, {1, -3, 1}}).Length(), 0.0f);
    // The first leg is 3 by 4 in the plane, so 5 long, and the second is 6 along z; the height
    // changes add nothing.
    EXPECT_FLOAT_EQ(Path::Create(std::vector<Vector3>{{0, 0, 0}, {3, 5, 4}, {3, 0, 10}}).Length(), 11.0f);
    EXPECT_FLOAT_EQ(Path::Create(std::vector<Vector3>{{4, 4, 4}}).Length(), 0.0f);
}

TEST(MovementPath, NextNodeAndTeleportDistances) {
    Path path = Path::Create(std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}});
    path.Add(std::make_unique<TeleportNode>(Vector3{1, 0, 0}, Vector3{20, 0, 0}));
    const auto& nodes = path.Nodes();
    EXPECT_EQ(path.GetNext(nodes[0].get()), nodes[1].get());
    EXPECT_EQ(path.GetNext(nodes[2].get()), nullptr);
    // Same position as the first node but not part of the path: the lookup goes by identity, so it
    // has no successor.
    const WalkNode stranger({0, 0, 0});
    EXPECT_EQ(path.GetNext(&stranger), nullptr);

    // A teleport's distance is taken to its nearer end: x = 2 is 1 from the entry at 1, and x = 19
    // is 1 from the exit at 20.
    EXPECT_FLOAT_EQ(nodes[2]->Distance({2, 0, 0}), 1.0f);
    EXPECT_FLOAT_EQ(nodes[2]->Distance({19, 0, 0}), 1.0f);
    EXPECT_FLOAT_EQ(nodes[1]->Distance({1, 3, 4}), 5.0f);
    // A teleport is reached at its far end; JoinBack compares against that.
    EXPECT_EQ(nodes[2]->TargetPosition(), (Vector3{20, 0, 0}));
    // The point is 0.01 from the teleport's near end and 19 from its far end, and no node is
    // added.
    path.JoinBack({1, 0, 0.01f});
    EXPECT_EQ(path.Nodes().size(), 3u);
    // Moving the far end changes the length: 1 for the walk plus 29 for the jump.
    nodes[2]->TargetPosition({30, 0, 0});
    EXPECT_FLOAT_EQ(path.Length(), 30.0f);
}

// Logs parameter calls as text in order of arrival, so one comparison covers names, values and
// order. SetFloat leaves no entry.
class RecordingAnimator : public IAnimator {
public:
    float Speed() const override { return speed; }
    void Speed(float value) override { speed = value; }
    void SetTrigger(const std::string& name) override { calls.push_back("trigger " + name); }
    void ResetTrigger(const std::string& name) override { calls.push_back("reset " + name); }
    void SetBool(const std::string& name, bool value) override {
        calls.push_back("bool " + name + "=" + (value ? "1" : "0"));
    }
    void SetInteger(const std::string& name, int value) override {
        calls.push_back("int " + name + "=" + std::to_string(value));
    }
    void SetFloat(const std::string&, float) override {}
    bool IsInState(const std::string&) const override { return false; }
    float NormalizedTime() const override { return 0.0f; }

    float speed = 1.0f;
    std::vector<std::string> calls;
};

TEST(AnimationTrigger, PassesParametersAndIgnoresSpeedsUpToZero) {
    RecordingAnimator animator;
    AnimationTriggerComponent trigger(animator);
    for (const float ignored : {0.0f, -2.0f}) {
        trigger.SetAnimationSpeed(ignored);
        EXPECT_FLOAT_EQ(animator.speed, 1.0f);
    }
    trigger.SetAnimationSpeed(1.75f);
    EXPECT_FLOAT_EQ(animator.speed, 1.75f);
    trigger.SetTrigger("Play");
    trigger.ResetTrigger("InterruptPlay");
    trigger.SetBool("Eat", true);
    trigger.SetInteger("ToyAnimationNumber", 3);
    EXPECT_EQ(animator.calls, (std::vector<std::string>{"trigger Play", "reset InterruptPlay", "bool Eat=1",
                                                        "int ToyAnimationNumber=3"}));
}

} // namespace
} // namespace mirelon::movement
