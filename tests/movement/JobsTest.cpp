/*
 * Drives movement jobs by hand against a fake controller and checks what they order, when they
 * count as done and which callbacks fire. A test calls Start, Update and Stop itself and also
 * plays the controller's part, reporting the end of a walk through Finish and the end of an
 * animation through animationFinished. The fakes record what was asked of them, and those records
 * are what the tests compare. A spot or a set of reservations shared with the job shows when it
 * takes and gives up its place. The queue tests add a real path network, because the waiting job
 * looks for a new path when its slot moves.
 */
#include "movement/MovementFakes.h"
#include "movement/PathNetwork.h"
#include "movement/agents/AgentModule.h"
#include "movement/jobs/CallbackTimedAnimationJob.h"
#include "movement/jobs/FollowPathJob.h"
#include "movement/jobs/IActionSpot.h"
#include "movement/jobs/IQueueSpot.h"
#include "movement/jobs/IdleJob.h"
#include "movement/jobs/JobreservationHandler.h"
#include "movement/jobs/SpecialAnimationJob.h"
#include "movement/jobs/WaitInQueueJob.h"
#include "platform/anim/Animator.h"
#include "support/LogCapture.h"
#include "world/entities/GameEntity.h"
#include "world/entities/SpatialModule.h"
#include "world/grid/CellSet.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace movement = mirelon::movement;
namespace world = mirelon::world;
using mirelon::testing::FakeActorController;
using mirelon::testing::FakeAnimator;
using movement::MotionActionResult;
using movement::Path;
using world::Cell;
using world::Vector3;

namespace {

// The occupied flag is the part that matters here; the other members give neutral answers to
// satisfy the interface.
struct FakeSpot : movement::IActionSpot {
    bool Occupied() const override { return occupied; }
    void Occupied(bool value) override { occupied = value; }
    world::GameEntity* OwnerEntity() const override { return nullptr; }
    void OwnerEntity(world::GameEntity*) override {}
    Vector3 Position() const override { return {}; }
    world::Cell Cell() const override { return {}; }
    void Cell(world::Cell) override {}
    bool occupied = false;
};

// A line from position backwards along -z, one unit per visitor; the head faces +z.
struct FakeQueue : movement::IQueueSpot {
    Vector3 Position() const override { return position; }
    Vector3 Forward() const override { return {0, 0, 1}; }
    // One past the last visitor, so the place a newcomer would take; on an empty line that is the
    // head itself.
    Vector3 LastPositionInQueue() const override { return Slot(static_cast<int>(line.size())); }
    std::optional<Vector3>
    CurrentPositionInQueue(const std::shared_ptr<world::GameEntity>& visitor) const override {
        // Visitors are matched by address and not looked into, so the position in the vector is
        // the slot number.
        const auto it = std::find(line.begin(), line.end(), visitor.get());
        if (it == line.end()) {
            return std::nullopt;
        }
        return Slot(static_cast<int>(it - line.begin()));
    }
    // A refusal is silent, so the job has to ask IsEnqueued afterwards to notice it. Otherwise the
    // visitor goes to the back, whatever its distance from the head.
    void Enqueue(const std::shared_ptr<world::GameEntity>& visitor) override {
        if (!refuse) {
            line.push_back(visitor.get());
        }
    }
    bool IsEnqueued(const std::shared_ptr<world::GameEntity>& visitor) const override {
        return std::find(line.begin(), line.end(), visitor.get()) != line.end();
    }
    // Slot 0 is the head at z = 10.5, slot 1 lies at 9.5 and slot 2 at 8.5.
    Vector3 Slot(int i) const { return position + Vector3{0, 0, -1.0f * static_cast<float>(i)}; }

    Vector3 position{10.5f, 0, 10.5f};
    // Tests push and erase entries here directly to move the line without a job taking part. The
    // pointers do not own, so the test keeps the entities.
    std::vector<world::GameEntity*> line;
    bool refuse = false;
};

Path Straight(Vector3 from, Vector3 to) {
    const Vector3 points[] = {from, to};
    return Path::Create(points);
}

struct JobFixture : ::testing::Test {
    FakeActorController ctrl;
    FakeAnimator animator;
    FakeSpot spot;
    int reached = 0;
    int aborted = 0;

    // The controller only points to the animator. A fixture that overrides SetUp must call this
    // one, or the controller is left without it.
    void SetUp() override { ctrl.animator = &animator; }
    movement::EntityReachedTarget Reached() {
        return [this] { ++reached; };
    }
    movement::JobAborted Aborted() {
        return [this] { ++aborted; };
    }
};

} // namespace

TEST_F(JobFixture, IdleJobEndsWithItsTimeOrACrowdButNotOnRequest) {
    movement::IdleJob idle(15.0f);
    idle.Start(nullptr, &ctrl);
    EXPECT_TRUE(animator.Bool("Idle"));
    // at() throws for a missing key, so this also demands that Start wrote Move and did not just
    // leave it unset.
    EXPECT_EQ(animator.bools.at("Move"), false);
    idle.DoneForced(true);
    for (int i = 0; i < 4; ++i) {
        idle.Update(nullptr, &ctrl, 0.5f);
    }
    EXPECT_FALSE(idle.IsDone(nullptr, &ctrl)); // forced, but 2 s of 15
    FakeActorController other;
    ctrl.avoidance = {&other};
    // No time passes in this update, so the job ends because of the other controller in the
    // avoidance list and not because of its 15 seconds.
    idle.Update(nullptr, &ctrl, 0.0f);
    EXPECT_TRUE(idle.IsDone(nullptr, &ctrl));
    // Finishing clears the animation flag and the started state without a call to Stop.
    EXPECT_FALSE(animator.Bool("Idle"));
    EXPECT_FALSE(idle.JobStarted());

    movement::IdleJob timed(1.0f);
    // Runs without entity and controller, so only the clock is left: 0.99 of 1 second is not
    // enough, and the last 0.01 completes it.
    timed.Start(nullptr, nullptr);
    timed.Update(nullptr, nullptr, 0.99f);
    EXPECT_FALSE(timed.IsDone(nullptr, nullptr));
    timed.Update(nullptr, nullptr, 0.01f);
    EXPECT_TRUE(timed.IsDone(nullptr, nullptr));
}

TEST_F(JobFixture, FollowPathJobForcedWhileWalkingAbortsAtOnceStopsNextUpdateFreesSpotOnStop) {
    movement::FollowPathJob job(Straight({0, 0, 0}, {0, 0, 5}), false, Reached(), Aborted(), true, &spot);
    job.Start(nullptr, &ctrl);
    EXPECT_TRUE(job.JobStarted());
    EXPECT_TRUE(spot.occupied);
    EXPECT_TRUE(ctrl.priority);
    // Compared by address: the controller walks the job's own path object, not a copy of it.
    EXPECT_EQ(ctrl.walkedPath, &job.GetPath());

    // The request does two things at different times: the abort callback runs at once, while the
    // walk goes on and the job is not done until the next Update stops it.
    job.DoneForced(true);
    EXPECT_EQ(aborted, 1);
    EXPECT_FALSE(job.IsDone(nullptr, &ctrl));
    EXPECT_EQ(ctrl.stops, 0);
    job.Update(nullptr, &ctrl, 0.1f); // the Canceled report of this stop is ignored
    EXPECT_EQ(ctrl.stops, 1);
    EXPECT_TRUE(job.IsDone(nullptr, &ctrl));
    EXPECT_EQ(aborted, 1);
    job.DoneForced(true); // done: no second abort
    EXPECT_EQ(aborted, 1);
    // Being done does not free the spot; that is left to Stop, which in turn must not stop the
    // controller a second time.
    EXPECT_TRUE(spot.occupied);
    job.Stop(nullptr, &ctrl);
    EXPECT_FALSE(spot.occupied);
    EXPECT_FALSE(job.JobStarted());
    EXPECT_EQ(ctrl.stops, 1);
    EXPECT_EQ(reached, 0);
}

TEST_F(JobFixture, FollowPathJobResults) {
    struct Case {
        const char* name;
        MotionActionResult result;
        // Whether there is an abort callback also decides about the spot. A canceled walk with a
        // callback frees it at once, while a failed one without a callback keeps it until Stop.
        bool withAbort;
        int reached, aborted;
        bool spotAfterResult;
    };
    const std::vector<Case> cases = {
        {"success", MotionActionResult::Success, true, 1, 0, true},
        {"canceled with abort callback", MotionActionResult::Canceled, true, 0, 1, false},
        {"failed without abort callback", MotionActionResult::Failed, false, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reached = aborted = 0;
        // Starts as true so that the check below also fails if the callback does not run.
        bool spotWhenAborted = true;
        // The lambda is wrapped in JobAborted because a bare lambda and nullptr have no common
        // type in a conditional expression.
        movement::FollowPathJob job(Straight({0, 0, 0}, {0, 0, 5}), false, Reached(),
                                    c.withAbort ? movement::JobAborted([&] {
                                        spotWhenAborted = spot.occupied;
                                        ++aborted;
                                    })
                                                : nullptr,
                                    false, &spot);
        job.Start(nullptr, &ctrl);
        ctrl.Finish(c.result);
        ctrl.Finish(c.result); // a second report is ignored
        EXPECT_TRUE(job.IsDone(nullptr, &ctrl));
        EXPECT_EQ(reached, c.reached);
        EXPECT_EQ(aborted, c.aborted);
        EXPECT_EQ(spot.occupied, c.spotAfterResult);
        if (c.aborted) {
            EXPECT_FALSE(spotWhenAborted); // freed before the callback
        }
        // Whatever the result was, the spot must be free after Stop.
        job.Stop(nullptr, &ctrl);
        EXPECT_FALSE(spot.occupied);
    }

    // The controller keeps the last callback; a job that is gone is not reached.
    {
        // Destroyed at the end of this block while its walk is still running and the controller
        // still holds its callback.
        auto job = std::make_unique<movement::FollowPathJob>(Straight({0, 0, 0}, {0, 0, 5}), false, Reached(),
                                                             Aborted());
        job->Start(nullptr, &ctrl);
        EXPECT_EQ(job->DestinationPosition().z, 5.0f);
        // Counts the two points of the path and not its length of 5 units.
        EXPECT_EQ(job->PathLength(), 2u);
    }
    // Reset after the job is gone, so an abort reported while it was being destroyed does not
    // count here.
    aborted = 0;
    // Makes the controller report a cancellation through the callback it kept, which must not
    // reach the destroyed job.
    ctrl.StopMove();
    EXPECT_EQ(aborted, 0);
}

TEST_F(JobFixture, CallbackJobCountsZeroAsTimeLeftAndFiresOnTheFourthCheck) {
    int calls = 0;
    auto job =
        std::make_shared<movement::CallbackTimedAnimationJob>("Eat", 0.1f, Vector3{}, [&] { ++calls; });
    movement::AgentModule agent({}, nullptr);
    agent.Controller(&ctrl);
    agent.AddBehaviourJob(job, false);
    // The first step starts the job and takes nothing off its time, so the loop below first reads
    // the full 0.1 seconds.
    agent.Advance(0.05f); // started
    EXPECT_TRUE(job->Started());
    EXPECT_EQ(ctrl.forceMotions, std::vector<bool>{false});
    std::vector<float> seen;
    // The readings are 0.1, 0.05, 0 and about -0.05: zero still counts as time left, so the job
    // ends one step later. The limit of ten keeps the loop finite if the job does not end.
    while (agent.CurrentJob() && seen.size() < 10) {
        seen.push_back(job->RemainingTime());
        agent.Advance(0.05f);
    }
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_FLOAT_EQ(seen[2], 0.0f);
    EXPECT_LT(seen[3], 0.0f);
    EXPECT_EQ(calls, 1);

    movement::CallbackTimedAnimationJob alone("Eat", 5.0f, Vector3{}, [&] { ++calls; });
    // IsDone itself runs the callback, so merely asking is enough to raise the count to 2.
    EXPECT_TRUE(alone.IsDone(nullptr, nullptr)); // without a controller: at once
    EXPECT_EQ(calls, 2);

    // A negative duration means waiting without end. Neither 100 seconds nor a later SetValues
    // with 0.1 ends it, and here even the missing controller does not, unlike in the case above.
    movement::CallbackTimedAnimationJob forever("Sleep", -1.0f, Vector3{}, [&] { ++calls; });
    forever.Update(nullptr, &ctrl, 100.0f);
    forever.SetValues("Sleep", 0.1f, Vector3{}, [&] { ++calls; }); // the wait stays endless
    forever.Update(nullptr, &ctrl, 1.0f);
    EXPECT_FALSE(forever.IsDone(nullptr, nullptr));

    // Built without values, so there is no wait to judge, and asking is treated as a programming
    // error.
    movement::CallbackTimedAnimationJob unarmed;
    EXPECT_THROW(unarmed.IsDone(nullptr, nullptr), std::logic_error);
}

TEST_F(JobFixture, SpecialAnimationTriggersAfterTheFinalCheckAndCompletesOnItsOwnStateOnly) {
    movement::JobreservationHandler reservations;
    // Two different jobs are reserved, so the check for an empty handler shows that finishing
    // clears everything and not just the job that was played.
    reservations.SetReserved(movement::JobType::AnimalEat(), nullptr);
    reservations.SetReserved(movement::JobType::AnimalPlay(), nullptr);
    int started = 0;
    int finished = 0;
    // Zero vectors ask for neither a turn nor a move, so Start gives no such orders and the first
    // Update can already play the animation.
    movement::SpecialAnimationJob job(
        "Eat", Vector3{}, Vector3{}, &spot, &reservations, [&] { ++finished; }, [&] { ++started; });
    spot.occupied = true;
    job.Start(nullptr, &ctrl);
    EXPECT_TRUE(ctrl.lookAts.empty());
    EXPECT_TRUE(ctrl.targetPositions.empty());
    job.Update(nullptr, &ctrl, 0.1f);
    EXPECT_EQ(ctrl.triggers, std::vector<std::string>{"Eat"});
    // The controller is stopped in the same update that sets the trigger, so the visitor does not
    // walk on during the animation.
    EXPECT_EQ(ctrl.stops, 1);
    EXPECT_EQ(started, 1);
    job.Update(nullptr, &ctrl, 0.1f);
    EXPECT_EQ(ctrl.triggers.size(), 1u);

    // The controller reports the end of whichever state was playing; the job compares the hash
    // with its own and ignores the rest.
    ctrl.animationFinished(mirelon::platform::Animator::StringToHash("Walk"));
    EXPECT_FALSE(job.IsDone(nullptr, &ctrl));
    ctrl.animationFinished(mirelon::platform::Animator::StringToHash("Eat"));
    EXPECT_TRUE(job.IsDone(nullptr, &ctrl));
    EXPECT_FALSE(spot.occupied);
    EXPECT_TRUE(reservations.Empty());
    EXPECT_EQ(finished, 1);
    // A repeated report must not run the finish callback twice.
    ctrl.animationFinished(mirelon::platform::Animator::StringToHash("Eat"));
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(job.GetJobDirection(), Vector3{});
}

TEST_F(JobFixture, SpecialAnimationTurnsAndMovesFirstAndChecksAgainBeforePlaying) {
    int finished = 0;
    ctrl.position = {2, 0, 2};
    ctrl.rotationReached = false;
    ctrl.positionReached = false;
    movement::SpecialAnimationJob job(
        "Water", {1, 0, 0}, {3, 0, 2}, nullptr, nullptr, [&] { ++finished; }, nullptr);
    job.Start(nullptr, &ctrl);
    ASSERT_EQ(ctrl.lookAts.size(), 1u);
    // The look-at point is the start position (2, 0, 2) plus the direction (1, 0, 0), a point
    // ahead and not the bare direction.
    EXPECT_EQ(ctrl.lookAts[0], (Vector3{3, 0, 2}));
    EXPECT_EQ(ctrl.targetPositions, std::vector<Vector3>{(Vector3{3, 0, 2})});
    EXPECT_EQ(job.GetJobDirection(), (Vector3{1, 0, 0}));

    job.Update(nullptr, &ctrl, 0.1f); // polls: not there
    ctrl.rotationReached = true;
    ctrl.positionReached = true;
    // Arrival is noticed in this update, but the trigger waits for one more check in the next, so
    // a push in between is still caught.
    job.Update(nullptr, &ctrl, 0.1f); // polls: there now
    EXPECT_TRUE(ctrl.triggers.empty());
    ctrl.rotationReached = false; // pushed away before the final check
    job.Update(nullptr, &ctrl, 0.1f);
    EXPECT_TRUE(ctrl.triggers.empty());
    ctrl.rotationReached = true;
    // The failed final check sends the job back to polling, so it again takes two updates, one to
    // see the arrival and one to confirm it, before the animation plays.
    job.Update(nullptr, &ctrl, 0.1f); // polls again
    job.Update(nullptr, &ctrl, 0.1f); // final check passes
    EXPECT_EQ(ctrl.triggers, std::vector<std::string>{"Water"});

    // Stopping detaches the job from the animation, so the matching report that follows has no
    // effect.
    job.Stop(nullptr, &ctrl); // stopped early: no callbacks any more
    ctrl.animationFinished(mirelon::platform::Animator::StringToHash("Water"));
    EXPECT_EQ(finished, 0);
}

namespace {

// Visitors on an open 32 x 32 park-path square; the queue's head stands at (10.5, 10.5).
struct QueueFixture : JobFixture {
    std::unique_ptr<movement::PathNetwork> network;
    FakeQueue queue;
    // Stands for the life of the queue's scene object. Resetting it makes the reference read as
    // gone while the queue itself still exists.
    std::shared_ptr<const int> alive = std::make_shared<const int>(0);
    // Counts how often a visitor reached the head of the line; being sent to a waiting slot does
    // not count.
    int final = 0;

    void SetUp() override {
        // Sets the controller's animator, which the base fixture would otherwise not get to do.
        JobFixture::SetUp();
        network = std::make_unique<movement::PathNetwork>([] { return std::optional<std::string>(); }, 3u);
        network->Init();
        world::CellSet square(0, 0, 32, 32);
        network->SetAccessibleCells(&square, movement::PathGroups::ParkPaths);
    }
    std::shared_ptr<world::GameEntity> Visitor(int x, int y) {
        auto entity = world::GameEntity::Create();
        entity->SetSpatial(std::make_shared<world::SimpleSpatialModule>(entity.get()));
        entity->Spatial()->MoveTo(Cell::GetCell(x, y));
        return entity;
    }
    mirelon::platform::SceneRef<movement::IQueueSpot> Ref() { return {&queue, alive}; }
    // Constructing the job already puts the visitor in line and looks for its path, so the queue
    // and network must be set up as the test needs them before this call.
    std::unique_ptr<movement::WaitInQueueJob> Job(const std::shared_ptr<world::GameEntity>& visitor) {
        return std::make_unique<movement::WaitInQueueJob>(
            Ref(), visitor, network.get(), [this] { ++final; }, Aborted());
    }
};

} // namespace

TEST_F(QueueFixture, OnAnEmptyQueueTheWalkKeepsItsMotionAndArrivingEndsIt) {
    auto visitor = Visitor(3, 10);
    auto job = Job(visitor);
    EXPECT_TRUE(queue.IsEnqueued(visitor));
    ASSERT_EQ(job->PathLength(), 8u); // cells 3..10 of row 10
    // The path ends at the exact position of the head and not just somewhere in its cell.
    EXPECT_EQ(job->DestinationPosition(), queue.position);
    job->Start(nullptr, &ctrl);
    // A walk to the head sets this flag; a walk to a waiting slot does not, as the next test
    // shows.
    EXPECT_TRUE(ctrl.lastForceMotion);
    job->Update(nullptr, &ctrl, 0.1f);
    // The slot has not moved, so Update must not order the same walk again.
    EXPECT_EQ(ctrl.moves, 1);
    ctrl.Finish(MotionActionResult::Success);
    EXPECT_EQ(final, 1);
    EXPECT_TRUE(job->IsDone(nullptr, &ctrl));
    EXPECT_EQ(aborted, 0);
}

TEST_F(QueueFixture, ASlotThatMovesUpWhileWalkingIsFollowedWithoutAnAbort) {
    auto first = Visitor(10, 12);
    auto visitor = Visitor(3, 3);
    queue.line.push_back(first.get());
    auto job = Job(visitor);
    // The visitor already in line holds the head, so this one gets slot 1 at (10.5, 0, 9.5).
    EXPECT_EQ(job->CurrentPositionInQueue(), queue.Slot(1));
    job->Start(nullptr, &ctrl);
    EXPECT_FALSE(ctrl.lastForceMotion);
    job->Update(nullptr, &ctrl, 0.1f);
    EXPECT_EQ(ctrl.moves, 1);

    queue.line.erase(queue.line.begin()); // the head is served and leaves
    // The job compares its slot with the one it is walking to, finds the head instead of slot 1
    // and replaces the running walk by a new one.
    job->Update(nullptr, &ctrl, 0.1f);
    EXPECT_EQ(ctrl.moves, 2);
    EXPECT_TRUE(ctrl.lastForceMotion); // heading for the head
    EXPECT_EQ(job->CurrentPositionInQueue(), queue.position);
    EXPECT_EQ(aborted, 0); // the replaced walk's cancellation is not an abort
    EXPECT_FALSE(job->IsDone(nullptr, &ctrl));
    EXPECT_EQ(ctrl.walkedPath->Nodes().back()->TargetPosition(), queue.position);

    ctrl.Finish(MotionActionResult::Success);
    EXPECT_EQ(final, 1);
    EXPECT_TRUE(job->IsDone(nullptr, &ctrl));
}

TEST_F(QueueFixture, AVisitorWaitsInLineFacingTheHeadAndMovesUpLater) {
    auto first = Visitor(10, 12);
    auto visitor = Visitor(10, 3);
    queue.line.push_back(first.get());
    auto job = Job(visitor);
    job->Start(nullptr, &ctrl);
    // The fake controller moves nobody, so the test puts the visitor on slot 1 by hand, as cell
    // (10, 9) and as position (10.5, 0, 9.5).
    visitor->Spatial()->MoveTo(Cell::GetCell(10, 9));
    ctrl.position = queue.Slot(1);
    ctrl.Finish(MotionActionResult::Success);
    EXPECT_TRUE(job->Waiting());
    // One unit along the queue's forward direction from the visitor's own place: z = 9.5 + 1 =
    // 10.5.
    EXPECT_EQ(ctrl.lookAts, (std::vector<Vector3>{queue.Slot(1) + Vector3{0, 0, 1}}));
    EXPECT_FALSE(job->IsDone(nullptr, &ctrl));

    job->Update(nullptr, &ctrl, 0.1f); // nothing changed
    EXPECT_EQ(ctrl.moves, 1);
    // With the head gone the waiting visitor is next, so the following Update ends the wait and
    // starts a second walk.
    queue.line.erase(queue.line.begin());
    job->Update(nullptr, &ctrl, 0.1f);
    EXPECT_EQ(ctrl.moves, 2);
    EXPECT_FALSE(job->Waiting());
    ctrl.Finish(MotionActionResult::Success);
    EXPECT_EQ(final, 1);
}

TEST_F(QueueFixture, ABlockedTargetCellIsOpenedForTheSearchOnly) {
    world::CellSet head;
    head.Add(Cell::GetCell(10, 10));
    // Blocks the very cell the visitor has to reach, as happens when the counter's own cell is not
    // walkable.
    network->SetInaccessibleCells(&head, movement::PathGroups::ParkPaths);
    auto job = Job(Visitor(3, 10));
    // Cells 3 to 10 of the row again, so the search did go into the blocked cell; the check below
    // shows that the block is back in place afterwards.
    EXPECT_EQ(job->PathLength(), 8u);
    EXPECT_TRUE(network->IsCellBlocked(Cell::GetCell(10, 10), movement::PathGroups::ParkPaths));
}

TEST_F(QueueFixture, RefusedVisitorAbortsAtConstructionAndALostSpotEndsTheNextArrival) {
    queue.refuse = true;
    // The job finds out in its constructor that the visitor did not get in line, so it aborts
    // there and is done without having been started.
    auto refused = Job(Visitor(3, 10));
    EXPECT_EQ(aborted, 1);
    EXPECT_TRUE(refused->IsDone(nullptr, &ctrl));

    queue.refuse = false;
    auto job = Job(Visitor(3, 10));
    job->Start(nullptr, &ctrl);
    alive.reset(); // the spot's scene object is destroyed
    // With the queue gone there is no slot to compare, so the current walk simply goes on.
    job->Update(nullptr, &ctrl, 0.1f);
    EXPECT_EQ(ctrl.moves, 1);
    // Set up just before the arrival, so the message it catches comes from that step and not from
    // the Update above.
    mirelon::testing::LogCapture capture;
    ctrl.Finish(MotionActionResult::Success);
    EXPECT_TRUE(job->IsDone(nullptr, &ctrl));
    EXPECT_TRUE(capture.Contains("Queue is null!!!"));
    // Arriving where the queue used to be is not the same as being served, so the final callback
    // stays silent.
    EXPECT_EQ(final, 0);
}

TEST_F(QueueFixture, ASlotReachedAtOnceLeavesTheVisitorWaitingForTheNextMove) {
    auto a = Visitor(10, 12);
    auto b = Visitor(10, 13);
    auto visitor = Visitor(10, 9); // coming from the front, already in the cell of slot 1
    // Two visitors ahead put this one on slot 2 at z = 8.5, one cell behind where it already
    // stands.
    queue.line = {a.get(), b.get()};
    auto job = Job(visitor);
    job->Start(nullptr, &ctrl);
    EXPECT_EQ(job->CurrentPositionInQueue(), queue.Slot(2));

    queue.line.erase(queue.line.begin() + 1); // slot 1 is where the visitor stands: arrived at once
    // The new slot 1 lies in the visitor's own cell, so arrival happens inside this Update,
    // without a report from the controller. The job must still end up waiting and not stuck
    // between walking and waiting.
    job->Update(nullptr, &ctrl, 0.1f);
    EXPECT_TRUE(job->ArrivedAtQueue());
    EXPECT_TRUE(job->Waiting());

    queue.line.erase(queue.line.begin()); // and it still moves up when the head leaves
    // Taken as a starting value, because whether the instant arrival counted as a move does not
    // matter here; what counts is that one more follows.
    const int moves = ctrl.moves;
    job->Update(nullptr, &ctrl, 0.1f);
    EXPECT_EQ(ctrl.moves, moves + 1);
    EXPECT_EQ(job->CurrentPositionInQueue(), queue.position);
}
