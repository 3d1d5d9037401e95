// The park clock's frame step: the cost of a frame with no tick due, and of a game tick over many
// listeners (a big park has thousands of modules taking part).
#include "ParkClockRig.h"
#include "platform/core/Log.h"

#include <benchmark/benchmark.h>
#include <cstddef>
#include <vector>

namespace {

using namespace mirelon;

// A running clock with `listeners` listeners registered.
struct Clock {
    explicit Clock(std::size_t listeners) : listenerObjects(listeners) {
        for (auto& listener : listenerObjects) {
            rig.simulator.RegisterSimulationListener(listener);
        }
        rig.Start();
    }

    bench::ParkClockRig rig;
    park::ParkSimulator& simulator = rig.simulator;
    std::vector<bench::CountingListener> listenerObjects;
};

// 30 fps frames between ticks: nothing is due on most of them.
void BM_FrameWithoutTick(benchmark::State& state) {
    Clock clock(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(clock.simulator.TimedUpdate(0.0001f, false));
    }
}
BENCHMARK(BM_FrameWithoutTick)->Arg(5000);

// One game tick per iteration: UpdateSimulation on every listener and GameTickMessage.
void BM_GameTick(benchmark::State& state) {
    Clock clock(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(clock.simulator.TimedUpdate(3.0f, false));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GameTick)->Arg(100)->Arg(5000);

} // namespace

int main(int argc, char** argv) {
    platform::EngineLog::SetEchoToStderr(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
