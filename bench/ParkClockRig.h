// The park clock as the park benchmarks run it: a real simulator and batch manager over a bus,
// with a batch service that sends nothing (they measure the clock, not the transport).
#pragma once

#include "kernel/messages/InitializationMessages.h"
#include "kernel/services/MessageBus.h"
#include "kernel/services/ServiceLocator.h"
#include "park/simulation/ParkLifecycleMessages.h"
#include "park/simulation/ParkSimulator.h"
#include "platform/core/Event.h"
#include "server/commands/BatchManager.h"
#include "server/commands/ExecuteBatchResponse.h"
#include "server/commands/IBatchService.h"

#include <string>
#include <vector>

namespace mirelon::bench {

class CountingListener : public world::ISimulationListener {
public:
    void AdvanceSimulation(world::ParkState&) override { ++advanced; }
    void UpdateSimulation() override { ++updated; }
    long advanced = 0;
    long updated = 0;
};

class NullBatchService : public server::IBatchService {
public:
    void ExecuteBatch(const std::vector<std::string>&, const std::string&) override {}
    platform::Event<const server::ExecuteBatchResponse&>& OnComplete() override { return _complete; }
    platform::Event<const kernel::WebErrorInfo&>& OnError() override { return _error; }

private:
    platform::Event<const server::ExecuteBatchResponse&> _complete;
    platform::Event<const kernel::WebErrorInfo&> _error;
};

// Commands reach the batch manager through the locator; nothing else is there.
class NullLocator : public kernel::IServiceLocator {
public:
    bool HasEntry(std::type_index, const kernel::ServiceKey&) const override { return false; }
    void* GetInstance(std::type_index type, const kernel::ServiceKey&) override {
        return type == typeid(server::IBatchManager) ? batches : nullptr;
    }
    void RegisterInstanceOf(std::type_index, const kernel::ServiceKey&, void*) override {}
    server::IBatchManager* batches = nullptr;
};

// Without an instance manager the 60 s simulation tick (a server report) waits; the update and
// game ticks run.
struct ParkClockRig {
    ParkClockRig() {
        kernel::ServiceLocator::ResetForTests();
        locator.batches = &batches;
        kernel::ServiceLocator::SetInstance(&locator);
        batches.Initialize();
        simulator.Initialize();
    }
    ~ParkClockRig() { kernel::ServiceLocator::ResetForTests(); }
    ParkClockRig(const ParkClockRig&) = delete;
    ParkClockRig& operator=(const ParkClockRig&) = delete;

    // The park is complete and the cores are up: the clock starts counting.
    void Start() {
        bus.Publish(park::CompleteParkHandledMessage(sender));
        bus.Publish(kernel::AllCoresInitializedMessage(sender));
        simulator.TimedUpdate(0, false);
    }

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
    kernel::MessageSender sender{this};
};

} // namespace mirelon::bench
