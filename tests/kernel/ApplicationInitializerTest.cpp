/*
 * Checks the order in which the application initializer takes services through their phases, one
 * frame at a time. Fake services write their starts and de-initialisations into a shared
 * transcript and the fixture's bus subscriptions add the announcements, so a single list shows the
 * order across both. A test registers its services, calls InitializeAll and compares what each
 * Frame produced. The cases cover waiting for a dependency, a reload, phases that continue within
 * a frame, an empty walk and a service registered late.
 */
#include "kernel/services/ApplicationInitializer.h"

#include "kernel/messages/InitializationMessages.h"
#include "kernel/services/ApplicationUpdater.h"
#include "kernel/services/InitializableService.h"
#include "kernel/services/MessageBus.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace mirelon::kernel {
namespace {

// Carries nothing; it only shows which services still hold a live subscription.
struct Poke : MessageBase {
    using MessageBase::MessageBase;
};

// A service whose own start either finishes at once or waits for Finish() (its server reply).
class FakeService : public InitializableService {
public:
    // The transcript is kept by reference and shared by all the services of a test, so it must
    // outlive them.
    FakeService(IMessageBus& bus, std::vector<std::string>& transcript, std::string name, InitPriority phase,
                bool finishesAtOnce)
        : InitializableService(bus), _transcript(transcript), _name(std::move(name)), _phase(phase),
          _finishesAtOnce(finishesAtOnce) {}

    InitPriority Priority() const override { return _phase; }
    std::vector<IInitializable*> Dependencies() const override { return _dependencies; }
    std::string ToString() const override { return _name; }
    // Records each phase the service is told about, including the ones after its own.
    void InitPhase(InitPriority phase) override { phasesSeen.push_back(phase); }

    void DependOn(IInitializable* dependency) { _dependencies.push_back(dependency); }
    // Called from inside the start for a service that is ready at once, or by the test to play the
    // late server reply.
    void Finish() { IsInitializedSelf(true); }

    std::vector<InitPriority> phasesSeen;
    int pokes = 0;

protected:
    void InitializeSelf() override {
        _transcript.push_back("start " + _name);
        // Made again on each start and handed over for cleanup, so de-initialising drops it. A
        // leftover from the first walk would make pokes 2 instead of 1 after the reload.
        AddSubscribtionForCleanup(_bus->Subscribe<Poke>([this](const Poke&) { ++pokes; }));
        if (_finishesAtOnce) {
            Finish();
        }
    }
    void DeInitializeSelf() override { _transcript.push_back("deinit " + _name); }

private:
    std::vector<std::string>& _transcript;
    std::string _name;
    InitPriority _phase;
    bool _finishesAtOnce;
    std::vector<IInitializable*> _dependencies;
};

class ApplicationInitializerTest : public ::testing::Test {
protected:
    ApplicationInitializerTest() {
        initializer.SetUpdater(&updater);
        _tokens.push_back(bus.Subscribe<InitializedMessage>([this](const InitializedMessage& m) {
            transcript.push_back("initialized " + m.InitializedObject()->ToString());
        }));
        _tokens.push_back(bus.Subscribe<PhaseInitializedMessage>([this](const PhaseInitializedMessage& m) {
            transcript.push_back("phase " + InitPriorityName(m.Phase()));
        }));
        _tokens.push_back(bus.Subscribe<MirelonCoreInitializedMessage>(
            [this](const MirelonCoreInitializedMessage&) { transcript.push_back("core initialized"); }));
    }

    // Runs one frame and returns what it produced.
    std::vector<std::string> Frame() {
        // Lines written between two frames are dropped here, so the result holds only what the
        // update itself caused. It is returned as a copy and stays intact when the next frame
        // clears the transcript.
        transcript.clear();
        updater.Update(0.033f, false);
        return transcript;
    }

    using Lines = std::vector<std::string>;

    testing::LogCapture log;
    MessageBus bus;
    ApplicationUpdater updater;
    ApplicationInitializer initializer{bus};
    std::vector<std::string> transcript;
    MessageSender sender{this};

private:
    // Declared after bus and transcript, so the subscriptions go before either of them.
    std::vector<MessageSubscriptionToken> _tokens;
};

TEST_F(ApplicationInitializerTest, WalksThePhasesFrameByFrameAndAgainAfterAReload) {
    FakeService s1(bus, transcript, "S1", InitPriority::PreInit1, true);
    FakeService s2(bus, transcript, "S2", InitPriority::PreInit1, true);
    // Registered before its dependency, which waits for a server reply.
    FakeService dependent(bus, transcript, "Dependent", InitPriority::PreInit2, true);
    FakeService remote(bus, transcript, "Remote", InitPriority::PreInit2, false);
    FakeService early(bus, transcript, "Early", InitPriority::PreInit3, true);
    FakeService main(bus, transcript, "Main", InitPriority::Init, true);
    FakeService last(bus, transcript, "Last", InitPriority::Done, true);
    dependent.DependOn(&remote);
    // Registered by address: the services must stay alive for as long as the test runs frames or
    // publishes messages. The order of this list is also the order of starts within a phase,
    // unless a dependency changes it.
    for (FakeService* s : {&s1, &s2, &dependent, &remote, &early, &main, &last}) {
        initializer.RegisterInitializable(s, 0);
    }

    EXPECT_EQ(Frame(), Lines{}) << "nothing walks before InitializeAll";
    initializer.InitializeAll();
    // The second call changes nothing; each service still starts once in the frames that follow.
    initializer.InitializeAll();

    // Both services finish inside their start, yet neither is announced until both have started.
    // The phase is closed after the last announcement.
    EXPECT_EQ(Frame(), (Lines{"start S1", "start S2", "initialized S1", "initialized S2", "phase PreInit1"}));
    // The dependent starts its dependency first and waits for its announcement.
    EXPECT_EQ(Frame(), (Lines{"start Remote"}));
    early.Finish(); // ready before its phase: never started, never announced
    EXPECT_EQ(Frame(), (Lines{}));
    remote.Finish();
    // Once the reply is in, a single frame announces the dependency, starts and announces the
    // dependent, and closes the phase.
    EXPECT_EQ(Frame(),
              (Lines{"initialized Remote", "start Dependent", "initialized Dependent", "phase PreInit2"}));
    EXPECT_EQ(Frame(), (Lines{"phase PreInit3"}));
    EXPECT_EQ(Frame(), (Lines{"phase PreInit4"}));
    EXPECT_EQ(Frame(), (Lines{"start Main", "initialized Main", "phase Init"}));
    EXPECT_EQ(Frame(), (Lines{"phase PostInit"})) << "an empty phase still costs a frame";
    // The end of the walk adds one more phase line before the core message, which is why Done
    // appears twice.
    EXPECT_EQ(Frame(),
              (Lines{"start Last", "initialized Last", "phase Done", "phase Done", "core initialized"}));
    EXPECT_EQ(updater.Count(), 0u) << "the initializer leaves the updater when done";
    EXPECT_TRUE(log.Contains("<color=#ffd500>[Init]</color> StartInitialize"));
    EXPECT_TRUE(log.Contains("<color=#ffd500>[Init]</color> Initialize Next: Dependent"));
    EXPECT_TRUE(log.Contains("<color=#ffd500>[Init]</color> Remote initialized"));
    EXPECT_TRUE(log.Contains("<color=#ffd500>[Init]</color> Initialize next phase: 8"));
    EXPECT_TRUE(initializer.AllInitialized());
    // Each phase reaches the service once, even Done, which is announced twice on the bus. S1
    // belongs to the first phase but hears of all the later ones.
    EXPECT_EQ(s1.phasesSeen,
              (std::vector<InitPriority>{InitPriority::PreInit1, InitPriority::PreInit2,
                                         InitPriority::PreInit3, InitPriority::PreInit4, InitPriority::Init,
                                         InitPriority::PostInit, InitPriority::Done}));

    // Reload: every service de-initialises in registration order and drops its subscriptions.
    transcript.clear();
    bus.Publish(DeInitializeApplicationMessage(sender));
    // Dependent goes before Remote although it was started after it, since registration order
    // decides here and not dependencies. Early is in the list too, although its own start never
    // ran.
    EXPECT_EQ(transcript, (Lines{"deinit S1", "deinit S2", "deinit Dependent", "deinit Remote",
                                 "deinit Early", "deinit Main", "deinit Last"}));
    // The subscription of S1 is gone, so its counter stays at 0.
    bus.Publish(Poke(sender));
    EXPECT_EQ(s1.pokes, 0);
    EXPECT_FALSE(initializer.AllInitialized());
    EXPECT_EQ(Frame(), Lines{}) << "idle until the next login";

    // The same objects walk again, without being rebuilt.
    initializer.InitializeAll();
    EXPECT_EQ(Frame(), (Lines{"start S1", "start S2", "initialized S1", "initialized S2", "phase PreInit1"}));
    EXPECT_EQ(Frame(), (Lines{"start Remote"}));
    // The reload also cleared the finished state of Remote, so the second walk waits for its reply
    // again.
    remote.Finish();
    EXPECT_EQ(Frame(),
              (Lines{"initialized Remote", "start Dependent", "initialized Dependent", "phase PreInit2"}));
    // Early finished ahead of its phase in the first walk and was skipped. That state is gone
    // after the reload, so this time it starts and is announced like the others.
    EXPECT_EQ(Frame(), (Lines{"start Early", "initialized Early", "phase PreInit3"}));
    EXPECT_EQ(Frame(), (Lines{"phase PreInit4"}));
    EXPECT_EQ(Frame(), (Lines{"start Main", "initialized Main", "phase Init"}));
    EXPECT_EQ(Frame(), (Lines{"phase PostInit"}));
    EXPECT_EQ(Frame(),
              (Lines{"start Last", "initialized Last", "phase Done", "phase Done", "core initialized"}));
    bus.Publish(Poke(sender));
    EXPECT_EQ(s1.pokes, 1) << "subscriptions made again in the second walk";
}

// The messages come in the order of the frame-by-frame walk; only the frames between them go.
TEST_F(ApplicationInitializerTest, ReadyPhasesContinueInTheSameFrameWhenAsked) {
    FakeService s1(bus, transcript, "S1", InitPriority::PreInit1, true);
    FakeService dependent(bus, transcript, "Dependent", InitPriority::PreInit2, true);
    FakeService remote(bus, transcript, "Remote", InitPriority::PreInit2, false);
    FakeService early(bus, transcript, "Early", InitPriority::PreInit3, true);
    FakeService main(bus, transcript, "Main", InitPriority::Init, true);
    FakeService last(bus, transcript, "Last", InitPriority::Done, true);
    dependent.DependOn(&remote);
    for (FakeService* s : {&s1, &dependent, &remote, &early, &main, &last}) {
        initializer.RegisterInitializable(s, 0);
    }
    // Set before the walk begins, so it applies from the first phase on.
    initializer.ContinueReadyPhases(true);
    initializer.InitializeAll();

    // PreInit1 closes and PreInit2 opens in the same frame. The walk stops at Remote, which has
    // started but not finished.
    EXPECT_EQ(Frame(), (Lines{"start S1", "initialized S1", "phase PreInit1", "start Remote"}));
    EXPECT_EQ(Frame(), (Lines{})) << "a phase still waits for its server reply";
    remote.Finish();
    // This one frame covers what took six in the frame-by-frame walk, from the announcement of
    // Remote to the core message.
    EXPECT_EQ(Frame(),
              (Lines{"initialized Remote", "start Dependent", "initialized Dependent", "phase PreInit2",
                     "start Early", "initialized Early", "phase PreInit3", "phase PreInit4", "start Main",
                     "initialized Main", "phase Init", "phase PostInit", "start Last", "initialized Last",
                     "phase Done", "phase Done", "core initialized"}));
    EXPECT_EQ(updater.Count(), 0u);
    EXPECT_EQ(s1.phasesSeen,
              (std::vector<InitPriority>{InitPriority::PreInit1, InitPriority::PreInit2,
                                         InitPriority::PreInit3, InitPriority::PreInit4, InitPriority::Init,
                                         InitPriority::PostInit, InitPriority::Done}));
}

TEST_F(ApplicationInitializerTest, AnEmptyWalkEndsInItsFirstFrame) {
    // With nothing registered there is nothing left to wait for, so this holds before any walk has
    // run.
    EXPECT_TRUE(initializer.AllInitialized());
    EXPECT_EQ(initializer.GetToInitializeCount(), 0);
    initializer.InitializeAll();
    // One phase line comes from the walk and one from its end; the remaining phases are not
    // visited.
    EXPECT_EQ(Frame(), (Lines{"phase PreInit1", "phase PreInit2", "core initialized"}));
}

TEST_F(ApplicationInitializerTest, AServiceRegisteredAfterTheWalkStartsANewOne) {
    FakeService first(bus, transcript, "First", InitPriority::PreInit1, true);
    initializer.RegisterInitializable(&first, 0);
    initializer.InitializeAll();
    // Everything is ready in the first frame: the walk ends there, in any phase.
    EXPECT_EQ(Frame(), (Lines{"start First", "initialized First", "phase PreInit1", "phase PreInit2",
                              "core initialized"}));

    FakeService late(bus, transcript, "Late", InitPriority::PreInit2, true);
    // No second InitializeAll is needed: registering alone sets a new walk going.
    initializer.RegisterInitializable(&late, 0);
    // The count includes First, although it is already initialised and is not started again below.
    EXPECT_EQ(initializer.GetToInitializeCount(), 2);
    EXPECT_EQ(Frame(), (Lines{})) << "PreInit1 was the last phase announced: the phase step keeps quiet";
    EXPECT_EQ(Frame(), (Lines{"start Late", "initialized Late", "phase PreInit2", "phase PreInit2",
                              "core initialized"}));
}

} // namespace
} // namespace mirelon::kernel
