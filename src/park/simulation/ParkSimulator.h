#pragma once

#include "kernel/debug/CheatSwitches.h"
#include "kernel/messages/MessageSender.h"
#include "kernel/services/IUpdatable.h"
#include "kernel/services/InitializableService.h"
#include "kernel/services/ServiceManager.h"
#include "park/simulation/ParkState.h"
#include "world/seams/ISimulationListener.h"

#include <memory>
#include <vector>

namespace mirelon::kernel {
class IConfigVersionService;
class IUpdater;
} // namespace mirelon::kernel

namespace mirelon::server {
class IUserManager;
}

namespace mirelon::park {

class IEmployeeContracts;
class IInstanceManager;
class IServerNotifications;

// The clock of the own park: a 1 s update tick, a 3 s game tick over every simulation listener
// and a 60 s simulation tick that runs the park simulation command and reports the park to the
// server. Each tick runs at most once per frame; a long frame leaves its remainder for the next.
class ParkSimulator : public kernel::InitializableService,
                      public kernel::IUpdatable,
                      public kernel::ISimulationTickClock,
                      public world::IParkSimulator {
public:
    using Inject =
        kernel::Inject<kernel::IMessageBus, kernel::Later<IInstanceManager>,
                       kernel::Later<IEmployeeContracts>, kernel::Later<IServerNotifications>,
                       kernel::Later<server::IUserManager>, kernel::Optional<kernel::IConfigVersionService>>;
    ParkSimulator(kernel::IMessageBus& bus, kernel::Later<IInstanceManager> instanceManager,
                  kernel::Later<IEmployeeContracts> contracts,
                  kernel::Later<IServerNotifications> notifications,
                  kernel::Later<server::IUserManager> users, kernel::IConfigVersionService* configVersion);
    ~ParkSimulator() override;

    kernel::InitPriority Priority() const override { return kernel::InitPriority::PreInit1; }

    void SetUpdater(kernel::IUpdater* updater) override;
    bool TimedUpdate(float dtime, bool calledFromBackground) override;

    // Both take effect at the start of the next frame, additions before removals.
    void RegisterSimulationListener(world::ISimulationListener& listener);
    void DeregisterSimulationListener(world::ISimulationListener& listener) override;

    // Seconds since the last simulation tick.
    float TimeSinceLastTick() const override { return _simTickDelta; }
    // The own park's state; a fresh record at every initialisation (null before the first).
    const std::shared_ptr<ParkState>& MainParkState() const { return _mainParkState; }

protected:
    void InitializeSelf() override;
    void DeInitializeSelf() override;

private:
    void ApplyPendingListeners();
    void GameTick();
    void RefreshMainParkSimulation();
    void ExpireEndedContracts();
    bool IsOwnParkShown() const;
    bool Switching() const;
    // A listener's failure is its own: logged, and the tick goes on with the next listener.
    template <class F> void ForEachListener(F&& call);
    void ReportListenerFailure(world::ISimulationListener* listener, const char* what);

    void OnAllInitialized();
    void OnParkInitialized();
    void OnGameResumed();

    kernel::Later<IInstanceManager> _instanceManager;
    kernel::Later<IEmployeeContracts> _contracts;
    kernel::Later<IServerNotifications> _notifications;
    kernel::Later<server::IUserManager> _users;
    kernel::IConfigVersionService* _configVersion;
    kernel::IUpdater* _updater = nullptr;

    std::shared_ptr<ParkState> _mainParkState;
    float _updateTickDelta = 0;
    float _gameTickDelta = 0;
    float _simTickDelta = 0;
    // Kept in registration order, without duplicates, so every tick calls them in a fixed order.
    std::vector<world::ISimulationListener*> _simulationListeners;
    std::vector<world::ISimulationListener*> _listenersToAdd;
    std::vector<world::ISimulationListener*> _listenersToRemove;
    std::vector<world::ISimulationListener*> _reportedFailures;
    bool _initialized = false;
    bool _completelyInitialized = false;
    bool _firstParkInitialized = false;
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::park
