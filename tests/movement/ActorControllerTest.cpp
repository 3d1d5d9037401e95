/*
 * Drives movement controllers through a hand-stepped frame loop and checks what they do to the
 * body, the animator, the motion driver and the bound entity. A typical test builds a body, gives
 * it a path, a rotation target, a pose or a bus message, and reads the driver back, stepping
 * frames where the effect comes from an update. Update phases and stroll directions share one
 * scripted queue of random draws, so stroll tests fill that queue after building the body. The
 * stroll tests at the end open cells from text maps and compare path nodes or single steps.
 */
#include "ActorFixture.h"
#include "MovementFakes.h"
#include "movement/AnimationTriggerComponent.h"
#include "movement/actors/AnimalActorController.h"
#include "movement/actors/HumanActorController.h"
#include "movement/jobs/SpecialAnimationJob.h"
#include "movement/motion/MecaDriver.h"
#include "movement/motion/MotionMath.h"
#include "support/LogCapture.h"
#include "world/entities/EntityMessages.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace movement = mirelon::movement;
namespace world = mirelon::world;
namespace kernel = mirelon::kernel;
using mirelon::platform::Quaternion;
using movement::HumanActorController;
using movement::MotionActionResult;
using movement::Path;
using world::GameEntityState;
using world::Vector3;

namespace {

// gtest constructs the fixture anew for each test, so the loop, bus, network and draw queue start
// fresh and scripted draws cannot leak from one test into the next.
struct ActorControllerTest : ::testing::Test, mirelon::testing::ActorFixture {
    kernel::MessageSender sender{this};
};

// A job that records being stopped and forced.
struct RecordingJob : movement::IBehaviourJob {
    void Start(world::GameEntity*, movement::IActorController*) override { started = true; }
    void Stop(world::GameEntity*, movement::IActorController*) override { ++stops; }
    // Never done by itself: when the agent loses this job, the cause must be a stop from outside.
    bool IsDone(world::GameEntity*, movement::IActorController*) override { return false; }
    void Update(world::GameEntity*, movement::IActorController*, float) override {}
    Vector3 GetJobDirection() const override { return {}; }
    bool DoneForced() const override { return forced; }
    void DoneForced(bool value) override { forced = value; }
    bool JobStarted() const override { return started; }
    void JobStarted(bool value) override { started = value; }
    bool started = false;
    bool forced = false;
    int stops = 0;
};

// The animal module as the context-menu poses read it.
struct FakeAnimalData : movement::IAnimalActorData {
    bool IsShiny() const override { return false; }
    bool DinoRun() const override { return false; }
    std::int32_t NeededSpace() const override { return 1; }
    std::optional<std::int32_t> EnclosureSpace() const override { return std::nullopt; }
    bool IsBaby() const override { return false; }
    bool HasActiveNeed() const override { return activeNeed; }
    movement::AnimationTriggerComponent* FirstToyTrigger() const override { return toy; }
    bool activeNeed = false;
    // Borrowed pointer. The test owns the component and has to keep it alive for as long as a pose
    // may reach it through this module.
    movement::AnimationTriggerComponent* toy = nullptr;
};

// Points are world coordinates with y as height, so grid y runs along world z: {5.5, 0, 0.5} is
// the centre of cell (5, 0).
Path Line(std::initializer_list<Vector3> points) {
    const std::vector<Vector3> list(points);
    return Path::Create(list);
}

// Three controllers with phases 0, 1 and 2 share one loop. Six frames give each of them two
// working frames and four idle ones, so both branches below are exercised for every phase.
TEST_F(ActorControllerTest, EachControllerWorksOnEveryThirdFrameAtItsOwnPhase) {
    std::vector<HumanActorController*> controllers;
    std::vector<std::shared_ptr<world::GameEntity>> entities;
    for (int phase = 0; phase < 3; ++phase) {
        // MakeBody puts the phase at the front of the draw queue and the new controller takes it
        // as its first draw. The recorded range {0, 3} excludes its upper end, which leaves phases
        // 0, 1 and 2.
        controllers.push_back(&MakeBody<HumanActorController>({0, 0, 0}, 0, phase));
        entities.push_back(MakeEntity(false));
        controllers.back()->InitialPositionOffset({0.25f, 0, 0.5f});
        controllers.back()->Entity(entities.back().get());
    }
    EXPECT_EQ(drawRanges.front(), (std::pair<std::int32_t, std::int32_t>{0, 3}));
    for (int frame = 0; frame < 6; ++frame) {
        // A new x in every frame keeps a stale entity position from matching by chance: a value
        // written one frame earlier is off by a whole unit.
        const float x = 10.0f + static_cast<float>(frame);
        for (auto* controller : controllers) {
            controller->ForcePosition({x, 0, 7.5f});
        }
        loop.Step(1.0f / 30.0f);
        for (int phase = 0; phase < 3; ++phase) {
            SCOPED_TRACE("frame " + std::to_string(loop.FrameCount()) + " phase " + std::to_string(phase));
            // Phase 1 works at frame counts 2, 5 and 8, phase 2 at 1, 4 and 7, phase 0 at 3, 6 and
            // 9.
            const bool works = (loop.FrameCount() + static_cast<std::uint64_t>(phase)) % 3 == 0;
            world::ISpatialModule& spatial = *entities[static_cast<std::size_t>(phase)]->Spatial();
            if (works) {
                // The entity gets the body's position minus the initial offset. A body at x 10 and
                // z 7.5 with the offset (0.25, 0.5) puts the entity at 9.75 and 7.0.
                EXPECT_FLOAT_EQ(spatial.X(), x - 0.25f);
                EXPECT_FLOAT_EQ(spatial.Y(), 7.0f);
            } else {
                EXPECT_NE(spatial.X(), x - 0.25f);
            }
        }
    }
    // Humans' turn-around threshold is set with the tunables at every update.
    EXPECT_EQ(controllers[0]->GetMecaDriver()->TurnAroundThreshold(), 80.0f);
    EXPECT_EQ(controllers[0]->GetMecaDriver()->TurnAroundDistanceThreshold(), 1.0f);
}

TEST_F(ActorControllerTest, APlacedEntityIsNotWrittenBackAndItsRotationCallbackWaits) {
    auto& controller = MakeBody<HumanActorController>({4.5f, 0, 6.5f}, 30, 0);
    // With an interval of 1 the controller works in every frame, so the test needs no knowledge of
    // its phase.
    controller.UpdateInterval(1);
    auto entity = MakeEntity(false);
    controller.Entity(entity.get());
    entity->SetCurrentState(GameEntityState::Placing);
    int reached = 0;
    // The target equals the current rotation, so it is met from the start. The callback still
    // comes from an update and not from this call, which is why the Placing state can hold it
    // back.
    controller.SetTargetRotation(controller.GetRotation(), 5.0f, [&] { ++reached; });
    Frames(3);
    EXPECT_EQ(entity->Spatial()->X(), 0.0f);
    EXPECT_EQ(reached, 0);

    entity->SetCurrentState(GameEntityState::Default);
    Frames(3);
    EXPECT_FLOAT_EQ(entity->Spatial()->X(), 4.5f);
    EXPECT_FLOAT_EQ(entity->Spatial()->Y(), 6.5f);
    // Three frames ran with the target met, yet the callback came once: it is dropped after its
    // first call.
    EXPECT_EQ(reached, 1);
}

TEST_F(ActorControllerTest, TheTunableRotationToleranceDecidesUnlessLeftAtItsDefault) {
    struct Case {
        float tunable;
        float given;
        bool reached; // with the body 20 degrees off the target
    };
    // The body is 20 degrees off. With the tunable at 0.01 the caller's value decides: 30 reaches,
    // 10 does not. With any other tunable the caller's value is ignored: 25 reaches despite the
    // given 10, and 15 fails despite the given 30.
    const Case cases[] = {{0.01f, 30, true}, {0.01f, 10, false}, {25, 10, true}, {15, 30, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.tunable) + " / " + std::to_string(c.given));
        auto& controller = MakeBody<HumanActorController>({}, 0);
        controller.TargetRotationTolerance = c.tunable;
        controller.SetTargetRotation(Quaternion::Euler(0, 20, 0), c.given, nullptr);
        EXPECT_EQ(controller.IsTargetRotationReached(), c.reached);
        // The driver always matches with the caller's tolerance.
        EXPECT_EQ(controller.GetMecaDriver()->TargetRotationTolerance(), c.given);
    }
}

TEST_F(ActorControllerTest, WalksStartCancelAndLengthenAsTheDriverHoldsThem) {
    auto& controller = MakeBody<HumanActorController>({0.5f, 0, 0.5f}, 90);
    std::vector<std::string> results;
    // Each callback writes its name and outcome into one shared list, so the checks cover the
    // order of the outcomes as well as their number.
    const auto record = [&](const char* name) {
        return [&results, name](MotionActionResult r) {
            results.push_back(std::string(name) +
                              (r == MotionActionResult::Success ? " success" : " canceled"));
        };
    };
    Path first = Line({{0.5f, 0, 0.5f}, {5.5f, 0, 0.5f}});
    controller.MoveOnPath(first, 0.0f, false, record("first"), true);
    EXPECT_TRUE(controller.IsPriorityPath());

    // Shorter than the stop distance plus tolerance: done at once, the walk goes on.
    Path hop = Line({{0.5f, 0, 0.5f}, {0.6f, 0, 0.5f}});
    // The hop is 0.1 long against a stop distance of 0.2. It reports success inside the call and
    // never becomes the active path, so its own non-priority flag must not overwrite the flag of
    // the walk in progress.
    controller.MoveOnPath(hop, 0.2f, false, record("hop"), false);
    EXPECT_EQ(results, (std::vector<std::string>{"hop success"}));
    EXPECT_EQ(controller.GetMecaDriver()->ActivePath(), &first);
    EXPECT_TRUE(controller.IsPriorityPath());

    // During a walk a new target position lengthens the active path. This one lies 0.02 from the
    // last node and adds nothing; the next lies 3 units away and is appended. The driver works on
    // the caller's own Path object, so the new node shows up in first.
    controller.SetTargetPosition({5.52f, 0, 0.5f}); // within 0.05 of the last node
    EXPECT_EQ(first.Nodes().size(), 2u);
    controller.SetTargetPosition({5.5f, 0, 3.5f});
    EXPECT_EQ(first.Nodes().size(), 3u);
    EXPECT_FALSE(controller.IsTargetPositionReached());

    Path second = Line({{0.5f, 0, 0.5f}, {0.5f, 0, 6.5f}});
    // A path long enough to walk replaces the active one, and the replaced walk is told it was
    // canceled before this call returns.
    controller.MoveOnPath(
        second, 0.0f, false,
        [&](MotionActionResult r) {
            results.push_back(r == MotionActionResult::Success ? "second success" : "second canceled");
        },
        false);
    EXPECT_EQ(results, (std::vector<std::string>{"hop success", "first canceled"}));
    EXPECT_EQ(controller.GetMecaDriver()->ActivePath(), &second);

    // Stopping clears both the path and the target position. With no target left the position
    // counts as reached, so code waiting for arrival is not left hanging.
    controller.StopMove();
    EXPECT_EQ(results.back(), "second canceled");
    EXPECT_EQ(controller.GetMecaDriver()->ActivePath(), nullptr);
    EXPECT_FALSE(controller.GetMecaDriver()->TargetPosition());
    EXPECT_TRUE(controller.IsTargetPositionReached());
}

TEST_F(ActorControllerTest, UnfreezingRestoresTheSpeedBeforeTheFreeze) {
    auto& controller = MakeBody<HumanActorController>({}, 0);
    controller.Animator()->Speed(1.3f);
    controller.ToggleFreezeMotion(true);
    // The second freeze finds the speed already at 0. If it saved that value again, unfreezing
    // would restore 0 instead of 1.3 and the body would stay still.
    controller.ToggleFreezeMotion(true);
    EXPECT_EQ(controller.Animator()->Speed(), 0.0f);
    controller.ToggleFreezeMotion(false);
    EXPECT_EQ(controller.Animator()->Speed(), 1.3f);
    // Unfreezing a body that is not frozen must leave its speed alone.
    controller.ToggleFreezeMotion(false);
    EXPECT_EQ(controller.Animator()->Speed(), 1.3f);
}

// No frame is stepped in this test: the message handlers act within Publish, and each check reads
// their direct effect.
TEST_F(ActorControllerTest, PlacementMessagesPutTheBodyOnTheEntitysCell) {
    auto& controller = MakeBody<HumanActorController>({2, 0, 2}, 0);
    controller.InitialPositionOffset({0.5f, 0, 0.5f});
    auto entity = MakeEntity(false);
    controller.Entity(entity.get());
    entity->Spatial()->MoveTo(world::Cell::GetCell(7, 9));
    entity->Spatial()->SetRotation(90);
    Path walk = Line({{2, 0, 2}, {2, 0, 8}});
    int canceled = 0;
    controller.MoveOnPath(
        walk, 0, false, [&](MotionActionResult r) { canceled += r == MotionActionResult::Canceled; }, false);

    // The start of a move cancels the walk and takes position and rotation from the entity. The
    // body's local position becomes the bare offset, while the driver's target is the cell plus
    // the offset: (7, 9) gives 7.5 and 9.5.
    bus.Publish(world::MoveEntityStartedMessage(sender, entity));
    EXPECT_EQ(canceled, 1);
    EXPECT_EQ(controller.Owner().LocalPosition(), (Vector3{0.5f, 0, 0.5f}));
    EXPECT_NEAR(movement::Yaw(controller.GetRotation()), 90.0f, 1e-3f);
    ASSERT_TRUE(controller.GetMecaDriver()->TargetPosition());
    EXPECT_EQ(*controller.GetMecaDriver()->TargetPosition(), (Vector3{7.5f, 0, 9.5f}));

    // The state is set before the message goes out because the handler acts on it: in Placing a
    // moved message sets a new target, in Default it clears the targets.
    entity->SetCurrentState(GameEntityState::Placing);
    entity->Spatial()->MoveTo(world::Cell::GetCell(3, 4));
    bus.Publish(world::EntityMovedMessage(sender, entity, std::nullopt, world::Cell::GetCell(3, 4)));
    EXPECT_EQ(*controller.GetMecaDriver()->TargetPosition(), (Vector3{3.5f, 0, 4.5f}));

    // Put down: the targets go, a path would stay.
    Path later = Line({{0.5f, 0, 0.5f}, {0.5f, 0, 5.5f}});
    controller.MoveOnPath(later, 0, false, nullptr, false);
    entity->SetCurrentState(GameEntityState::Default);
    bus.Publish(world::EntityMovedMessage(sender, entity, std::nullopt, world::Cell::GetCell(3, 4)));
    EXPECT_FALSE(controller.GetMecaDriver()->TargetPosition());
    EXPECT_EQ(controller.GetMecaDriver()->ActivePath(), &later);

    // Another entity's messages are not this controller's.
    auto other = MakeEntity(false);
    // The other entity's message would cancel the walk if the controller did not compare entities
    // first.
    bus.Publish(world::MoveEntityStartedMessage(sender, other));
    EXPECT_EQ(controller.GetMecaDriver()->ActivePath(), &later);
}

// The controller here is the human one. The toy is reached through the animal data module on the
// entity, so that part of the pose follows from the module and not from the controller's type.
TEST_F(ActorControllerTest, TheContextMenuStopsAnAnimalFacesTheCameraAndClosesSadWhenANeedIsOpen) {
    camera.yaw = 200.0f;
    auto& controller = MakeBody<HumanActorController>({3.5f, 0, 3.5f}, 0);
    controller.UpdateInterval(1);
    auto entity = MakeEntity(true);
    auto animal = std::make_shared<FakeAnimalData>();
    mirelon::testing::FakeAnimator toyAnimator;
    movement::AnimationTriggerComponent toy(toyAnimator);
    animal->toy = &toy;
    entity->AddModule(animal);
    controller.Entity(entity.get());
    auto* agent = entity->GetModule<movement::AgentModule>();
    agent->Controller(&controller);
    // The test keeps its own reference, so it can still read the flags after the agent has let go
    // of the job.
    auto job = std::make_shared<RecordingJob>();
    agent->CurrentJob(job);
    Path walk = Line({{3.5f, 0, 3.5f}, {3.5f, 0, 9.5f}});
    int canceled = 0;
    controller.MoveOnPath(
        walk, 0, true, [&](MotionActionResult r) { canceled += r == MotionActionResult::Canceled; }, false);

    // Opening the menu does all of its work within this call except the idle pose, which waits
    // until the body has turned.
    controller.StartContextMenuPose(true);
    EXPECT_EQ(entity->CurrentState(), GameEntityState::Selected);
    EXPECT_TRUE(job->forced);
    EXPECT_EQ(job->stops, 1);
    EXPECT_EQ(agent->CurrentJob(), nullptr);
    EXPECT_EQ(canceled, 1);
    EXPECT_FALSE(controller.GetMecaDriver()->ForceMotion());
    ASSERT_TRUE(controller.GetMecaDriver()->TargetRotation());
    // 30 is 200 + 190 - 360: half a turn from the camera's yaw and 10 degrees more.
    EXPECT_NEAR(movement::Yaw(*controller.GetMecaDriver()->TargetRotation()), 30.0f, 1e-3f);
    EXPECT_EQ(toyAnimator.triggers, (std::vector<std::string>{"InterruptPlay"}));
    auto* animator = controller.Owner().GetComponent<mirelon::platform::Animator>();
    EXPECT_TRUE(animator->IsTriggerSet("Happy"));

    Frames(1);
    EXPECT_FALSE(animator->GetBool("Idle")); // not yet turned
    // Snaps the body to its target rotation, so the next update finds the turn finished and may
    // switch on the idle pose.
    controller.ForceTargetRotation();
    Frames(1);
    EXPECT_TRUE(animator->GetBool("Idle"));

    animal->activeNeed = true;
    // The trigger set on opening is still pending. Without this reset the later check on Happy
    // could not tell whether closing had set it again.
    animator->ResetTrigger("Happy");
    controller.EndContextMenuPose(false);
    EXPECT_EQ(entity->CurrentState(), GameEntityState::Default);
    EXPECT_EQ(camera.releases, 1);
    EXPECT_TRUE(animator->IsTriggerSet("TriggerSad"));
    EXPECT_FALSE(animator->GetBool("Idle"));
    EXPECT_FALSE(animator->IsTriggerSet("Happy"));
    // One trigger came from opening and a second from closing.
    EXPECT_EQ(toyAnimator.triggers.size(), 2u);
}

TEST_F(ActorControllerTest, TheAdvisorWavesOnceTurnedAndFacesItsWayAgainAfterTheMenu) {
    // An empty module is enough: the advisor is recognised by the presence of the role on its
    // entity.
    struct Advisor : movement::IAdvisorRole {};
    auto& advisor = MakeBody<HumanActorController>({3.5f, 0, 3.5f}, 0);
    advisor.UpdateInterval(1);
    auto entity = MakeEntity(true);
    entity->AddModule(std::make_shared<Advisor>());
    advisor.Entity(entity.get());
    auto* agent = entity->GetModule<movement::AgentModule>();
    agent->Controller(&advisor);
    auto* animator = advisor.Owner().GetComponent<mirelon::platform::Animator>();

    advisor.StartContextMenuPose(false);
    // The wave job is handed to the agent by the update that finds the turn finished, so the
    // rotation is forced first and one frame is run after it.
    advisor.ForceTargetRotation();
    Frames(1);
    EXPECT_FALSE(advisor.GetMecaDriver()->AlwaysForceRotation());
    auto* wave = dynamic_cast<movement::SpecialAnimationJob*>(agent->CurrentJob().get());
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(wave->AnimationName(), "WaveLookUp");
    EXPECT_FALSE(animator->GetBool("Idle"));
    agent->Advance(0.1f); // still selected: the job plays its animation
    EXPECT_TRUE(animator->IsTriggerSet("WaveLookUp"));
    // The test plays the animator's part and reports the finished state by its name hash. The end
    // of the wave is what leads into the looped look-up pose.
    advisor.OnAnimationFinished(mirelon::platform::Animator::StringToHash("WaveLookUp"));
    EXPECT_TRUE(animator->GetBool("LookUpIdle"));

    advisor.EndContextMenuPose(false);
    EXPECT_FALSE(animator->GetBool("LookUpIdle"));
    EXPECT_FALSE(advisor.GetMecaDriver()->AlwaysForceRotation());
    // Forced rotation returns with the end of LookUpIdleOut, the way out of the pose. The end of
    // LookUpIdle itself must not bring it back, or the body would start turning while still
    // looking up.
    advisor.OnAnimationFinished(mirelon::platform::Animator::StringToHash("LookUpIdle"));
    EXPECT_FALSE(advisor.GetMecaDriver()->AlwaysForceRotation());
    advisor.OnAnimationFinished(mirelon::platform::Animator::StringToHash("LookUpIdleOut"));
    EXPECT_TRUE(advisor.GetMecaDriver()->AlwaysForceRotation());
}

// Walks a body along +z until its writer walks, turns it to face +x, and runs one frame in
// which only fixed steps fall due; gives how far each of those steps turned it back, in degrees.
float PhysicsTurn(movement::BaseActorController& controller, mirelon::testing::ActorFixture& fixture) {
    // Working in every frame lets the walk start within a few frames. The loop below gives up
    // after ten, so a body that never walks fails the check instead of hanging the test.
    controller.UpdateInterval(1);
    const Vector3 from = controller.GetPosition();
    Path walk = Line({from, {from.x, 0, from.z + 20.0f}});
    controller.MoveOnPath(walk, 0, false, nullptr, false);
    for (int i = 0; i < 10 && controller.GetMotionState() != movement::MotionState::Walk; ++i) {
        fixture.Frames(1);
    }
    EXPECT_EQ(controller.GetMotionState(), movement::MotionState::Walk);
    controller.UpdateInterval(1000); // no late step in the next frame
    // Set after the walk has begun: the path still leads along +z, yaw 0, so any turn back from 90
    // is the correction being measured.
    controller.ForceRotation(Quaternion::Euler(0, 90, 0));
    const std::uint64_t steps = fixture.loop.FixedStepCount();
    fixture.loop.Step(0.05f);
    const auto ran = static_cast<float>(fixture.loop.FixedStepCount() - steps);
    EXPECT_GT(ran, 0.0f);
    // The average per step makes two calls comparable even if their frames hold different numbers
    // of fixed steps. A body at yaw 84 after three steps gives (90 - 84) / 3 = 2.
    return (90.0f - movement::Yaw(controller.GetRotation())) / ran;
}

TEST_F(ActorControllerTest, OnlyABodyWhoseTurnIsForcedTurnsAtThePhysicsSteps) {
    Open({"..........", "..........", "..........", "..........", "..........", "..........", "..........",
          "..........", "..........", ".........."});
    auto& human = MakeBody<HumanActorController>({1.5f, 0, 0.5f}, 0, 0, "Human");
    const float turned = PhysicsTurn(human, *this);
    EXPECT_GT(turned, 1.0f);
    // Switching the body off and on must neither lose its fixed step nor run it twice; the rate
    // would then drop to 0 or double.
    human.SetEnabled(false);
    human.SetEnabled(true);
    EXPECT_NEAR(PhysicsTurn(human, *this), turned, 1e-3f);

    // An animal's driver leaves the turn to its walk, until an advisor's pose forces it.
    struct Advisor : movement::IAdvisorRole {};
    auto& animal = MakeBody<movement::AnimalActorController>({5.5f, 0, 0.5f}, 0, 0, "Animal");
    auto entity = MakeEntity(true);
    entity->AddModule(std::make_shared<Advisor>());
    animal.Entity(entity.get());
    entity->GetModule<movement::AgentModule>()->Controller(&animal);
    // Exactly 0: without a forced turn the fixed steps leave the animal's rotation untouched.
    EXPECT_EQ(PhysicsTurn(animal, *this), 0.0f);
    // The shortest way to a forced turn: closing a pose and reporting its exit animation as
    // finished. From then on the animal turns at the human's rate.
    animal.EndContextMenuPose(false);
    animal.OnAnimationFinished(mirelon::platform::Animator::StringToHash("LookUpIdleOut"));
    ASSERT_TRUE(animal.GetMecaDriver()->AlwaysForceRotation());
    EXPECT_NEAR(PhysicsTurn(animal, *this), turned, 1e-3f);
}

TEST_F(ActorControllerTest, LookingAtAPointWhileWalkingLooksFromTheEndOfThePath) {
    auto& controller = MakeBody<HumanActorController>({0.5f, 0, 0.5f}, 0);
    controller.SetLookAtPosition({5.5f, 3, 5.5f}, 2.0f);
    // Height plays no part in the yaw. From (0.5, 0.5) to (5.5, 5.5) the offsets are 5 in x and 5
    // in z, which gives 45 degrees.
    EXPECT_NEAR(movement::Yaw(*controller.GetMecaDriver()->TargetRotation()), 45.0f, 1e-3f);
    Path walk = Line({{0.5f, 0, 0.5f}, {0.5f, 0, 5.5f}});
    controller.MoveOnPath(walk, 0, false, nullptr, false);
    controller.SetLookAtPosition({5.5f, 3, 5.5f}, 2.0f);
    // The path ends at (0.5, 5.5), level with the point in z, so the offsets are 5 and 0 and the
    // yaw is 90. From the body's present place it would still be 45.
    EXPECT_NEAR(movement::Yaw(*controller.GetMecaDriver()->TargetRotation()), 90.0f, 1e-3f);
    EXPECT_EQ(controller.GetMecaDriver()->TargetRotationTolerance(), 2.0f);
}

TEST_F(ActorControllerTest, AMissingAnimatorIsReportedAndFoundAgainForATrigger) {
    mirelon::testing::LogCapture log;
    auto& controller = MakeBody<HumanActorController>({}, 0);
    auto* original = controller.Owner().GetComponent<mirelon::platform::Animator>();
    // Removed after the controller was built, so an animator it kept from then is gone. The
    // trigger has to look on the object again and find the replacement.
    controller.Owner().RemoveComponent(*original);
    auto& replacement = controller.Owner().AddComponent<mirelon::platform::Animator>();
    int finished = 0;
    controller.TriggerAnimation("Eat", [&](std::int32_t) { ++finished; });
    EXPECT_TRUE(log.Contains("Prefab changed!"));
    EXPECT_TRUE(replacement.IsTriggerSet("Eat"));
    // The callback stays for every later finished state.
    controller.OnAnimationFinished(1);
    controller.OnAnimationFinished(2);
    EXPECT_EQ(finished, 2);
}

TEST_F(ActorControllerTest, TheEntityLayerFindsTheBodysActorAndItsAnchors) {
    auto& person = MakeBody<HumanActorController>({1, 0, 2}, 0);
    auto& animal = MakeBody<movement::AnimalActorController>({5, 0, 5}, 0, 0, "Animal");
    auto* seen = person.Owner().GetComponent<world::IActorController>();
    // The cast gives the address of the interface part inside the controller, which is what a
    // lookup by interface returns.
    ASSERT_EQ(seen, static_cast<world::IActorController*>(&person));
    EXPECT_TRUE(seen->IsHumanActor());
    EXPECT_EQ(seen->GetPosition(), (Vector3{1, 0, 2}));
    EXPECT_FALSE(animal.Owner().GetComponent<world::IActorController>()->IsHumanActor());

    auto* provider = person.Owner().GetComponent<world::IFocusTransformProvider>();
    ASSERT_NE(provider, nullptr);
    EXPECT_FALSE(provider->FocusTransform());
    auto& head = graph.CreateObject("Head", &person.Owner());
    head.SetLocalPosition({0, 1.5f, 0});
    person.SetFocusTransform(&head);
    // The focus point is in world space: the head's local height of 1.5 on a body standing at (1,
    // 0, 2) with yaw 0.
    EXPECT_EQ(provider->FocusTransform(), (Vector3{1, 1.5f, 2}));
    // The controller must notice that its anchor is gone and report no focus point, instead of
    // reading a destroyed object.
    graph.DestroyImmediate(head);
    EXPECT_FALSE(provider->FocusTransform());
}

// Human strolls. Maps: '.' open, '#' blocked; row r is grid y = r.
struct HumanPathTest : ActorControllerTest {
    std::vector<Vector3> Nodes(const Path& path) {
        std::vector<Vector3> nodes;
        for (const auto& node : path.Nodes()) {
            nodes.push_back(node->TargetPosition());
        }
        return nodes;
    }
    // A cell's centre lies half a unit in from its corner, so (3, 5) becomes x 3.5 and z 5.5.
    static std::vector<Vector3> Centres(std::initializer_list<std::pair<int, int>> cells) {
        std::vector<Vector3> result;
        for (auto [x, y] : cells) {
            result.push_back({static_cast<float>(x) + 0.5f, 0, static_cast<float>(y) + 0.5f});
        }
        return result;
    }
};

TEST_F(HumanPathTest, OnAStraightCorridorEveryFirstPickWalksStraightOn) {
    // Empty strings open nothing, so row 5 is the only walkable one and its 16 cells form the
    // corridor.
    Open({"", "", "", "", "", "................"});
    for (std::int32_t k = 0; k < 7; ++k) {
        SCOPED_TRACE("first pick " + std::to_string(k));
        auto& person = MakeBody<HumanActorController>({3.2f, 0, 5.9f}, 90);
        // Filled after MakeBody, which uses the queue for the phase. Six steps get one first pick
        // each, and the path has seven nodes because it begins with the centre of the person's own
        // cell, even though the body stands off centre at (3.2, 5.9).
        draws.assign(6, k);
        const Path path = person.GetRandomPath(network, movement::PathGroups::ParkPaths, 6);
        EXPECT_EQ(Nodes(path), Centres({{3, 5}, {4, 5}, {5, 5}, {6, 5}, {7, 5}, {8, 5}, {9, 5}}));
        // Seven first picks, never the eighth direction.
        EXPECT_EQ(drawRanges.back(), (std::pair<std::int32_t, std::int32_t>{0, 7}));
    }
    auto& standing = MakeBody<HumanActorController>({3.5f, 0, 5.5f}, 90);
    // Zero steps still give a path with one node, the person's own cell.
    EXPECT_EQ(Nodes(standing.GetRandomPath(network, movement::PathGroups::ParkPaths, 0)), Centres({{3, 5}}));
}

TEST_F(HumanPathTest, AtTheEndOfACulDeSacThePersonTurnsBackOnceAndStopsAtTheOtherEnd) {
    Open({"", "", "", "", "", "......"});
    auto& person = MakeBody<HumanActorController>({5.5f, 0, 5.5f}, 90);
    // Twelve steps are asked for but five are possible. The person faces the closed end and turns
    // back once; at x 0 each open cell is already on the path, so the stroll ends early. The queue
    // is empty, so the draws yield their lower bound.
    const Path path = person.GetRandomPath(network, movement::PathGroups::ParkPaths, 12);
    EXPECT_EQ(Nodes(path), Centres({{5, 5}, {4, 5}, {3, 5}, {2, 5}, {1, 5}, {0, 5}}));
}

TEST_F(HumanPathTest, NextDirectionFollowsTheFirstPickThenTheScan) {
    // Open everywhere except the blocked pocket; the person stands on (10, 10).
    std::vector<std::string> rows(20, std::string(20, '.'));
    struct Case {
        const char* name;
        float yaw;
        std::int32_t pick;
        std::vector<std::pair<int, int>> blocked;
        std::vector<std::pair<int, int>> visited; // besides the start
        movement::BaseActorController::Step expected;
    };
    using S = movement::BaseActorController::Step;
    // At yaw 45 picks 0, 1 and 4 stand for (1, 0), (0, 1) and (1, 1). In the pocket case the six
    // blocked cells leave (11, 11) with no open neighbour but the start and (11, 10), so pick 4 is
    // refused and the scan walks straight on.
    const Case cases[] = {
        {"diagonal forward continues diagonally", 45, 4, {}, {}, S{1, 1}},
        {"diagonal forward may go along x", 45, 0, {}, {}, S{1, 0}},
        {"diagonal forward may go along y", 45, 1, {}, {}, S{0, 1}},
        {"a backward pick is flipped", 45, 5, {}, {}, S{1, 1}},
        {"a perpendicular pick falls to the scan", 45, 6, {}, {}, S{1, 0}},
        {"a pick into a dead-end pocket falls to the scan",
         90,
         4,
         {{12, 11}, {11, 12}, {12, 12}, {10, 12}, {12, 10}, {10, 11}},
         {},
         S{1, 0}},
        {"with the way on blocked, a perpendicular", 90, 0, {{11, 10}, {11, 11}, {11, 9}}, {}, S{0, 1}},
        {"a cell on the path is never entered again",
         90,
         0,
         {{10, 11}, {10, 9}, {11, 11}, {11, 9}},
         {{11, 10}},
         S{-1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto grid = rows;
        for (auto [x, y] : c.blocked) {
            grid[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = '#';
        }
        // Open adds cells and closes none. The whole map is shut first, or cells opened by the
        // previous case would stay walkable where this case has blocked them.
        const world::CellSet everything(0, 0, 20, 20);
        network.SetInaccessibleCells(&everything, movement::PathGroups::All);
        Open(grid);
        auto& person = MakeBody<HumanActorController>({10.5f, 0, 10.5f}, c.yaw);
        person.GetRandomPath(network, movement::PathGroups::ParkPaths, 0); // stores the network
        Path path = Path::Create(Centres({{10, 10}}));
        for (auto [x, y] : c.visited) {
            path.JoinBack({static_cast<float>(x) + 0.5f, 0, static_cast<float>(y) + 0.5f});
        }
        const Vector3 forward = person.GetForwardDir();
        // Rounding turns the unit vector into a grid step: yaw 45 gives about (0.71, 0.71) and so
        // (1, 1), and yaw 90 gives (1, 0) despite a tiny remainder in z.
        const S f{static_cast<int>(std::nearbyint(forward.x)), static_cast<int>(std::nearbyint(forward.z))};
        // The first value is the pick under test; the 0 after it serves a further draw if one is
        // made.
        draws.assign({c.pick, 0});
        EXPECT_EQ(person.GetNextDir({10.5f, 0, 10.5f}, f, path), c.expected);
    }
}

TEST_F(HumanPathTest, TheFirstPathGroupStaysAndTheNetworkFollowsTheCaller) {
    Open({"", "", "", "", "", "................"});
    movement::PathNetwork other{[] { return std::optional<std::string>(); }, 6u};
    other.Init();
    auto& person = MakeBody<HumanActorController>({3.5f, 0, 5.5f}, 90);
    person.GetRandomPath(network, movement::PathGroups::ParkPaths, 1);
    // Another network and another group in one call: the network is replaced, while the group from
    // the first call is kept.
    person.GetRandomPath(other, movement::PathGroups::Enclosure, 1);
    EXPECT_EQ(person.GetPathGroup(), movement::PathGroups::ParkPaths);
    EXPECT_EQ(person.GetPathNetwork(), &other);
}

} // namespace
