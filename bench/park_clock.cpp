// The park clock's frame step: the cost of a frame with no tick due, and of a game tick over many
// listeners (a big park has thousands of modules taking part).
#include "kernel/messages/InitializationMessages.h"
#include "kernel/services/MessageBus.h"
#include "kernel/services/ServiceLocator.h"
#include "park/instances/IInstanceManager.h"
#include "park/simulation/ParkLifecycleMessages.h"
#include "park/simulation/ParkSimulator.h"
#include "platform/core/Log.h"
#include "server/commands/BatchManager.h"
#include "server/commands/ExecuteBatchResponse.h"
#include "server/commands/IBatchService.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using namespace mirelon;

class CountingListener : public world::ISimulationListener {
public:
    void AdvanceSimulation(world::ParkState&) override { ++advanced; }
    void UpdateSimulation() override { ++updated; }
    long advanced = 0;
    long updated = 0;
};

// Sends nothing anywhere: the benchmark measures the clock, not the transport.
class NullBatchService : public server::IBatchService {
public:
    void ExecuteBatch(const std::vector<std::string>&, const std::string&) override {}
    platform::Event<const server::ExecuteBatchResponse&>& OnComplete() override { return _complete; }
    platform::Event<const kernel::WebErrorInfo&>& OnError() override { return _error; }

private:
    platform::Event<const server::ExecuteBatchResponse&> _complete;
    platform::Event<const kernel::WebErrorInfo&> _error;
};

// Reports a park switch throughout, so that the simulation tick (and its server report) waits.
class SwitchingInstances : public park::IInstanceManager {
public:
    park::Instance& Own() const override { throw std::logic_error("no instances"); }
    park::Instance* Friend() const override { return nullptr; }
    park::Instance& Current() const override { throw std::logic_error("no instances"); }
    bool IsOwn() const override { return true; }
    bool Switching() const override { return true; }
    world::IEntityManager* CurrentEntityManager() const override { return nullptr; }
};

class NullLocator : public kernel::IServiceLocator {
public:
    bool HasEntry(std::type_index, const kernel::ServiceKey&) const override { return false; }
    void* GetInstance(std::type_index type, const kernel::ServiceKey&) override {
        return type == typeid(server::IBatchManager) ? batches : nullptr;
    }
    void RegisterInstanceOf(std::type_index, const kernel::ServiceKey&, void*) override {}
    server::IBatchManager* batches = nullptr;
};

// A running clock with `listeners` listeners registered.
struct Clock {
    explicit Clock(std::size_t listeners) : listenerObjects(listeners) {
        kernel::ServiceLocator::ResetForTests();
        locator.batches = &batches;
        kernel::ServiceLocator::SetInstance(&locator);
        batches.Initialize();
        simulator.Initialize();
        for (auto& listener : listenerObjects) {
            simulator.RegisterSimulationListener(listener);
        }
        bus.Publish(park::CompleteParkHandledMessage(sender));
        bus.Publish(kernel::AllCoresInitializedMessage(sender));
        simulator.TimedUpdate(0, false);
    }
    ~Clock() { kernel::ServiceLocator::ResetForTests(); }

    NullLocator locator;
    kernel::MessageBus bus;
    NullBatchService service;
    server::BatchManager batches{bus, &service};
    park::ParkSimulator simulator{bus,
                                  kernel::Later<park::IInstanceManager>(),
                                  kernel::Later<park::IEmployeeContracts>(),
                                  kernel::Later<park::IServerNotifications>(),
                                  kernel::Later<server::IUserManager>(),
                                  nullptr};
    std::vector<CountingListener> listenerObjects;
    kernel::MessageSender sender{this};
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
