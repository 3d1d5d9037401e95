/*
 * Drives the park simulator with frame times and bus messages and checks which ticks it sends, in
 * what order and to whom. Frame time builds up until an update tick (1 s), a game tick (3 s) or a
 * simulation tick (60 s) is due, but the clock runs only once both the cores' message and the
 * park's message have arrived. Subscribers, listeners and fakes write into one shared journal, so
 * the order of steps across them can be compared as a single list.
 */
#include "park/simulation/ParkSimulator.h"

#include "kernel/messages/GameStateMessages.h"
#include "kernel/messages/InitializationMessages.h"
#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/seams/IStartupServices.h"
#include "kernel/services/MessageBus.h"
#include "kernel/values/DateUtils.h"
#include "park/records/VOPark.h"
#include "park/simulation/ParkLifecycleMessages.h"
#include "park/simulation/SimulationFakes.h"
#include "park/simulation/SimulationMessages.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "support/FakeServiceLocator.h"
#include "support/LogCapture.h"
#include "world/entities/EntityMessages.h"
#include "world/entities/GameEntity.h"
#include "world/entities/IGameEntityModule.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::park {
namespace {

using testing::FakeContracts;
using testing::FakeInstances;
using testing::Journal;
using testing::RecordingListener;

// 2026-01-01T00:00:00Z.
constexpr std::int64_t NowSeconds = 1767225600;

// Puts the request for the asset hash into the journal, which fixes its place among the steps of a
// tick. The handler is dropped, so a request gets no answer here.
class AssetHashJournal : public kernel::IConfigVersionService {
public:
    explicit AssetHashJournal(Journal& journal) : _journal(journal) {}
    void AddAssetHashHandler(std::function<void(const std::string&)>) override {}
    void GetAssetHash() override { _journal.push_back("assethash"); }

private:
    Journal& _journal;
};

// The simulator with a real bus and batch manager, the seams faked, and a journal of what it
// publishes and calls.
class ParkSimulatorTest : public ::testing::Test {
protected:
    // Members are built in the order they are declared below, so bus, journal and fakes must stay
    // above the simulator, which is given references to them.
    ParkSimulatorTest()
        : clock([] { return kernel::UtcTime(std::chrono::seconds(NowSeconds)); },
                [] { return kernel::TimeSpan{}; }),
          contracts([this](const kernel::MongoId& id) {
              // The count of batches sent so far is part of the entry, which lets a test prove
              // that contracts expire before the tick's command goes out.
              journal.push_back("expire " + id.ToString() + " (" + std::to_string(batchService.sent.size()) +
                                " sent)");
          }),
          assetHash(journal),
          simulator(bus, kernel::Later<IInstanceManager>(instances),
                    kernel::Later<IEmployeeContracts>(contracts), kernel::Later<IServerNotifications>(),
                    kernel::Later<server::IUserManager>(), &assetHash) {
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<server::IBatchManager>(&batches);
        locator.Provide<kernel::DateUtils>(&clock);
        batches.Initialize();
        simulator.Initialize();
        // Update ticks are counted but leave no journal entry, so the journals compared below do
        // not show them.
        tokens.push_back(bus.Subscribe<UpdateTickMessage>([this](const auto&) { ++updateTicks; }));
        tokens.push_back(bus.Subscribe<GameTickMessage>([this](const auto&) {
            ++gameTicks;
            journal.push_back("gametick");
        }));
        tokens.push_back(
            bus.Subscribe<PreSimTickMessage>([this](const auto&) { journal.push_back("presim"); }));
        tokens.push_back(bus.Subscribe<SimTickMessage>([this](const SimTickMessage& m) {
            ++simTicks;
            journal.push_back("simtick");
            // Keeps the address, not a copy, so a test can check that the message carries the
            // simulator's own state object.
            lastState = &m.State();
        }));
    }

    void AllCores() { bus.Publish(kernel::AllCoresInitializedMessage(sender)); }
    void ParkComplete() { bus.Publish(CompleteParkHandledMessage(sender)); }
    // In the order that also restarts a simulator whose first park was handled before.
    void Start() {
        // The cores' message comes second and therefore sends the start tick. The counts are reset
        // last; otherwise that tick and its command would be counted as the test's own.
        ParkComplete();
        AllCores();
        AnswerPendingBatch();
        ResetCounts();
    }
    // The start tick's report waits for its answer; later reports are sent once it came.
    void AnswerPendingBatch() {
        // Answers true for each command of the batch under way; with no batch there is nothing to
        // answer.
        if (batches.LazyBatch().ExecutingBatch()) {
            batchService.Reply(std::vector<bool>(batches.LazyBatch().ExecutingBatch()->size(), true));
        }
    }
    // The time is in seconds. A frame of 0 s adds nothing but still lets a tick run that is
    // already due.
    void Frame(float dt) { simulator.TimedUpdate(dt, false); }
    void ResetCounts() {
        updateTicks = gameTicks = simTicks = 0;
        journal.clear();
        batchService.sent.clear();
    }
    // Flattens the batches sent since the last reset into one list of command names, in sending
    // order.
    std::vector<std::string> SentCommands() const {
        std::vector<std::string> names;
        for (const auto& sent : batchService.sent) {
            for (const auto& entry : sent.payloads) {
                names.push_back(entry.at("command_name").get<std::string>());
            }
        }
        return names;
    }

    mirelon::testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    kernel::DateUtils clock;
    mirelon::testing::FakeBatchService batchService;
    server::BatchManager batches{bus, &batchService};
    FakeInstances instances;
    Journal journal;
    FakeContracts contracts;
    AssetHashJournal assetHash;
    ParkSimulator simulator;
    kernel::MessageSender sender{this};
    std::vector<kernel::MessageSubscriptionToken> tokens;
    int updateTicks = 0;
    int gameTicks = 0;
    int simTicks = 0;
    const ParkState* lastState = nullptr;
};

TEST_F(ParkSimulatorTest, TicksAtMostOncePerFrameAndKeepsTheRemainder) {
    struct Case {
        std::vector<float> frames;
        int update, game, sim;
    };
    // Update and game ticks take their interval off the stored time and keep the rest. With frames
    // of 6, 0 and 0 s the update store goes 6, 5, 4, 3 and the game store 6, 3, 0, which makes
    // three update ticks and two game ticks.
    const Case cases[] = {
        {{2.5f, 0}, 2, 0, 0},       // 1.5 s left after the first frame gives the second tick
        {{2.5f, 0, 0}, 2, 0, 0},    // then 0.5 s remain
        {{6, 0, 0}, 3, 2, 0},       // a long frame is paid off one tick per frame
        {{0.5f, 0.5f, 2}, 2, 1, 0}, // 1 s, then 3 s in total
        {{59.5f, 0.5f}, 2, 2, 1},   // the simulation tick on the frame reaching 60 s
        {{120, 0, 0}, 3, 3, 1},     // the simulation tick resets its accumulator: no catch-up tick
        {{0, 0}, 0, 0, 0},          // a paused game (0 s frames) stands still
    };
    for (const Case& c : cases) {
        // The restart clears the time left over from the case before, which would otherwise shift
        // the counts.
        simulator.DeInitialize();
        simulator.Initialize();
        Start();
        for (float dt : c.frames) {
            Frame(dt);
        }
        SCOPED_TRACE(::testing::PrintToString(c.frames));
        EXPECT_EQ(updateTicks, c.update);
        EXPECT_EQ(gameTicks, c.game);
        EXPECT_EQ(simTicks, c.sim);
    }
}

TEST_F(ParkSimulatorTest, TheClockStandsStillUntilBothStartMessagesArrived) {
    AllCores();
    // 120 s would be enough for all three kinds of tick, so a sum of zero shows that the missing
    // message holds them back and not the interval.
    Frame(120);
    EXPECT_EQ(updateTicks + gameTicks + simTicks, 0);
    ParkComplete();
    EXPECT_EQ(simTicks, 1); // the second message starts the clock with a tick
}

// In this order the park's message both starts the clock and uses up the first-park flag, so its
// single tick is the last that a park load gives.
TEST_F(ParkSimulatorTest, CoresFirstThenOneTickPerStartOnly) {
    AllCores();
    ParkComplete();
    EXPECT_EQ(simTicks, 1);
    ParkComplete(); // a later park load (after a visit) starts no extra tick
    EXPECT_EQ(simTicks, 1);
}

// In this order the first park message comes too early for a tick, and the cores' message gives
// the start tick. The next park load still adds one, and the one after it none: 0, 1, 2, 2.
TEST_F(ParkSimulatorTest, ParkFirstThenTheNextParkLoadAddsOneTick) {
    ParkComplete();
    EXPECT_EQ(simTicks, 0);
    AllCores();
    EXPECT_EQ(simTicks, 1);
    ParkComplete();
    EXPECT_EQ(simTicks, 2);
    ParkComplete();
    EXPECT_EQ(simTicks, 2);
}

TEST_F(ParkSimulatorTest, TheFirstParkFlagSurvivesDeInitialisation) {
    AllCores();
    ParkComplete();
    simulator.DeInitialize();
    simulator.Initialize();
    ResetCounts();
    ParkComplete();
    AllCores();
    // On a first start in this order the park load below would bring the count to 2; with the flag
    // kept it stays at 1.
    EXPECT_EQ(simTicks, 1); // the cores' tick; the park flag was already set
    ParkComplete();
    EXPECT_EQ(simTicks, 1);
}

// After a reload whose services are ready before the park, the park's message is the second of
// the two and starts the clock; the kept first-park flag once left the park standing still.
TEST_F(ParkSimulatorTest, AfterAReloadTheCoresThenTheParkStartTheClock) {
    AllCores();
    ParkComplete();
    simulator.DeInitialize();
    simulator.Initialize();
    ResetCounts();
    AllCores();
    // The kept flag must not count as a loaded park: after the reload the clock still waits for
    // the park's message.
    EXPECT_EQ(simTicks, 0);
    ParkComplete();
    EXPECT_EQ(simTicks, 1);
    Frame(61);
    EXPECT_EQ(simTicks, 2) << "the clock runs: the next minute ticks";
    ParkComplete();
    EXPECT_EQ(simTicks, 2);
}

// Calls made between ticks are collected and applied at the next one, additions first, whatever
// order they came in. Both a and b have one call of each kind and so end up removed, while c,
// added twice, is updated once.
TEST_F(ParkSimulatorTest, PendingAdditionsAreAppliedBeforeRemovals) {
    Start();
    RecordingListener addedFirst("a", journal);
    RecordingListener removedFirst("b", journal);
    RecordingListener twice("c", journal);
    simulator.RegisterSimulationListener(addedFirst);
    simulator.DeregisterSimulationListener(addedFirst);
    simulator.DeregisterSimulationListener(removedFirst);
    simulator.RegisterSimulationListener(removedFirst);
    simulator.RegisterSimulationListener(twice);
    simulator.RegisterSimulationListener(twice);
    Frame(3);
    EXPECT_EQ(journal, (Journal{"c.update", "gametick"}));
}

TEST_F(ParkSimulatorTest, EntityMessagesRegisterAndDeregisterTheirListenerModules) {
    // Being a module and a listener at once is what lets the simulator pick it out of an entity's
    // modules.
    class ListenerModule : public world::GameEntityModule, public RecordingListener {
    public:
        using RecordingListener::RecordingListener;
    };
    Start();
    auto entity = world::GameEntity::Create();
    entity->AddModule(std::make_shared<ListenerModule>("m", journal));
    // Both messages carry a null entity beside the real one, before it here and after it below,
    // which must be skipped without losing the real one.
    bus.Publish(world::EntitiesAddedMessage(sender, {nullptr, entity}, "layer"));
    Frame(3);
    bus.Publish(world::EntitiesRemovedMessage(sender, {entity, nullptr}));
    Frame(3);
    // The first frame gives the update and the game tick; after the removal the second gives the
    // game tick alone.
    EXPECT_EQ(journal, (Journal{"m.update", "gametick", "gametick"}));
}

TEST_F(ParkSimulatorTest, ASwitchPostponesTheSimulationTick) {
    Start();
    instances.switching = true;
    // The 90 s gathered during the switch owe one tick, which is put off and not lost. Paying it
    // empties the store: if 30 s were carried over, the 59 s frame below would reach 89 s and tick
    // again.
    Frame(60);
    Frame(30);
    EXPECT_EQ(simTicks, 0);
    instances.switching = false;
    Frame(0);
    EXPECT_EQ(simTicks, 1);
    Frame(59);
    EXPECT_EQ(simTicks, 1);
}

TEST_F(ParkSimulatorTest, AFriendParkOnlyResetsTheAccumulator) {
    Start();
    instances.own = false;
    // The tick is due here, but in a friend's park its time is thrown away instead of being saved
    // up.
    Frame(60);
    EXPECT_EQ(journal, Journal{"gametick"}); // no PreSimTick, no SimTick, no command
    EXPECT_TRUE(SentCommands().empty());
    EXPECT_FLOAT_EQ(simulator.TimeSinceLastTick(), 0);
    instances.own = true;
    // Had the 60 s been kept, this frame would tick at once on the return to the own park.
    Frame(59);
    EXPECT_EQ(simTicks, 0);
}

TEST_F(ParkSimulatorTest, ResumeForcesTheNextSimulationTick) {
    Start();
    Frame(10);
    // Just 10 s are stored, so the tick below comes from this message; it waits for the next
    // frame, even one of 0 s.
    bus.Publish(kernel::GameResumedMessage(sender));
    Frame(0);
    EXPECT_EQ(simTicks, 1);
}

TEST_F(ParkSimulatorTest, ResumeBeforeTheStartGivesNoSecondTick) {
    // The start tick has to settle this early request too; a request left standing would cause a
    // second tick in the 0 s frame.
    bus.Publish(kernel::GameResumedMessage(sender));
    AllCores();
    ParkComplete();
    EXPECT_EQ(simTicks, 1);
    Frame(0);
    EXPECT_EQ(simTicks, 1);
}

TEST_F(ParkSimulatorTest, AFriendHelpedReturnRunsATickAtOnce) {
    Start();
    bus.Publish(kernel::HideLoadingScreenMessage(sender));
    EXPECT_EQ(simTicks, 0);
    // With the flag set the tick runs inside Publish, with no frame needed, unlike after a resume.
    // The plain message above has no such effect.
    bus.Publish(kernel::HideLoadingScreenMessage(sender, true));
    EXPECT_EQ(simTicks, 1);
}

TEST_F(ParkSimulatorTest, TheSimulationTickRunsItsStepsInOrder) {
    Start();
    RecordingListener listener("l", journal);
    simulator.RegisterSimulationListener(listener);
    // A contract is expired when its number is 0 or less and its flag is not yet set. So ended
    // (-5) and endsnow (0) qualify, running has 100 left, and expired already carries the flag and
    // is not handled twice.
    contracts.teams = std::vector<EmployeeContract>{
        {kernel::MongoId("ended"), -5, false},
        {kernel::MongoId("expired"), -5, true},
        {kernel::MongoId("running"), 100, false},
        {kernel::MongoId("endsnow"), 0, false},
    };
    // At 60 s the game tick and the simulation tick fall on the same frame, and the game tick goes
    // first.
    Frame(60);
    EXPECT_EQ(journal, (Journal{"l.update", "gametick", "presim", "expire ended (0 sent)",
                                "expire endsnow (0 sent)", "l.advance", "assethash", "simtick"}));
    // Both expiry entries say 0 sent, so this command left after them.
    EXPECT_EQ(SentCommands(), Journal{"updateParkSimulation"});
    ASSERT_NE(lastState, nullptr);
    EXPECT_EQ(lastState, simulator.MainParkState().get());
}

TEST_F(ParkSimulatorTest, WithoutAnOwnParkRecordOnlyTheContractCheckIsSkipped) {
    Start();
    // An optional without a value means there is no record, which differs from a record with an
    // empty list of contracts.
    contracts.teams.reset();
    Frame(60);
    EXPECT_EQ(journal, (Journal{"gametick", "presim", "assethash", "simtick"}));
}

TEST_F(ParkSimulatorTest, AFailingListenerIsLoggedOnceAndTheTicksGoOn) {
    mirelon::testing::LogCapture log;
    Start();
    // The failing listener is registered first, so the calls reaching the healthy one show that an
    // exception does not end the round.
    RecordingListener broken("broken", journal);
    broken.throwing = true;
    RecordingListener healthy("healthy", journal);
    simulator.RegisterSimulationListener(broken);
    simulator.RegisterSimulationListener(healthy);
    Frame(3);
    Frame(3);
    // 3 + 3 + 54 = 60 s, so this frame brings the third game tick and the simulation tick.
    Frame(54);
    EXPECT_EQ(gameTicks, 3); // a failing game tick is not retried every frame
    EXPECT_EQ(simTicks, 1);
    EXPECT_EQ(SentCommands(), Journal{"updateParkSimulation"});
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "healthy.update"), 3);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "healthy.advance"), 1);
    // Three game ticks and one simulation tick went round the listeners, yet the log holds one
    // error.
    EXPECT_EQ(log.Count(platform::LogType::Error), 1u);
}

// Reads the game clock as the need modules do, moving it on after every reading.
class ClockReadingListener : public world::ISimulationListener {
public:
    ClockReadingListener(const kernel::DateUtils& clock, std::vector<std::int64_t>& seen)
        : _clock(clock), _seen(seen) {}
    // Simulation ticks record nothing, so the readings come from game ticks alone.
    void AdvanceSimulation(world::ParkState&) override {}
    void UpdateSimulation() override { _seen.push_back(_clock.GetMirelonUtcUnixTicks()); }

private:
    const kernel::DateUtils& _clock;
    std::vector<std::int64_t>& _seen;
};

TEST_F(ParkSimulatorTest, AGameTickReadsTheClockOnceForAllItsListeners) {
    std::int64_t phoneMilliseconds = NowSeconds * 1000;
    int reads = 0;
    // Moves on by 700 ms at each live reading, so two equal values can only come from a held one.
    // This clock is not the one given to the locator, so the hold also reaches a DateUtils object
    // the simulator was not handed.
    const kernel::DateUtils moving(
        [&] {
            ++reads;
            return kernel::UtcTime(std::chrono::milliseconds(phoneMilliseconds += 700));
        },
        [] { return kernel::TimeSpan{}; });
    std::vector<std::int64_t> seen;
    ClockReadingListener first(moving, seen);
    ClockReadingListener second(moving, seen);
    Start();
    simulator.RegisterSimulationListener(first);
    simulator.RegisterSimulationListener(second);
    Frame(3);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], seen[1]);
    // Two listeners, one live reading: the second gets the value the first one caused to be read.
    EXPECT_EQ(reads, 1);
    Frame(3); // the next tick reads the clock anew
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[2], seen[3]);
    // Exactly one further reading lies between the two ticks, which shows that the held value is
    // dropped after each tick.
    EXPECT_EQ(seen[2], seen[0] + 700);
    EXPECT_EQ(moving.GetMirelonUtcUnixTicks(), seen[2] + 700) << "outside a tick the clock is live";
}

TEST_F(ParkSimulatorTest, OnlyTheOwnParksRecordSetsTheClockState) {
    Start();
    auto park = std::make_shared<VOPark>();
    // The number is merely one the state does not hold by itself, as the first check below
    // confirms.
    park->last_sim_tick(-3);
    park->last_sim_update(kernel::UtcTime(std::chrono::seconds(NowSeconds - 100)));
    instances.own = false;
    bus.Publish(ParkMessage(sender, park));
    EXPECT_NE(simulator.MainParkState()->LastSimTick(), -3);
    instances.own = true;
    // The same record is sent again with nothing changed but the ownership, so that alone decides
    // whether its values are taken over.
    bus.Publish(ParkMessage(sender, park));
    EXPECT_EQ(simulator.MainParkState()->LastSimTick(), -3);
    EXPECT_EQ(simulator.MainParkState()->LastSimUpdate(),
              kernel::UtcTime(std::chrono::seconds(NowSeconds - 100)));
}

} // namespace
} // namespace mirelon::park
