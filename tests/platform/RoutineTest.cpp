/*
 * Drives coroutine routines through a RoutineHost by stepping a FrameLoop by hand, so time passes
 * just as far as a test asks. Routines push strings into a trace, and comparing that trace with an
 * expected list proves both what ran and in which order. The first step of a routine runs inside
 * Start and later ones run inside loop.Step, so pauses, stops and flag changes take effect
 * according to which of those calls they sit between. Two tests step a Routine by hand instead, to
 * check what a single step reports.
 */
#include "platform/loop/FrameLoop.h"
#include "platform/loop/RoutineHost.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform = mirelon::platform;
using mirelon::testing::LogCapture;
using platform::FrameLoop;
using platform::LogType;
using platform::Routine;
using platform::RoutineHandle;
using platform::RoutineHost;

namespace {

// The host is built from the loop, so loop has to be declared before it.
struct RoutineFixture : ::testing::Test {
    FrameLoop loop;
    RoutineHost host{loop};
    std::vector<std::string> trace;

    // The default of 0.5 s is exact in binary, so waits of whole seconds end on a predictable
    // frame: 1 s is two frames, 2 s is four.
    void Frames(int n, float dt = 0.5f) {
        for (int i = 0; i < n; ++i) {
            loop.Step(dt);
        }
    }
};

// A lambda, so the file also builds under Clang's -fsanitize=function with coverage on.
const auto Mark = [](std::vector<std::string>& trace, platform::RoutineWait wait,
                     std::string name) -> Routine {
    // This runs inside Start, before the first suspension. The wait and the name are taken by
    // value, so they live in the coroutine frame across the suspension, while trace stays a
    // reference to the caller's vector.
    trace.push_back(name + ":start");
    co_await wait;
    trace.push_back(name + ":done");
};

} // namespace

// The trace is checked before any frame has run, which proves that Start itself executes the
// routine up to its first co_await.
TEST_F(RoutineFixture, FirstStepRunsInsideStartAndNextFrameWaitsOneFrame) {
    auto handle = host.Start(Mark(trace, platform::NextFrame(), "r"));
    EXPECT_EQ(trace, (std::vector<std::string>{"r:start"}));
    EXPECT_TRUE(handle.Running());
    Frames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"r:start", "r:done"}));
    EXPECT_FALSE(handle.Running());
}

TEST_F(RoutineFixture, NextFrameIssuedDuringAFrameResumesOnTheFollowingFrame) {
    RoutineHandle handle;
    // The count already reads 1 inside the first Step, so the routine starts in the middle of
    // frame 1. Its wait must not be satisfied by the rest of that same frame; it ends in frame 2.
    auto starter = loop.OnUpdate([&](float) {
        if (loop.FrameCount() == 1) {
            handle = host.Start(Mark(trace, platform::NextFrame(), "r"));
        }
    });
    Frames(1);
    EXPECT_TRUE(handle.Running());
    Frames(1);
    EXPECT_FALSE(handle.Running());
}

// Scaled time adds up as 0.5 + 0.5, then ten frames of zero, then 0.5 + 0.5. The wait must keep
// the first second through the pause and end on the second frame after it, not on the first.
TEST_F(RoutineFixture, GameTimeWaitIsFrozenWhilePausedAndCompletesAfterTheRemainder) {
    auto handle = host.Start(Mark(trace, platform::WaitSeconds(2.0f), "r"));
    Frames(2); // 1 s of 2 elapsed
    loop.SetTimeScale(0.0f);
    Frames(10);
    EXPECT_TRUE(handle.Running());
    loop.SetTimeScale(1.0f);
    Frames(1);
    EXPECT_TRUE(handle.Running());
    Frames(1);
    EXPECT_FALSE(handle.Running());
}

// The scale is zero from the start, so a wait that counted scaled time would never end here. Two
// unscaled frames of 0.5 s make up the full second.
TEST_F(RoutineFixture, RealTimeWaitRunsOnWhilePaused) {
    loop.SetTimeScale(0.0f);
    auto handle = host.Start(Mark(trace, platform::WaitRealSeconds(1.0f), "r"));
    Frames(1);
    EXPECT_TRUE(handle.Running());
    Frames(1);
    EXPECT_FALSE(handle.Running());
}

// 0.1f has no exact binary form, so ten of them need not add up to exactly 1.0. The wait must
// still be open after nine frames and closed after ten, without slipping to an eleventh.
TEST_F(RoutineFixture, SecondsWaitTolerantOfSummedFloatFrames) {
    auto handle = host.Start(Mark(trace, platform::WaitSeconds(1.0f), "r"));
    Frames(9, 0.1f);
    EXPECT_TRUE(handle.Running());
    Frames(1, 0.1f);
    EXPECT_FALSE(handle.Running());
}

// NaN compares false with any number, so a plain elapsed-time comparison against it would never
// succeed. Both bad durations instead turn into a wait of one frame, with one error logged for
// each.
TEST_F(RoutineFixture, InvalidSecondsWaitIsReportedAndLastsOneFrame) {
    LogCapture log;
    auto nan = host.Start(Mark(trace, platform::WaitSeconds(std::numeric_limits<float>::quiet_NaN()), "nan"));
    auto negative = host.Start(Mark(trace, platform::WaitRealSeconds(-2.0f), "negative"));
    Frames(1);
    EXPECT_FALSE(nan.Running());
    EXPECT_FALSE(negative.Running());
    EXPECT_EQ(log.Count(LogType::Error), 2u);
}

// Issuing the wait does not evaluate the condition, hence zero polls after Start. Three frames
// give three polls, the fourth poll sees ready and ends the routine, and the last two frames show
// that the condition is then dropped.
TEST_F(RoutineFixture, WaitUntilPollsOncePerFrameFromTheNextFrame) {
    int polls = 0;
    bool ready = false;
    auto handle = host.Start(Mark(trace, platform::WaitUntil([&] {
                                      ++polls;
                                      return ready;
                                  }),
                                  "r"));
    EXPECT_EQ(polls, 0);
    Frames(3);
    EXPECT_EQ(polls, 3);
    ready = true;
    Frames(1);
    EXPECT_EQ(polls, 4);
    EXPECT_FALSE(handle.Running());
    Frames(2);
    EXPECT_EQ(polls, 4);
}

// An end-of-frame wait issued in the routine stage still completes in that frame. One issued while
// the end-of-frame stage is running goes to the next frame, otherwise a routine looping on it
// would never let the frame finish.
TEST_F(RoutineFixture, EndOfFrameWaitResumesAfterEveryPerFrameCallback) {
    auto late = loop.OnUpdate([&](float) { trace.push_back("update"); });
    auto routine = [](std::vector<std::string>& t) -> Routine {
        co_await platform::NextFrame();
        t.push_back("routine");
        co_await platform::EndOfFrame();
        t.push_back("end of frame");
        co_await platform::EndOfFrame();
        t.push_back("end of next frame");
    };
    host.Start(routine(trace));
    Frames(2);
    EXPECT_EQ(trace,
              (std::vector<std::string>{"update", "routine", "end of frame", "update", "end of next frame"}));
}

// The worker's second is over in frame 2 and the waiter goes on in that same frame. The 0 in its
// entry shows that the target already counts as ended when the waiter resumes.
TEST_F(RoutineFixture, AwaitingAnotherRoutineResumesWhenItEnds) {
    auto worker = host.Start(Mark(trace, platform::WaitSeconds(1.0f), "worker"));
    auto waiter = [](std::vector<std::string>& t, RoutineHandle other) -> Routine {
        co_await other;
        t.push_back("waiter:" + std::to_string(other.Running()));
    };
    auto handle = host.Start(waiter(trace, worker));
    Frames(1);
    EXPECT_TRUE(handle.Running());
    Frames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"worker:start", "worker:done", "waiter:0"}));
    EXPECT_FALSE(handle.Running());
}

TEST_F(RoutineFixture, WaiterStartedBeforeItsTargetStillResumesInTheSameFrame) {
    RoutineHandle target;
    // The handle is taken by reference because target is still empty when the waiter starts. It is
    // read after the first frame wait, once target has been assigned; a copy would stay empty and
    // the await would not suspend.
    auto waiter = [](std::vector<std::string>& t, RoutineHandle& other) -> Routine {
        co_await platform::NextFrame();
        co_await other; // started after this routine, so later in the host's list
        t.push_back("waiter");
    };
    host.Start(waiter(trace, target));
    target = host.Start(Mark(trace, platform::WaitSeconds(1.0f), "target"));
    // In frame 1 the waiter begins to wait with the target at 0.5 s of 1 s. In frame 2 the target
    // ends after the waiter's place in the list has passed, yet the waiter must not lose a frame.
    Frames(2);
    EXPECT_EQ(trace, (std::vector<std::string>{"target:start", "target:done", "waiter"}));
}

// A default-constructed handle refers to no routine, so there is nothing to wait for. The entry is
// there before any frame has run, which shows that the await does not suspend.
TEST_F(RoutineFixture, AwaitingAnEndedOrEmptyRoutineGoesStraightOn) {
    auto waiter = [](std::vector<std::string>& t, RoutineHandle other) -> Routine {
        co_await other;
        t.push_back("went on");
    };
    host.Start(waiter(trace, RoutineHandle{}));
    EXPECT_EQ(trace, (std::vector<std::string>{"went on"}));
}

TEST_F(RoutineFixture, StopAllEndsEveryRoutineAndTheirWaitsNeverFire) {
    auto a = host.Start(Mark(trace, platform::NextFrame(), "a"));
    auto b = host.Start(Mark(trace, platform::EndOfFrame(), "b"));
    auto c = host.Start(Mark(trace, platform::WaitSeconds(1.0f), "c"));
    EXPECT_EQ(host.RunningCount(), 3u);
    host.StopAll();
    // Four frames reach past the longest of the three waits, which would have ended in frame 2, so
    // a wait that survived the stop would show up as a ":done" entry.
    Frames(4);
    EXPECT_FALSE(a.Running() || b.Running() || c.Running());
    EXPECT_EQ(host.RunningCount(), 0u);
    EXPECT_EQ(trace, (std::vector<std::string>{"a:start", "b:start", "c:start"}));
}

// Stopping counts as ending for whoever waits on the routine: the waiter is released in the next
// frame instead of hanging on a 5 s wait that no longer runs. It follows b because it was started
// after b.
TEST_F(RoutineFixture, StopOneLeavesTheOthersAndStoppedTargetReleasesItsWaiter) {
    auto a = host.Start(Mark(trace, platform::WaitSeconds(5.0f), "a"));
    auto b = host.Start(Mark(trace, platform::NextFrame(), "b"));
    auto waiter = [](std::vector<std::string>& t, RoutineHandle other) -> Routine {
        co_await other;
        t.push_back("waiter");
    };
    host.Start(waiter(trace, a));
    a.Stop();
    Frames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"a:start", "b:start", "b:done", "waiter"}));
}

// Ended routines leave the host's list in batches; the survivors keep their start order, handles
// of swept routines stay harmless and end-of-frame waits issued before a sweep still resume.
TEST_F(RoutineFixture, MassStopKeepsTheRunOrderAndEndOfFrameWaitsAcrossTheSweep) {
    auto ticker = [](std::vector<std::string>& t, std::string name) -> Routine {
        for (;;) {
            co_await platform::NextFrame();
            t.push_back(name);
        }
    };
    std::vector<RoutineHandle> tickers;
    for (int i = 0; i < 8; ++i) {
        tickers.push_back(host.Start(ticker(trace, "t" + std::to_string(i))));
    }
    // With these two the host runs ten routines. Stopping five tickers leaves t2, t4, t7, e0 and
    // e1, and starting t8 makes six.
    host.Start(Mark(trace, platform::EndOfFrame(), "e0"));
    host.Start(Mark(trace, platform::EndOfFrame(), "e1"));
    // Drops the two ":start" entries. The tickers have written nothing yet, as they wait before
    // their first push.
    trace.clear();

    for (int i : {0, 1, 3, 5, 6}) {
        tickers[static_cast<std::size_t>(i)].Stop();
    }
    EXPECT_EQ(host.RunningCount(), 5u);
    tickers[0].Stop(); // already swept
    EXPECT_EQ(host.RunningCount(), 5u);
    tickers.push_back(host.Start(ticker(trace, "t8")));

    Frames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"t2", "t4", "t7", "t8", "e0:done", "e1:done"}));
    // e0 and e1 ended in this frame, which leaves t2, t4, t7 and t8.
    EXPECT_EQ(host.RunningCount(), 4u);

    trace.clear();
    // The vector keeps its stopped handles, so index still equals ticker number: 4 is t4, and 8 is
    // t8, pushed after the first stops.
    tickers[4].Stop();
    tickers[8].Stop();
    Frames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"t2", "t7"}));
    EXPECT_EQ(host.RunningCount(), 2u);
}

TEST_F(RoutineFixture, RoutineStoppingAllFromItsOwnStepEndsAtItsWait) {
    auto self = [](RoutineHost& h, std::vector<std::string>& t) -> Routine {
        co_await platform::NextFrame();
        // A running coroutine cannot be cut off in the middle of a step, so the code after this
        // call still executes up to the next co_await, where the routine ends. The other routine
        // comes later in the run order and is stopped before its turn, so it never writes
        // "other:done".
        h.StopAll();
        t.push_back("after stop");
        co_await platform::NextFrame();
        t.push_back("never");
    };
    auto handle = host.Start(self(host, trace));
    auto other = host.Start(Mark(trace, platform::NextFrame(), "other"));
    Frames(3);
    EXPECT_FALSE(handle.Running());
    EXPECT_EQ(trace, (std::vector<std::string>{"other:start", "after stop"}));
}

// The exception must not leave loop.Step, since that would take down the frame and the routines
// after it. It ends up in the handle as Failed with its text, and in the log as one exception
// entry, while the good routine finishes its second normally.
TEST_F(RoutineFixture, ThrowingStepEndsOnlyThatRoutineAndIsLogged) {
    LogCapture log;
    auto failing = [](std::vector<std::string>& t) -> Routine {
        co_await platform::NextFrame();
        t.push_back("failing");
        throw std::runtime_error("step broke");
    };
    auto bad = host.Start(failing(trace));
    auto good = host.Start(Mark(trace, platform::WaitSeconds(1.0f), "good"));
    EXPECT_NO_THROW(Frames(2));
    EXPECT_FALSE(bad.Running());
    EXPECT_TRUE(bad.Failed());
    EXPECT_EQ(bad.Error(), "step broke");
    EXPECT_TRUE(log.Contains("step broke"));
    EXPECT_EQ(log.Count(LogType::Exception), 1u);
    EXPECT_EQ(trace, (std::vector<std::string>{"good:start", "failing", "good:done"}));
}

TEST_F(RoutineFixture, ThrowingFirstStepFailsInsideStart) {
    LogCapture log;
    auto failing = []() -> Routine {
        throw std::runtime_error("at once");
        // Never reached, but its presence makes the lambda a coroutine. Without it the lambda
        // would be an ordinary function, and the exception would leave failing() before Start was
        // entered.
        co_return;
    };
    RoutineHandle handle;
    EXPECT_NO_THROW(handle = host.Start(failing()));
    EXPECT_TRUE(handle.Failed());
    EXPECT_TRUE(log.Contains("at once"));
}

TEST(RoutineHostLifetime, DestroyingTheHostStopsItsRoutinesAndHandlesStaySafe) {
    FrameLoop loop;
    bool ran = false;
    RoutineHandle handle;
    {
        // The inner scope ends the host before the loop and before the handle. Afterwards the
        // handle must report not running, accept a Stop, and the next frame must not run the
        // callback.
        RoutineHost host(loop);
        handle = host.WaitTillNextFrame([&] { ran = true; });
        EXPECT_TRUE(handle.Running());
    }
    EXPECT_FALSE(handle.Running());
    handle.Stop();
    loop.Step(0.1f);
    EXPECT_FALSE(ran);
}

// The first callback lands between the first and the second update. In frame 2 the condition is
// true and 0.5 + 0.5 s have passed, so "until" and "seconds" both fire there, in the order they
// were started. The two remaining frames add nothing but updates, which shows that no callback
// repeats.
TEST_F(RoutineFixture, CallbackConveniencesRunTheirCallbackOnce) {
    bool ready = false;
    auto endOfFrame = host.WaitTillNextFrame([&] { trace.push_back("end of frame"); });
    auto until = host.WaitUntil([&] { trace.push_back("until"); }, [&] { return ready; });
    auto seconds = host.WaitForSeconds([&] { trace.push_back("seconds"); }, 1.0f);
    auto update = loop.OnUpdate([&](float) { trace.push_back("update"); });
    Frames(1);
    ready = true;
    Frames(3);
    EXPECT_EQ(trace, (std::vector<std::string>{"update", "end of frame", "update", "until", "seconds",
                                               "update", "update"}));
}

// The loading service drives a service's routine from its own: one step at a time, with the
// step's exception captured and the step's wait honoured by the outer routine.
TEST_F(RoutineFixture, NestedRoutineSteppedByHandHonoursEachWaitAndCapturesTheFailure) {
    auto inner = [](std::vector<std::string>& t) -> Routine {
        t.push_back("inner 1");
        co_await platform::WaitSeconds(1.0f);
        t.push_back("inner 2");
        co_await platform::NextFrame();
        throw std::runtime_error("init failed");
    };
    std::vector<platform::RoutineStep> steps;
    // The nested routine is taken by value, so it lives in the outer coroutine's frame and stays
    // alive across the outer's suspensions.
    auto outer = [](std::vector<std::string>& t, Routine nested,
                    std::vector<platform::RoutineStep>& out) -> Routine {
        while (true) {
            // A step does not throw when the nested body does; the failure comes back in the
            // result. That leaves the outer routine free to end normally, so its own handle is not
            // marked as failed.
            platform::RoutineStep step = nested.Step();
            out.push_back(step);
            if (step.failed) {
                t.push_back("outer saw: " + step.error);
                co_return;
            }
            co_await nested.CurrentWait();
            if (step.finished) {
                co_return;
            }
        }
    };
    LogCapture log;
    auto handle = host.Start(outer(trace, inner(trace), steps));
    EXPECT_EQ(trace, (std::vector<std::string>{"inner 1"}));
    Frames(1); // 0.5 s of the inner 1 s wait
    EXPECT_EQ(trace.size(), 1u);
    Frames(1);
    EXPECT_EQ(trace.back(), "inner 2");
    // The third step throws, giving three recorded steps: one stopped at the 1 s wait, one at the
    // frame wait, and the failed one.
    Frames(1);
    EXPECT_EQ(trace.back(), "outer saw: init failed");
    EXPECT_FALSE(handle.Running());
    EXPECT_FALSE(handle.Failed());
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_TRUE(steps[2].failed);
    EXPECT_EQ(log.Count(LogType::Exception), 0u); // the stepping routine decides how to report it
}

TEST(RoutineStepping, FinishedRoutineKeepsItsLastWait) {
    // The closure is a temporary that is gone after this line. That is harmless because it
    // captures nothing the suspended body could reach for.
    auto routine = []() -> Routine { co_await platform::WaitSeconds(3.0f); }();
    // Stepping by hand does not consult the wait: the second step runs past the 3 s with no time
    // elapsed. Honouring CurrentWait is up to the caller. Stepping once more after the end reports
    // finished again.
    EXPECT_FALSE(routine.Step().finished);
    auto last = routine.Step();
    EXPECT_TRUE(last.finished);
    EXPECT_FALSE(last.failed);
    EXPECT_EQ(routine.CurrentWait().kind, platform::RoutineWait::Kind::GameSeconds);
    EXPECT_DOUBLE_EQ(routine.CurrentWait().seconds, 3.0);
    EXPECT_TRUE(routine.Step().finished);
}

// With a fixed step of 0.1 s, the frames accumulate 0.05 (no step), 0.25 (steps 1 and 2), then
// 0.15 (step 3), leaving 0.05 over. The paused frame adds nothing, and the last 0.1 gives step 4,
// which ends the loop of four. Fixed steps come before the update of their frame. The leftover
// keeps the sums away from exact multiples, where rounding could decide the count.
TEST_F(RoutineFixture, WaitForFixedUpdateResumesAfterEachFixedStep) {
    loop.SetFixedDeltaTime(0.1f);
    const auto Poll = [](std::vector<std::string>& trace, FrameLoop& loop, int times) -> Routine {
        for (int i = 0; i < times; ++i) {
            co_await platform::WaitForFixedUpdate();
            trace.push_back("step " + std::to_string(loop.FixedStepCount()));
        }
    };
    auto handle = host.Start(Poll(trace, loop, 4));
    auto update = loop.OnUpdate([&](float) { trace.push_back("update"); });
    loop.Step(0.05f); // no fixed step in this frame
    loop.Step(0.2f);  // two: the routine resumes after each
    loop.Step(0.1f);
    EXPECT_EQ(trace, (std::vector<std::string>{"update", "step 1", "step 2", "update", "step 3", "update"}));
    EXPECT_TRUE(handle.Running());
    loop.SetTimeScale(0.0f);
    loop.Step(0.5f);
    EXPECT_TRUE(handle.Running()); // paused: no fixed step
    loop.SetTimeScale(1.0f);
    loop.Step(0.1f);
    EXPECT_FALSE(handle.Running());
}

// A host whose routines have all ended leaves the routine stage; started again, from outside a
// frame or from another host's routine during the stage pass, it runs its routines as before.
TEST_F(RoutineFixture, AHostThatFellIdleRunsLaterRoutinesAsBefore) {
    host.Start(Mark(trace, platform::NextFrame(), "first"));
    // The routine ends in the first of these frames; the other two pass with the host idle.
    Frames(3);
    EXPECT_EQ(host.RunningCount(), 0u);

    auto later = host.Start(Mark(trace, platform::WaitSeconds(1.0f), "later"));
    Frames(1);
    EXPECT_TRUE(later.Running());
    Frames(1);
    EXPECT_FALSE(later.Running());

    RoutineHost other{loop};
    RoutineHandle nested;
    // The body reaches its captures through the closure object, so the closure is a named local
    // that outlives the suspension rather than a temporary passed to Start.
    const auto starter = [&]() -> Routine {
        co_await platform::NextFrame();
        nested = host.Start(Mark(trace, platform::NextFrame(), "nested"));
    };
    other.Start(starter());
    // Here the idle host gets its routine in the middle of the routine stage. Whether or not the
    // host is still visited in this pass, the new wait must last until the following frame.
    Frames(1);
    EXPECT_TRUE(nested.Running()) << "its wait was issued in this frame";
    Frames(1);
    EXPECT_FALSE(nested.Running());
    EXPECT_EQ(trace, (std::vector<std::string>{"first:start", "first:done", "later:start", "later:done",
                                               "nested:start", "nested:done"}));
}
