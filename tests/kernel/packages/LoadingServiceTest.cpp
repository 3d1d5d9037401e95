/*
 * Runs the loading service frame by frame against fake services and checks order, progress,
 * failure, stopping and the loading screen. The fakes write their calls into a shared journal, and
 * their start-up is a coroutine that advances as the tests step the frame loop. Services have to
 * be registered before RegisterLoading, which announces that registration is complete;
 * InitializeLocation then starts a run that goes through the services not yet initialised. The
 * frame rate shows whether a run is active: it is changed for loading and set back when the run
 * completes, fails or is stopped.
 */
#include "kernel/packages/LoadingService.h"

#include "kernel/packages/SimpleLoadingScreen.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace corvane::services::initializeable;
using corvane::services::core::ServiceManager;
using mirelon::platform::FrameLoop;
using mirelon::platform::LogType;
using mirelon::platform::Routine;
using mirelon::platform::SceneGraph;

using Journal = std::vector<std::string>;

// A service whose start-up takes `steps` frames, reporting progress i/steps after step i.
class FakeService : public IInitializeableService {
public:
    // The journal is held by reference and must outlive the service.
    FakeService(Journal& journal, std::string name, int priority, int steps = 1)
        : _journal(journal), _name(std::move(name)), _priority(priority), _steps(steps) {}

    void OnRegister() override {}
    void OnUnRegister() override {}
    void OnAllRegistered() override {}
    void OnBeforeSceneChanged() override {}
    void OnAfterSceneChanged() override {}
    void OnSceneReady() override {}

    bool IsInitialized() const override { return initialized; }
    float Progress() const override { return _progress; }
    std::string InitializeMessage() const override { return _name + " working"; }
    GameInitializingPriorities Priority() const override {
        return static_cast<GameInitializingPriorities>(_priority);
    }
    // Every call starts a new coroutine from step 1, so a service can be initialised again after a
    // stopped run or after its flag was cleared.
    Routine Initialize() override { return Run(); }
    Routine Deinitialize() override { return Routine(); }
    void OnEverythingInitialized() override { _journal.push_back(_name + ":everything"); }

    // Public so that a test can mark a service as done beforehand or make it pending again.
    bool initialized = false;
    int failAtStep = 0; // 1-based; 0 never

private:
    // With two steps the progress goes to 0.5, waits a frame, then reaches 1.0; with one step it
    // finishes without waiting. The flag is set only after the loop, so a service that throws or
    // is stopped halfway stays pending.
    Routine Run() {
        _journal.push_back(_name + ":init");
        for (int i = 1; i <= _steps; ++i) {
            // Thrown after the ":init" entry but before the progress moves, so a service failing
            // at its first step appears in the journal and adds nothing to the bar.
            if (i == failAtStep) {
                throw std::runtime_error(_name + " broke");
            }
            _progress = static_cast<float>(i) / static_cast<float>(_steps);
            // No wait after the last step, so the service is initialised in the same frame in
            // which it reports 1.0.
            if (i < _steps) {
                co_await mirelon::platform::NextFrame();
            }
        }
        initialized = true;
    }

    Journal& _journal;
    std::string _name;
    int _priority;
    int _steps;
    float _progress = 0.0f;
};

// Distinct types: the registry keeps one service per type.
template <int N> class Service final : public FakeService {
public:
    using FakeService::FakeService;
};

// Appends each value instead of keeping the latest, so a test can compare the whole course of the
// bar.
class RecordingScreen final : public ILoadingScreen {
public:
    void SetMessage(const std::string& message) override { messages.push_back(message); }
    void SetProgress(float p) override { progress.push_back(p); }
    std::string LoadingScreenTip() const override { return tip; }
    void SetLoadingScreenTip(const std::string& t) override { tip = t; }
    void Show() override { shown = true; }
    void Hide() override { shown = false; }

    std::vector<float> progress;
    std::vector<std::string> messages;
    std::string tip = "old tip";
    bool shown = true;
};

class LoadingServiceTest : public testing::Test {
protected:
    // The default screen is set before the service is registered because registration takes it
    // over and hides it. The component itself belongs to the scene object; the registry is given a
    // reference to it.
    LoadingService& RegisterLoading(ILoadingScreen* screen = nullptr) {
        auto& root = graph.CreateObject("Loading");
        auto& loading = root.AddComponent<LoadingService>(registry, loop);
        loading.SetDefaultLoadingScreen(screen);
        registry.Register<LoadingService>(loading);
        registry.OnRegisteredAll();
        return loading;
    }
    void RunFrames(int n) {
        for (int i = 0; i < n; ++i) {
            loop.Step(0.02f);
        }
    }

    // Members are destroyed in reverse order, so the registry goes before the graph and loop it
    // works with, and the journal that the fakes write to goes last.
    Journal journal;
    FrameLoop loop;
    SceneGraph graph{loop};
    ServiceManager registry{&graph};
};

TEST_F(LoadingServiceTest, RunsByStablePriorityAndSkipsInitialisedServices) {
    registry.Register<Service<1>>(journal, "video", 0);
    registry.Register<Service<2>>(journal, "attribution", -2030);
    auto& language = registry.Register<Service<3>>(journal, "language", INT_MIN);
    registry.Register<Service<4>>(journal, "analytics", -2030);
    registry.Register<Service<5>>(journal, "payment", -1);
    // Already initialised, so it gets no ":init" entry and no finished event, but it is still told
    // when everything is done, and first of all because of its INT_MIN priority.
    language.initialized = true;
    auto& loading = RegisterLoading();
    std::vector<std::string> finished;
    auto sub = loading.EventServiceInitialized().Subscribe(
        [&](IInitializeableService& s) { finished.push_back(s.InitializeMessage()); });
    int completed = 0;
    auto done = loading.EventEverythingInitialized().Subscribe([&] { ++completed; });

    loading.InitializeLocation(false);
    RunFrames(1);
    EXPECT_EQ(loop.TargetFrameRate(), LoadingService::LoadingFrameRate);
    RunFrames(20);

    // Lower values run first, and the two services at -2030 keep the order in which they were
    // registered.
    EXPECT_EQ(journal, (Journal{"attribution:init", "analytics:init", "payment:init", "video:init",
                                "language:everything", "attribution:everything", "analytics:everything",
                                "payment:everything", "video:everything"}));
    // Four of the five services were pending.
    EXPECT_EQ(finished.size(), 4u);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(loading.EveryThingInitialized());
    // 30 is the rate that applies when SetFpsTarget was not called.
    EXPECT_EQ(loop.TargetFrameRate(), 30);
}

TEST_F(LoadingServiceTest, WithNothingPendingTheRunCompletesOnItsSecondFrame) {
    RecordingScreen screen;
    auto& loading = RegisterLoading(&screen);
    loading.SetFpsTarget(45);
    int completed = 0;
    auto done = loading.EventEverythingInitialized().Subscribe([&] { ++completed; });

    loading.InitializeLocation(false);
    // Even with nothing to do the run does not complete inside InitializeLocation, so a caller may
    // still subscribe after it returns.
    EXPECT_EQ(completed, 0);
    RunFrames(1);

    EXPECT_EQ(completed, 1);
    EXPECT_EQ(screen.progress, std::vector<float>{0.0f});
    EXPECT_EQ(loop.TargetFrameRate(), 45);
}

TEST_F(LoadingServiceTest, SplitRunFillsTheFirstHalfAndTheNextRunTheSecond) {
    RecordingScreen screen;
    auto& a = registry.Register<Service<1>>(journal, "a", 0, 2);
    registry.Register<Service<2>>(journal, "b", 1, 1);
    auto& loading = RegisterLoading(&screen);

    // A split run fills the bar only up to 0.5, shared here by two services. After the first step
    // of "a" it is at (0 + 0.5) / 2 * 0.5 = 0.125, after "a" at 0.25 and after "b" at 0.5.
    loading.InitializeLocation(true);
    RunFrames(10);
    EXPECT_EQ(screen.progress, (std::vector<float>{0.0f, 0.125f, 0.25f, 0.5f}));
    EXPECT_EQ(screen.messages.back(), "b working");

    // The second run finds b initialised and only a pending.
    a.initialized = false;
    screen.progress.clear();
    loading.InitializeLocation(false);
    RunFrames(10);
    // The second run starts at 0.5 and has one pending service for the other half: its first step
    // gives 0.5 + 0.5 * 0.5 = 0.75.
    EXPECT_EQ(screen.progress, (std::vector<float>{0.5f, 0.75f, 1.0f}));
}

TEST_F(LoadingServiceTest, FailureEndsTheRunAndRestoresTheFrameRate) {
    RecordingScreen screen;
    registry.Register<Service<1>>(journal, "first", 1, 1);
    registry.Register<Service<2>>(journal, "second", 2, 2);
    auto& third = registry.Register<Service<3>>(journal, "third", 3, 2);
    registry.Register<Service<4>>(journal, "fourth", 4, 1);
    third.failAtStep = 1;
    auto& loading = RegisterLoading(&screen);
    int failed = 0;
    int completed = 0;
    auto f = loading.EventInitializationFailed().Subscribe([&] { ++failed; });
    auto d = loading.EventEverythingInitialized().Subscribe([&] { ++completed; });
    mirelon::testing::LogCapture log;

    loading.InitializeLocation(false);
    RunFrames(20);

    EXPECT_EQ(failed, 1);
    EXPECT_EQ(completed, 0);
    EXPECT_FALSE(loading.EveryThingInitialized());
    // The service after the failing one is never started, and no service gets its ":everything"
    // call.
    EXPECT_EQ(journal, (Journal{"first:init", "second:init", "third:init"}));
    // The bar stays where the second service's last step left it: (1 + 1) / 4.
    EXPECT_EQ(screen.progress.back(), 0.5f);
    EXPECT_EQ(loop.TargetFrameRate(), 30);
    EXPECT_EQ(log.Count(LogType::Error), 1u);
    EXPECT_TRUE(log.Contains("[LoadingService]</i></color> - \"Service<3>: \"third broke\"\""));
    // The loading object is still in the scene after the failure.
    EXPECT_EQ(loading.Owner().Graph().FindRootObject("Loading"), &loading.Owner());
}

TEST_F(LoadingServiceTest, CompletionHandlersFireForOneRunOnly) {
    auto& loading = RegisterLoading();
    int before = 0;
    int after = 0;
    auto b = loading.EventEverythingInitialized().Subscribe([&] { ++before; });
    loading.InitializeLocation(false);
    RunFrames(2);
    // The first subscription is still held during the second run, yet its handler is not called
    // again: completing a run ends it for the handlers of that run. Whoever wants to hear of the
    // next run has to subscribe again.
    auto a = loading.EventEverythingInitialized().Subscribe([&] { ++after; });
    loading.InitializeLocation(false);
    RunFrames(2);

    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 1);
}

TEST_F(LoadingServiceTest, StopLoadingEndsARunningRun) {
    registry.Register<Service<1>>(journal, "slow", 0, 5);
    auto& loading = RegisterLoading();
    loading.InitializeLocation(false);
    // Two frames are too few for five steps, so the service is stopped in the middle of its
    // start-up.
    RunFrames(2);
    EXPECT_EQ(loop.TargetFrameRate(), LoadingService::LoadingFrameRate);
    loading.StopLoading();
    RunFrames(10);
    EXPECT_FALSE(loading.EveryThingInitialized());
    EXPECT_EQ(journal, Journal{"slow:init"});
    EXPECT_EQ(loop.TargetFrameRate(), 30);
    // A stopped run does not block the next one: the service is still pending, starts over, and
    // ten frames are enough for it.
    loading.InitializeLocation(false);
    RunFrames(10);
    EXPECT_TRUE(loading.EveryThingInitialized());
}

TEST_F(LoadingServiceTest, RegistrationTakesTheDefaultScreenAndHidesIt) {
    auto& screenObject = graph.CreateObject("Screen");
    auto& screen = screenObject.AddComponent<SimpleLoadingScreen>();
    screen.SetLoadingScreenTip("tip");
    auto& loading = RegisterLoading(&screen);

    EXPECT_EQ(loading.CurrentLoadingScreen(), &screen);
    EXPECT_FALSE(screenObject.ActiveSelf());
    // Hiding the screen at registration also clears its tip, so "tip" does not survive.
    EXPECT_EQ(screen.LoadingScreenTip(), "");

    loading.ShowLoadingScreen();
    EXPECT_TRUE(screenObject.ActiveSelf());
    screen.SetMessage("x");
    loading.HideLoadingScreen();
    // Hiding clears the message as well, so the next showing does not begin with an old text.
    EXPECT_EQ(screen.TxtMessage(), "");
    EXPECT_FALSE(screenObject.ActiveSelf());
}

} // namespace
