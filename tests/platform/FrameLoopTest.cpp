/*
 * Drives the frame loop one Step at a time and checks what runs in a frame, in which order and
 * with which time values. Callbacks append to a list or bump a counter, which is compared after
 * the step. Two times run side by side: real time adds up the frame times, while game time is
 * scaled and decides how many fixed steps a frame runs. Errors and exceptions are observed through
 * a log capture, since the loop reports them and carries on.
 */
#include "platform/loop/FrameLoop.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

using mirelon::platform::FrameLoop;
using mirelon::platform::FrameStage;
using mirelon::platform::LogType;
using mirelon::platform::Subscription;
using mirelon::testing::LogCapture;

TEST(FrameLoop, FrameRunsCallbacksThenRoutinesThenEndOfFrameThenCleanup) {
    FrameLoop loop;
    std::vector<std::string> order;
    // The stages are registered in the reverse of their running order, so the result can only come
    // from the stages themselves and not from the order of registration.
    auto cleanup = loop.OnStage(FrameStage::Cleanup, [&] { order.push_back("cleanup"); });
    auto routines = loop.OnStage(FrameStage::Routines, [&] { order.push_back("routines"); });
    auto first = loop.OnUpdate([&](float) {
        order.push_back("a");
        // Registered before the second callback has run, still after it.
        loop.AtEndOfFrame([&] { order.push_back("hook"); });
    });
    auto second = loop.OnUpdate([&](float) { order.push_back("b"); });

    loop.Step(0.1f);

    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "routines", "hook", "cleanup"}));
}

TEST(FrameLoop, HookAddedDuringEndOfFrameRunsAtEndOfNextFrame) {
    FrameLoop loop;
    std::vector<std::string> order;
    auto update =
        loop.OnUpdate([&](float) { order.push_back("update" + std::to_string(loop.FrameCount())); });
    loop.AtEndOfFrame([&] {
        order.push_back("hook1");
        // A hook runs once: hook1 is absent from the second frame, and hook2, added while the
        // hooks were running, waits for that frame.
        loop.AtEndOfFrame([&] { order.push_back("hook2"); });
    });

    loop.Step(0.1f);
    loop.Step(0.1f);

    EXPECT_EQ(order, (std::vector<std::string>{"update1", "hook1", "update2", "hook2"}));
}

TEST(FrameLoop, GameTimeFollowsScaleWhileRealTimeFollowsFrameTime) {
    FrameLoop loop;
    loop.Step(0.5f);
    loop.SetTimeScale(0.0f);
    loop.Step(0.5f);
    EXPECT_FLOAT_EQ(loop.DeltaTime(), 0.0f);
    loop.SetTimeScale(2.0f);
    // Real time is 0.5 + 0.5 + 0.25 = 1.25, and game time is 0.5 x 1 + 0.5 x 0 + 0.25 x 2 = 1.0.
    // These values are exact in binary, so no rounding error builds up.
    loop.Step(0.25f);

    EXPECT_DOUBLE_EQ(loop.RealTimeSinceStartup(), 1.25);
    EXPECT_DOUBLE_EQ(loop.GameTime(), 1.0);
    EXPECT_FLOAT_EQ(loop.DeltaTime(), 0.5f);
    EXPECT_FLOAT_EQ(loop.UnscaledDeltaTime(), 0.25f);
    EXPECT_EQ(loop.FrameCount(), 3u);
}

TEST(FrameLoop, InvalidFrameTimeAndScaleAreRejectedWithAnError) {
    LogCapture log;
    FrameLoop loop;
    loop.SetTimeScale(-1.0f);
    loop.Step(-0.5f);
    EXPECT_FLOAT_EQ(loop.TimeScale(), 1.0f);
    EXPECT_DOUBLE_EQ(loop.RealTimeSinceStartup(), 0.0);
    // A rejected frame time still counts as a frame, but adds no time.
    EXPECT_EQ(loop.FrameCount(), 1u);
    EXPECT_EQ(log.Count(LogType::Error), 2u);
}

TEST(FrameLoop, ThrowingCallbackAndHookAreLoggedAndTheFrameGoesOn) {
    LogCapture log;
    FrameLoop loop;
    std::vector<std::string> order;
    auto bad = loop.OnUpdate([](float) { throw std::runtime_error("update broke"); });
    auto good = loop.OnUpdate([&](float) { order.push_back("good"); });
    // Throwing an int shows that the loop also catches what does not derive from std::exception.
    loop.AtEndOfFrame([] { throw 42; });
    loop.AtEndOfFrame([&] { order.push_back("hook"); });

    EXPECT_NO_THROW(loop.Step(0.1f));

    EXPECT_EQ(order, (std::vector<std::string>{"good", "hook"}));
    EXPECT_EQ(log.Count(LogType::Exception), 2u);
    EXPECT_TRUE(log.Contains("update broke"));
}

TEST(FrameLoop, DisposedCallbackStopsAndRemovalDuringFrameSkipsIt) {
    FrameLoop loop;
    int aCalls = 0;
    int bCalls = 0;
    // Declared before the callback that captures it, and filled in afterwards. The first callback
    // disposes it in the first frame, so it never gets a turn.
    Subscription b;
    auto a = loop.OnUpdate([&](float) {
        ++aCalls;
        b.Dispose();
    });
    b = loop.OnUpdate([&](float) { ++bCalls; });
    loop.Step(0.1f);
    a.Dispose();
    loop.Step(0.1f);
    EXPECT_EQ(aCalls, 1);
    EXPECT_EQ(bCalls, 0);
}

TEST(FrameLoop, CallbacksKeepTheirOrderWhileMostAreDisposed) {
    FrameLoop loop;
    std::vector<int> seen;
    std::vector<Subscription> callbacks;
    for (int i = 0; i < 10; ++i) {
        callbacks.push_back(loop.OnUpdate([&seen, i](float) { seen.push_back(i); }));
    }
    // Six of the ten go, which leaves 1, 4, 7 and 9, and a callback added afterwards still comes
    // last.
    for (int i : {0, 2, 3, 5, 6, 8}) {
        callbacks[static_cast<std::size_t>(i)].Dispose();
    }
    auto late = loop.OnUpdate([&seen](float) { seen.push_back(10); });
    loop.Step(0.1f);
    EXPECT_EQ(seen, (std::vector<int>{1, 4, 7, 9, 10}));
}

TEST(FrameLoop, SubscriptionOutlivingTheLoopIsHarmless) {
    Subscription sub;
    {
        FrameLoop loop;
        sub = loop.OnUpdate([](float) {});
    }
    sub.Dispose();
    EXPECT_FALSE(sub.Active());
}

TEST(FrameLoop, FixedStepsFollowGameTimeBeforeTheFrameCallbacks) {
    FrameLoop loop;
    std::vector<std::string> order;
    // Registered before the input stage, yet the input stage must run first.
    auto fixed = loop.OnStage(FrameStage::FixedUpdate, [&] { order.push_back("fixed"); });
    auto input = loop.OnStage(FrameStage::Input, [&] { order.push_back("input"); });
    auto update = loop.OnUpdate([&](float) { order.push_back("update"); });
    struct Case {
        float dt;
        int steps; // fixed steps the frame runs (0.02 s each)
    };
    const Case cases[] = {
        {0.01f, 0},
        {0.01f, 1}, // two short frames make one step
        {0.05f, 2}, // 0.07 s: steps up to 0.06
        {0.01f, 1}, // 0.08 s
    };
    // Game time and steps carry over from case to case. The totals 0.01, 0.02, 0.07 and 0.08 s
    // hold 0, 1, 3 and 4 whole steps, so the frames run 0, 1, 2 and 1.
    for (const Case& c : cases) {
        order.clear();
        loop.Step(c.dt);
        std::vector<std::string> expected{"input"};
        expected.insert(expected.end(), static_cast<std::size_t>(c.steps), "fixed");
        expected.push_back("update");
        EXPECT_EQ(order, expected) << loop.GameTime();
    }
    EXPECT_NEAR(loop.FixedTime(), 0.08, 1e-6);
    EXPECT_EQ(loop.FixedStepCount(), 4u);

    loop.SetTimeScale(0.0f); // paused: no physics
    order.clear();
    loop.Step(0.1f);
    EXPECT_EQ(order, (std::vector<std::string>{"input", "update"}));
    loop.SetTimeScale(1.0f);

    // A hitch catches up by a third of a second at most.
    const auto before = loop.FixedStepCount();
    loop.Step(5.0f);
    // A third of a second holds 16 whole steps of 0.02 s; the full 5 seconds would have needed
    // 250.
    EXPECT_EQ(loop.FixedStepCount() - before, 16u);

    // Capturing starts only here, so the count covers just the refused step length, which leaves
    // the old one in place.
    LogCapture log;
    loop.SetFixedDeltaTime(0.0f);
    EXPECT_FLOAT_EQ(loop.FixedDeltaTime(), 0.02f);
    EXPECT_EQ(log.Count(LogType::Error), 1u);
}
