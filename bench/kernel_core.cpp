/*
 * Measures the message bus and the service container in isolation. The bus runs subscribe a
 * summing handler N times, then time either publishing to all of them or disposing their tokens;
 * the container run times one lookup after many registrations.
 */
#include "kernel/messages/MessageBase.h"
#include "kernel/services/MessageBus.h"
#include "kernel/services/ServiceManager.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

using namespace mirelon::kernel;

// The smallest useful message: its value lets handlers do visible work, so the sum can be kept
// from the optimiser.
struct Tick : MessageBase {
    Tick(SenderRef sender, int value) : MessageBase(std::move(sender)), value(value) {}
    int value;
};

// Publish one message to N subscribers (the sender check and snapshot included).
void BM_BusPublish(benchmark::State& state) {
    MessageBus bus;
    MessageSender sender(&bus);
    // Declared after the bus, so the tokens are destroyed before it.
    std::vector<MessageSubscriptionToken> tokens;
    long long sum = 0;
    for (int i = 0; i < state.range(0); ++i) {
        tokens.push_back(bus.Subscribe<Tick>([&sum](const Tick& t) { sum += t.value; }));
    }
    for (auto _ : state) {
        bus.Publish(Tick(sender, 1));
    }
    benchmark::DoNotOptimize(sum);
    // Counts deliveries, not publishes: 1,000 iterations with 100 subscribers are 100,000 items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BusPublish)->Arg(1)->Arg(10)->Arg(100);

// Disposing N subscriptions of one message type in subscription order, as a park switch does.
void BM_BusDispose(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    long long sum = 0;
    for (auto _ : state) {
        // Subscribing is setup and stays off the clock; each iteration needs a new bus because
        // disposing uses the tokens up.
        state.PauseTiming();
        MessageBus bus;
        std::vector<MessageSubscriptionToken> tokens;
        for (int i = 0; i < n; ++i) {
            tokens.push_back(bus.Subscribe<Tick>([&sum](const Tick& t) { sum += t.value; }));
        }
        state.ResumeTiming();
        for (auto& token : tokens) {
            token.Dispose();
        }
    }
    benchmark::DoNotOptimize(sum);
    // Feeds the linear fit requested at registration, where a steady cost per token shows as time
    // proportional to N.
    state.SetComplexityN(n);
}
BENCHMARK(BM_BusDispose)->Arg(1'000)->Arg(8'000)->Arg(16'000)->Complexity(benchmark::oN);

struct IService {
    virtual ~IService() = default;
};
struct Service : IService {};
template <int N> struct Filler { virtual ~Filler() = default; };

// Resolving a built singleton behind 40 other registrations, as deep as a mid-list game service.
void BM_ResolveSingleton(benchmark::State& state) {
    ServiceManager container;
    // Expands to forty registrations, Filler<0> to Filler<39>, each a distinct type.
    [&]<int... I>(std::integer_sequence<int, I...>) {
        (container.RegisterSingleton<Filler<I>>(), ...);
    }
    (std::make_integer_sequence<int, 40>{});
    container.RegisterSingleton<IService, Service>();
    container.LoadServices();
    for (auto _ : state) {
        benchmark::DoNotOptimize(container.GetService<IService>());
    }
}
BENCHMARK(BM_ResolveSingleton);

} // namespace

BENCHMARK_MAIN();
