/*
 * Steps an AgentModule frame by frame and checks the exact order in which it calls its jobs and
 * behaviours. The scripted jobs and behaviours append "name.Method" to one shared log, which the
 * tests clear between frames, so an expected list is the whole trace since the last clear. Make
 * builds the module, attaches it to the entity and sets the controller, without which the module
 * is expected to stay idle. Tests then flip public flags on the doubles, such as done or
 * failReset, to steer the next call to Advance. The last test goes through the updater instead, to
 * follow how long the module stays registered.
 */
#include "movement/agents/AgentModule.h"

#include "kernel/services/ApplicationUpdater.h"
#include "movement/MovementFakes.h"
#include "support/LogCapture.h"
#include "world/entities/GameEntity.h"
#include "world/seams/IGameEntityView.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace movement = mirelon::movement;
namespace world = mirelon::world;
using movement::AgentModule;
using movement::IActorController;
using movement::IBehaviourJob;
using movement::JobQueue;
using world::GameEntityState;

namespace {

using Log = std::vector<std::string>;

// The JobStarted and DoneForced accessors leave no log entry, so a trace shows just Start, Stop,
// IsDone and Update.
class ScriptedJob : public IBehaviourJob {
public:
    ScriptedJob(std::string name, Log& log) : _name(std::move(name)), _log(log) {}
    void Start(world::GameEntity*, IActorController*) override {
        _log.push_back(_name + ".Start");
        started = true;
    }
    void Stop(world::GameEntity*, IActorController*) override { _log.push_back(_name + ".Stop"); }
    // A forced request alone does not finish the job: honoursForce must be set too. This lets one
    // double play both a walk that keeps going while placed and one that gives in.
    bool IsDone(world::GameEntity*, IActorController*) override {
        _log.push_back(_name + ".IsDone");
        return done || (honoursForce && forced);
    }
    void Update(world::GameEntity*, IActorController*, float) override { _log.push_back(_name + ".Update"); }
    world::Vector3 GetJobDirection() const override { return {}; }
    bool DoneForced() const override { return forced; }
    // Counts calls, not changes, so a repeated request with the same value still shows in
    // forcedSets.
    void DoneForced(bool value) override {
        forced = value;
        ++forcedSets;
    }
    bool JobStarted() const override { return started; }
    void JobStarted(bool value) override { started = value; }

    bool done = false;
    bool forced = false;
    bool started = false;
    bool honoursForce = false;
    int forcedSets = 0;

private:
    std::string _name;
    Log& _log;
};

// Adds nothing but a distinct dynamic type, for telling an exact type match from a base class
// match.
class DerivedJob : public ScriptedJob {
    using ScriptedJob::ScriptedJob;
};

class ScriptedBehaviour : public movement::IAgentBehaviour {
public:
    ScriptedBehaviour(std::string name, Log& log) : _name(std::move(name)), _log(log) {}
    void FillQueue(JobQueue& jobs, world::GameEntity*, float, IActorController*) override {
        _log.push_back(_name + ".FillQueue");
        // The list is not emptied, so a second FillQueue would queue the same shared jobs again.
        for (auto& job : toAdd) {
            jobs.push_back(job);
        }
    }
    void ResetTime() override {
        _log.push_back(_name + ".ResetTime");
        // Thrown after the log entry, so a failing reset still appears in the trace.
        if (failReset) {
            throw std::runtime_error("reset failed");
        }
    }

    std::vector<std::shared_ptr<IBehaviourJob>> toAdd;
    bool failReset = false;

private:
    std::string _name;
    Log& _log;
};

// Both a behaviour and an entity module, so it can be handed an owner.
class OwnedBehaviour : public ScriptedBehaviour, public world::GameEntityModule {
    using ScriptedBehaviour::ScriptedBehaviour;
};

// Carries nothing; the tests need only its presence or absence on the entity.
struct View : world::IGameEntityView {
    world::IFocusTransformProvider* FocusTransformProvider() override { return nullptr; }
    world::IActorController* Actor() override { return nullptr; }
};

struct AgentFixture : ::testing::Test {
    // Declared first and so destroyed last: jobs and behaviours hold references to it.
    Log log;
    mirelon::testing::FakeActorController controller;
    mirelon::kernel::ApplicationUpdater updater;
    std::shared_ptr<world::GameEntity> entity = world::GameEntity::Create();
    // Not owning. The module takes the behaviours, so these pointers are good only while it keeps
    // them.
    std::vector<ScriptedBehaviour*> behaviours;
    std::shared_ptr<AgentModule> agent;

    // Names count from 1 and indices from 0: Make(2) gives "b1" at behaviours[0] and "b2" at
    // behaviours[1].
    void Make(int behaviourCount) {
        std::vector<std::unique_ptr<movement::IAgentBehaviour>> list;
        for (int i = 0; i < behaviourCount; ++i) {
            auto b = std::make_unique<ScriptedBehaviour>("b" + std::to_string(i + 1), log);
            // Taken before the move below, which leaves b null.
            behaviours.push_back(b.get());
            list.push_back(std::move(b));
        }
        agent = std::make_shared<AgentModule>(std::move(list), &updater);
        entity->AddModule(agent);
        agent->Controller(&controller);
    }
    std::shared_ptr<ScriptedJob> Job(const std::string& name) {
        return std::make_shared<ScriptedJob>(name, log);
    }
};

} // namespace

TEST_F(AgentFixture, ACompletedJobResetsEveryBehaviourBeforeItsStopAndHandsOverInTheSameFrame) {
    Make(2);
    auto a = Job("A");
    auto b = Job("B");
    agent->AddBehaviourJob(a, false);
    agent->AddBehaviourJob(b, false);
    agent->Advance(0.1f);
    EXPECT_EQ(log, Log{"A.Start"});

    log.clear();
    a->done = true;
    agent->Advance(0.1f);
    // B is started in the frame that stops A, but it is first asked and updated in the next one.
    EXPECT_EQ(log, (Log{"A.IsDone", "b1.ResetTime", "b2.ResetTime", "A.Stop", "B.Start"}));
    EXPECT_EQ(agent->CurrentJob(), b);

    log.clear();
    agent->Advance(0.1f);
    EXPECT_EQ(log, (Log{"B.IsDone", "B.Update"}));
}

TEST_F(AgentFixture, BehavioursRefillInOrderUntilOneAddsAndNothingStartsInThatFrame) {
    Make(3);
    // b2 adds two jobs, so b3 must not be asked; its missing FillQueue entry below proves it.
    behaviours[1]->toAdd = {Job("X"), Job("Y")};
    agent->Advance(0.1f);
    EXPECT_EQ(log, (Log{"b1.FillQueue", "b2.FillQueue"}));
    EXPECT_EQ(agent->BehaviorJobs().size(), 2u);
    EXPECT_EQ(agent->CurrentJob(), nullptr);

    log.clear();
    agent->Advance(0.1f);
    EXPECT_EQ(log, Log{"X.Start"});
}

TEST_F(AgentFixture, AQueuedJobAlreadyStartedBecomesCurrentWithoutASecondStart) {
    Make(1);
    auto resumed = Job("R");
    resumed->started = true;
    agent->AddBehaviourJobInFront(resumed, false);
    agent->Advance(0.1f);
    // The empty log also shows that a job is neither asked nor updated in the frame in which it
    // becomes current.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(agent->CurrentJob(), resumed);
}

TEST_F(AgentFixture, OwnerStatesPlacingCancelsEveryFrameSelectedUpdatesPetDoesNothing) {
    Make(1);
    auto walk = Job("W");
    agent->AddBehaviourJob(walk, false);
    agent->AddBehaviourJob(Job("Next"), false);
    agent->Advance(0.1f);

    struct Case {
        GameEntityState state;
        Log frame;
        int forcedSets;
    };
    // The cases run in sequence on one job, so forcedSets is a running total: two placed frames
    // bring it to 1 and 2, and the selected and pet frames leave it at 2. W ignores the request
    // and goes on being updated.
    const std::vector<Case> cases = {
        {GameEntityState::Placing, {"W.IsDone", "W.Update"}, 1},
        {GameEntityState::Placing, {"W.IsDone", "W.Update"}, 2},
        {GameEntityState::Selected, {"W.IsDone", "W.Update"}, 2},
        {GameEntityState::Pet, {}, 2},
    };
    for (const Case& c : cases) {
        entity->SetCurrentState(c.state);
        log.clear();
        agent->Advance(0.1f);
        EXPECT_EQ(log, c.frame) << static_cast<int>(c.state);
        EXPECT_EQ(walk->forcedSets, c.forcedSets);
    }

    // Done while selected: stopped, but neither the queue nor the behaviours are used.
    entity->SetCurrentState(GameEntityState::Selected);
    walk->done = true;
    log.clear();
    agent->Advance(0.1f);
    EXPECT_EQ(log, (Log{"W.IsDone", "b1.ResetTime", "W.Stop"}));
    EXPECT_EQ(agent->BehaviorJobs().size(), 1u);

    entity->SetCurrentState(GameEntityState::Default);
    log.clear();
    agent->Advance(0.1f);
    EXPECT_EQ(log, Log{"Next.Start"});
}

TEST_F(AgentFixture, PlacingEndsAJobThatHonoursTheRequestAndStartsNothingNew) {
    Make(1);
    auto walk = Job("W");
    walk->honoursForce = true;
    agent->AddBehaviourJob(walk, false);
    agent->Advance(0.1f);
    entity->SetCurrentState(GameEntityState::Placing);
    // Gives b1 something to add, so a refill while placing would leave a FillQueue entry. The
    // first frame ends W and the second runs with no current job.
    behaviours[0]->toAdd = {Job("Z")};
    log.clear();
    agent->Advance(0.1f);
    agent->Advance(0.1f);
    EXPECT_EQ(log, (Log{"W.IsDone", "b1.ResetTime", "W.Stop"}));
    EXPECT_EQ(agent->CurrentJob(), nullptr);
}

TEST_F(AgentFixture, NothingRunsWithoutControllerOrDuringAMinigame) {
    Make(1);
    behaviours[0]->toAdd = {Job("J")};
    // First a minigame with the controller set, then no minigame and no controller, so each
    // condition is seen to block on its own.
    agent->MinigameInProgress(true);
    agent->Advance(0.1f);
    agent->MinigameInProgress(false);
    agent->Controller(nullptr);
    agent->Advance(0.1f);
    EXPECT_TRUE(log.empty());
}

TEST_F(AgentFixture, AFailureEndsTheStepIsLoggedOnceAndTheStepRunsAgain) {
    Make(2);
    auto job = Job("J");
    agent->AddBehaviourJob(job, false);
    agent->Advance(0.1f);
    job->done = true;
    behaviours[0]->failReset = true;
    // Two failing frames follow, yet one error is expected: the repeat of the same failure is not
    // logged again.
    mirelon::testing::LogCapture capture;
    log.clear();
    agent->Advance(0.1f);
    agent->Advance(0.1f);
    // The completed job stays current and is asked again; the second behaviour is never reached.
    EXPECT_EQ(log, (Log{"J.IsDone", "b1.ResetTime", "J.IsDone", "b1.ResetTime"}));
    EXPECT_EQ(agent->CurrentJob(), job);
    EXPECT_EQ(capture.Count(mirelon::platform::LogType::Error), 1u);
    EXPECT_TRUE(capture.Contains("AgentModule: a job or behaviour failed (reset failed)"));

    // With the reset working again the step runs through, and as nothing is queued no job is left
    // current.
    behaviours[0]->failReset = false;
    agent->Advance(0.1f);
    EXPECT_EQ(agent->CurrentJob(), nullptr);
}

TEST_F(AgentFixture, TypeQueriesAndOwnerHandedToBehaviourModules) {
    std::vector<std::unique_ptr<movement::IAgentBehaviour>> list;
    list.push_back(std::make_unique<ScriptedBehaviour>("plain", log));
    auto owned = std::make_unique<OwnedBehaviour>("owned", log);
    OwnedBehaviour* ownedPtr = owned.get();
    list.push_back(std::move(owned));
    agent = std::make_shared<AgentModule>(std::move(list), nullptr);
    entity->AddModule(agent);
    // The owner reaches the behaviour when the agent module itself is added to the entity.
    EXPECT_EQ(ownedPtr->Owner(), entity.get());
    // Both behaviours are ScriptedBehaviours, and the first in the list is returned.
    EXPECT_EQ(agent->GetBehaviour<ScriptedBehaviour>(), agent->Behaviours()[0]);
    EXPECT_EQ(agent->GetBehaviour<OwnedBehaviour>(), ownedPtr);

    agent->CurrentJob(std::make_shared<DerivedJob>("D", log));
    // The current job derives from ScriptedJob, yet the query says no: it compares the exact type.
    EXPECT_FALSE(agent->CurrentJobIsOfType<ScriptedJob>());
    EXPECT_TRUE(agent->CurrentJobIsOfType<DerivedJob>());
}

TEST_F(AgentFixture, RegistrationLastsUntilTheSceneComponentHasComeAndGone) {
    Make(1);
    EXPECT_EQ(updater.Count(), 1u);
    View view;
    updater.Update(0.1f, false); // no scene object yet: stays
    EXPECT_EQ(updater.Count(), 1u);
    // The view is a local that dies before the fixture's entity, so it has to be detached again,
    // as happens below.
    entity->SetEntityComponent(&view);
    updater.Update(0.1f, false);

    // Dispose clears the controller and the behaviours but does not unregister; that waits for the
    // component to go.
    agent->Dispose();
    EXPECT_EQ(agent->Controller(), nullptr);
    EXPECT_TRUE(agent->Behaviours().empty());
    updater.Update(0.1f, false); // idle but registered
    EXPECT_EQ(updater.Count(), 1u);
    entity->SetEntityComponent(nullptr);
    updater.Update(0.1f, false);
    EXPECT_EQ(updater.Count(), 0u);

    // A module that goes away leaves the updater.
    auto other =
        std::make_shared<AgentModule>(std::vector<std::unique_ptr<movement::IAgentBehaviour>>{}, &updater);
    EXPECT_EQ(updater.Count(), 1u);
    // This module was never added to an entity, so dropping the pointer destroys it, and its entry
    // in the updater must go with it.
    other.reset();
    EXPECT_EQ(updater.Count(), 0u);
}
