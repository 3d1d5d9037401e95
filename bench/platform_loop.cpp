/*
 * Measures five costs of the frame loop, the routine host and events: starting, stopping and
 * resuming routines, and disposing event and frame subscriptions. Every benchmark builds fresh
 * objects in each pass with the timer paused, then times a single operation repeated N times, or
 * one frame that does N pieces of work. Counters outside the passes are captured by reference in
 * the routines and callbacks, so they outlive them all. Each benchmark runs at three sizes and
 * fits the times to a linear cost.
 */
#include "platform/core/Event.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/RoutineHost.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

using namespace mirelon::platform;

// From 1,000 to 16,000 items a linear operation takes about 16 times as long, a quadratic one
// about 256 times, so the two are easy to tell apart.
constexpr int Small = 1'000;
constexpr int Large = 16'000;

// A routine that waits for the next frame until it is stopped.
const auto Idle = [](int& steps) -> Routine {
    for (;;) {
        ++steps;
        co_await NextFrame();
    }
};

// Ends after a single wait, so a pass cannot reuse the routines of the one before.
const auto AtFrameEnd = [](int& steps) -> Routine {
    co_await EndOfFrame();
    ++steps;
};

// Starting N routines on an empty host.
void BM_RoutineStart(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    int steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FrameLoop loop;
        // Held by pointer so that the host can be destroyed at a chosen point, while the timer is
        // paused.
        auto host = std::make_unique<RoutineHost>(loop);
        std::vector<RoutineHandle> handles;
        // Reserved up front so that no growth of the vector falls into the timed loop.
        handles.reserve(static_cast<std::size_t>(n));
        state.ResumeTiming();
        for (int i = 0; i < n; ++i) {
            handles.push_back(host->Start(Idle(steps)));
        }
        state.PauseTiming();
        host.reset();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(steps);
    state.SetComplexityN(n);
}
BENCHMARK(BM_RoutineStart)->Arg(Small)->Arg(8'000)->Arg(Large)->Complexity(benchmark::oN);

// Stopping N running routines one by one, in the order they were started.
void BM_RoutineStop(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    int steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FrameLoop loop;
        RoutineHost host(loop);
        std::vector<RoutineHandle> handles;
        for (int i = 0; i < n; ++i) {
            handles.push_back(host.Start(Idle(steps)));
        }
        state.ResumeTiming();
        for (auto& handle : handles) {
            handle.Stop();
        }
    }
    benchmark::DoNotOptimize(steps);
    state.SetComplexityN(n);
}
BENCHMARK(BM_RoutineStop)->Arg(Small)->Arg(8'000)->Arg(Large)->Complexity(benchmark::oN);

// One frame that resumes N routines waiting for the end of the frame.
void BM_RoutineResumeAtEndOfFrame(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    int steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FrameLoop loop;
        RoutineHost host(loop);
        for (int i = 0; i < n; ++i) {
            host.Start(AtFrameEnd(steps));
        }
        state.ResumeTiming();
        // Only this one step is timed; the N starts before it are not.
        loop.Step(0.033f);
    }
    benchmark::DoNotOptimize(steps);
    state.SetComplexityN(n);
}
BENCHMARK(BM_RoutineResumeAtEndOfFrame)->Arg(Small)->Arg(8'000)->Arg(Large)->Complexity(benchmark::oN);

// Disposing N event subscriptions in subscription order.
void BM_EventDispose(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    int calls = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Declared before the subscriptions, so it is destroyed after them. The event is never
        // raised here, as only disposal is of interest.
        Event<int> event;
        std::vector<Subscription> subscriptions;
        for (int i = 0; i < n; ++i) {
            subscriptions.push_back(event.Subscribe([&calls](int v) { calls += v; }));
        }
        state.ResumeTiming();
        for (auto& subscription : subscriptions) {
            subscription.Dispose();
        }
    }
    benchmark::DoNotOptimize(calls);
    state.SetComplexityN(n);
}
BENCHMARK(BM_EventDispose)->Arg(Small)->Arg(8'000)->Arg(Large)->Complexity(benchmark::oN);

// Disposing N per-frame callbacks of the frame loop in registration order.
void BM_FrameLoopDispose(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    float sum = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FrameLoop loop;
        std::vector<Subscription> subscriptions;
        for (int i = 0; i < n; ++i) {
            subscriptions.push_back(loop.OnUpdate([&sum](float dt) { sum += dt; }));
        }
        state.ResumeTiming();
        for (auto& subscription : subscriptions) {
            subscription.Dispose();
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetComplexityN(n);
}
BENCHMARK(BM_FrameLoopDispose)->Arg(Small)->Arg(8'000)->Arg(Large)->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();
