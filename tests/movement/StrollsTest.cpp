/*
 * Checks which jobs the stroll behaviours put into a character's empty queue. The fixtures build a
 * small park, a scripted controller and, for animals, a scripted random source, so each refill has
 * one expected outcome. Animals alternate between walks and pauses and are led back when they
 * stand on a closed cell or outside their home; people walk along the paths or to the nearest path
 * cell. The behaviour object remembers what it queued last, so the order of refills within a test
 * matters.
 */
#include "movement/CharacterFixtures.h"
#include "movement/jobs/FollowPathJob.h"
#include "movement/jobs/IdleJob.h"
#include "movement/strolls/AnimalStrollBehaviour.h"
#include "movement/strolls/HumanStrollBehaviour.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

namespace movement = mirelon::movement;
namespace world = mirelon::world;
using mirelon::testing::FakeAnimalHome;
using mirelon::testing::FakeAnimator;
using mirelon::testing::Line;
using mirelon::testing::ParkFixture;
using mirelon::testing::StrollController;
using movement::FollowPathJob;
using movement::IdleJob;
using movement::PathGroups;
using world::Cell;
using world::Vector3;

// The index may be at most the queue's size. The result is null both at the end and for a job of
// another type, so the tests check the size first and then use this to check the type.
template <class T> T* JobAt(movement::JobQueue& queue, std::size_t index) {
    auto it = queue.begin();
    std::advance(it, static_cast<std::ptrdiff_t>(index));
    return it == queue.end() ? nullptr : dynamic_cast<T*>(it->get());
}

// The path must have at least one node.
Vector3 Target(const FollowPathJob& job) {
    return job.GetPath().Nodes().back()->TargetPosition();
}

// Home enclosure A over (10..15, 10..15), its neighbour B over (16..19, 10..15).
struct AnimalStrollFixture : ::testing::Test, ParkFixture {
    std::shared_ptr<world::GameEntity> home = Enclosure("A", 10, 10, 6, 6);
    std::shared_ptr<world::GameEntity> neighbour = Enclosure("B", 16, 10, 4, 6);
    std::shared_ptr<world::GameEntity> animal = Character(12, 12);
    StrollController ctrl;
    FakeAnimator animator;
    movement::JobQueue queue;
    std::vector<std::pair<int, int>> draws;
    int nextDuration = 6;

    // The home is given by a module on the animal, and the controller starts at the centre of the
    // cell the animal stands on.
    void SetUp() override {
        auto data = std::make_shared<FakeAnimalHome>();
        data->enclosure = home;
        animal->AddModule(data);
        ctrl.Animator(&animator);
        ctrl.position = {12.5f, 0.0f, 12.5f};
    }
    // The random source records each range and returns its lower bound, except for the pause
    // length, where it returns nextDuration. It captures the fixture, so the behaviour must not
    // outlive it.
    movement::AnimalStrollBehaviour Behaviour(bool idleOnly) {
        return movement::AnimalStrollBehaviour(
            network, PathGroups::Enclosure, idleOnly, [this](int min, int max) {
                draws.emplace_back(min, max);
                return min == movement::AnimalStrollBehaviour::MIN_IDLE_DURATION ? nextDuration : min;
            });
    }
    // Each scripted path has two nodes one cell apart. A full walk asks for two of them, so the
    // count should be twice the number of walks.
    void ScriptWalks(int count) {
        for (int i = 0; i < count; ++i) {
            ctrl.randomPaths.push_back(Line({12.5f, 0, 12.5f}, {13.5f, 0, 12.5f}));
        }
    }
    void Refill(movement::AnimalStrollBehaviour& stroll) {
        // A queue that still holds a job is left alone, so without this a second refill would add
        // nothing.
        queue.clear();
        stroll.FillQueue(queue, animal.get(), 0.1f, &ctrl);
    }
};

TEST_F(AnimalStrollFixture, AlternatesOneWalkOfTwoPathsWithOnePauseOfFiveToSevenSeconds) {
    auto stroll = Behaviour(false);
    ScriptWalks(4);

    Refill(stroll);
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_FALSE(JobAt<FollowPathJob>(queue, 0)->IsPriorityPath());
    EXPECT_NE(JobAt<FollowPathJob>(queue, 1), nullptr);
    // The first path of a walk is asked for with 8 steps and the second with 5.
    EXPECT_EQ(ctrl.randomSteps, (std::vector<int>{8, 5}));
    EXPECT_FALSE(animator.Bool("Idle"));

    Refill(stroll);
    ASSERT_EQ(queue.size(), 1u);
    ASSERT_NE(JobAt<IdleJob>(queue, 0), nullptr);
    EXPECT_EQ(JobAt<IdleJob>(queue, 0)->Duration(), 6.0f);
    // The upper bound is exclusive, so the pause lasts 5, 6 or 7 seconds. The range (1, 2) drawn
    // before it can only give 1.
    EXPECT_EQ(draws.back(), std::make_pair(5, 8));
    EXPECT_EQ(draws[draws.size() - 2], std::make_pair(1, 2));

    Refill(stroll);
    EXPECT_EQ(queue.size(), 2u) << "walks again after the pause";
}

TEST_F(AnimalStrollFixture, ACrowdedAnimalWalksInsteadOfPausingUntilItIsLeftAlone) {
    auto stroll = Behaviour(false);
    ScriptWalks(6);
    StrollController other;
    Refill(stroll);
    // A pause would be due now, but someone in the avoidance list turns it into another walk. The
    // pause stays due and comes with the first refill after the list is emptied.
    ctrl.avoidance = {&other};
    Refill(stroll);
    EXPECT_EQ(queue.size(), 2u);
    Refill(stroll);
    EXPECT_EQ(queue.size(), 2u);
    ctrl.avoidance.clear();
    Refill(stroll);
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_NE(JobAt<IdleJob>(queue, 0), nullptr);
}

TEST_F(AnimalStrollFixture, ASecondPathOfFewerThanTwoNodesLeavesTheAnimalIdle) {
    auto stroll = Behaviour(false);
    // Only the first of the two requests has a scripted path, so the walk consists of one job and
    // the animator is set to idle.
    ctrl.randomPaths.push_back(Line({12.5f, 0, 12.5f}, {13.5f, 0, 12.5f}));
    Refill(stroll);
    EXPECT_EQ(queue.size(), 1u);
    EXPECT_TRUE(animator.Bool("Idle"));
}

TEST_F(AnimalStrollFixture, OnACellClosedToAnimalsItWalksToTheNearestOpenCellOfItsEnclosureOrWaits) {
    auto stroll = Behaviour(false);
    // Only (12, 12) is closed. Its four side neighbours are equally near, and (11, 12) wins by its
    // smaller x.
    world::CellSet lake(12, 12, 1, 1);
    network.SetInaccessibleCells(&lake, PathGroups::Enclosure);
    Refill(stroll);
    ASSERT_EQ(queue.size(), 1u);
    const FollowPathJob* back = JobAt<FollowPathJob>(queue, 0);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->IsPriorityPath());
    EXPECT_EQ(back->GetPath().Nodes().front()->TargetPosition(), (Vector3{12.5f, 0, 12.5f}));
    EXPECT_EQ(Target(*back), (Vector3{11.5f, 0, 12.5f})) << "ties: smallest x, then y";

    // With no open cell left in the enclosure there is nowhere to go, so the animal waits for a
    // fixed 15 seconds instead of a drawn time.
    world::CellSet all(10, 10, 6, 6);
    network.SetInaccessibleCells(&all, PathGroups::Enclosure);
    Refill(stroll);
    ASSERT_EQ(queue.size(), 1u);
    ASSERT_NE(JobAt<IdleJob>(queue, 0), nullptr);
    EXPECT_EQ(JobAt<IdleJob>(queue, 0)->Duration(), 15.0f);
    EXPECT_TRUE(ctrl.randomSteps.empty());
}

TEST_F(AnimalStrollFixture, InANeighbouringEnclosureItsWalkEndsWithAPriorityWalkHome) {
    // Only the controller moves into B while the entity keeps its cell in A, so the walk home is
    // decided by the controller's position.
    ctrl.position = {17.5f, 0.0f, 12.5f};
    struct Case {
        bool homeOpen;
        Vector3 target;
    };
    // The closed case has to come last because the network keeps its closed cells. From x = 17.5
    // the nearest open cell of A is (15, 12); with A closed, the walk leads to its centre cell
    // (12, 12).
    for (const Case& c : {Case{true, {15.5f, 0, 12.5f}}, Case{false, {12.5f, 0, 12.5f}}}) {
        if (!c.homeOpen) {
            world::CellSet all(10, 10, 6, 6);
            network.SetInaccessibleCells(&all, PathGroups::Enclosure);
        }
        // A behaviour that has just walked would pause next, so each case starts with a new one.
        auto stroll = Behaviour(false);
        ctrl.randomSteps.clear();
        ScriptWalks(2);
        Refill(stroll);
        ASSERT_EQ(queue.size(), 2u);
        EXPECT_EQ(ctrl.randomSteps, std::vector<int>{8}) << "no second random path on the way home";
        const FollowPathJob* homeward = JobAt<FollowPathJob>(queue, 1);
        ASSERT_NE(homeward, nullptr);
        EXPECT_TRUE(homeward->IsPriorityPath());
        EXPECT_EQ(Target(*homeward), c.target) << (c.homeOpen ? "nearest open cell" : "centre cell");
    }
}

TEST_F(AnimalStrollFixture, AnIdleOnlyAnimalOnlyPausesAndASelectedOneOrAFullQueueGetsNothing) {
    auto idle = Behaviour(true);
    for (int i = 0; i < 3; ++i) {
        Refill(idle);
        ASSERT_EQ(queue.size(), 1u);
        EXPECT_NE(JobAt<IdleJob>(queue, 0), nullptr);
    }
    EXPECT_TRUE(ctrl.randomSteps.empty());

    auto stroll = Behaviour(false);
    for (const auto state : {world::GameEntityState::Selected, world::GameEntityState::Pet}) {
        animal->SetCurrentState(state);
        Refill(stroll);
        EXPECT_TRUE(queue.empty());
    }
    // The state no longer prevents a stroll, so the job already in the queue is the only reason
    // left for adding nothing.
    animal->SetCurrentState(world::GameEntityState::Undefined);
    queue.clear();
    queue.push_back(std::make_shared<IdleJob>(1.0f));
    stroll.FillQueue(queue, animal.get(), 0.1f, &ctrl);
    EXPECT_EQ(queue.size(), 1u);
}

TEST_F(AnimalStrollFixture, WithoutAHomeItStrollsInTheEnclosureItStandsInOrDoesNothing) {
    animal->RemoveModules<FakeAnimalHome>();
    auto stroll = Behaviour(false);
    ScriptWalks(2);
    Refill(stroll);
    EXPECT_EQ(queue.size(), 2u) << "the enclosure at its cell is its home";

    // Without a home module the enclosure is looked up at the entity's cell. There is none at (30,
    // 30), so not even a pause is queued, although the controller still stands in A.
    animal->Spatial()->MoveTo(Cell::GetCell(30, 30));
    Refill(stroll);
    EXPECT_TRUE(queue.empty());
}

struct HumanStrollFixture : ::testing::Test, ParkFixture {
    std::shared_ptr<world::GameEntity> visitor = Character(5, 5);
    StrollController ctrl;
    movement::JobQueue queue;
    movement::HumanStrollBehaviour stroll{network, PathGroups::ParkPaths};

    // The only paths are the column x = 8 for y = 0..19, so the visitor at (5, 5) starts three
    // cells away from them.
    void SetUp() override { Open(world::CellSet(8, 0, 1, 20), PathGroups::ParkPaths); }
};

TEST_F(HumanStrollFixture, OnItsPathsAPersonTakesOneSixStepWalkAndOffThemItWalksToTheNearestPathCell) {
    stroll.FillQueue(queue, visitor.get(), 0.1f, &ctrl);
    ASSERT_EQ(queue.size(), 1u);
    const FollowPathJob* back = JobAt<FollowPathJob>(queue, 0);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->ForceMotion());
    EXPECT_FALSE(back->IsPriorityPath());
    EXPECT_EQ(back->GetPath().Nodes().front()->TargetPosition(), (Vector3{5.5f, 0, 5.5f}));
    EXPECT_EQ(Target(*back), (Vector3{8.5f, 0, 5.5f}));
    EXPECT_TRUE(ctrl.randomSteps.empty());

    queue.clear();
    // Now the visitor stands on a path, so the controller is asked for a random walk instead of a
    // search for the nearest path cell.
    visitor->Spatial()->MoveTo(Cell::GetCell(8, 3));
    stroll.FillQueue(queue, visitor.get(), 0.1f, &ctrl);
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_TRUE(JobAt<FollowPathJob>(queue, 0)->ForceMotion());
    EXPECT_EQ(ctrl.randomSteps, std::vector<int>{6});

    queue.clear();
    visitor->SetCurrentState(world::GameEntityState::Selected);
    stroll.FillQueue(queue, visitor.get(), 0.1f, &ctrl);
    // A missing entity is accepted too; the single check below covers this call and the one for
    // the selected visitor.
    stroll.FillQueue(queue, nullptr, 0.1f, &ctrl);
    EXPECT_TRUE(queue.empty());
}

} // namespace
