/*
 * Drives the own park's time from the frame updates and calls the simulation listeners when work
 * is due. TimedUpdate first applies the queued listener changes, then adds the frame time to three
 * counters and runs the ticks whose counter is full. Listeners are found among the modules of
 * entities as these are added and removed. OnAllInitialized and OnParkInitialized share one flag,
 * so that whichever message comes second runs the first simulation and starts the clock. A
 * simulation tick works on the one shared ParkState, which a shown own park's record brings up to
 * date.
 */
#include "park/simulation/ParkSimulator.h"

#include "kernel/messages/GameStateMessages.h"
#include "kernel/messages/InitializationMessages.h"
#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/seams/IStartupServices.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IUpdater.h"
#include "kernel/services/Logger.h"
#include "kernel/values/HeldClockReadings.h"
#include "kernel/values/json/EpochTimeJson.h"
#include "park/instances/IInstanceManager.h"
#include "park/offline/UpdateParkSimulationCommand.h"
#include "park/records/VOPark.h"
#include "park/simulation/ParkLifecycleMessages.h"
#include "park/simulation/SimulationMessages.h"
#include "park/simulation/SimulationSeams.h"
#include "platform/core/Log.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "world/entities/EntityMessages.h"
#include "world/entities/GameEntity.h"

#include <algorithm>
#include <exception>
#include <string>

namespace mirelon::park {

namespace {

constexpr float UpdateTickSeconds = 1;
constexpr float GameTickSeconds = 3;
constexpr float SimTickSeconds = 60;

bool Contains(const std::vector<world::ISimulationListener*>& list,
              const world::ISimulationListener* listener) {
    return std::find(list.begin(), list.end(), listener) != list.end();
}

// A module takes part simply by implementing ISimulationListener. An empty module pointer needs no
// test of its own, because dynamic_cast of null gives null.
template <class F> void ForEachListenerModule(const world::EntitySequence& entities, F&& call) {
    for (const auto& entity : entities) {
        if (!entity) {
            continue;
        }
        for (const auto& module : entity->Modules()) {
            if (auto* listener = dynamic_cast<world::ISimulationListener*>(module.get())) {
                call(*listener);
            }
        }
    }
}

} // namespace

// The Later services are not fetched here but with Get() at each use, where a null result is
// handled.
ParkSimulator::ParkSimulator(kernel::IMessageBus& bus, kernel::Later<IInstanceManager> instanceManager,
                             kernel::Later<IEmployeeContracts> contracts,
                             kernel::Later<IServerNotifications> notifications,
                             kernel::Later<server::IUserManager> users,
                             kernel::IConfigVersionService* configVersion)
    : InitializableService(bus), _instanceManager(instanceManager), _contracts(contracts),
      _notifications(notifications), _users(users), _configVersion(configVersion) {}

// The updater was given a raw pointer to this object, so it must drop it here and must still exist
// at this point.
ParkSimulator::~ParkSimulator() {
    if (_updater != nullptr) {
        _updater->RemoveUpdatable(this);
    }
}

void ParkSimulator::SetUpdater(kernel::IUpdater* updater) {
    _updater = updater;
    if (_updater != nullptr) {
        _updater->AddUpdatable(this);
    }
}

void ParkSimulator::InitializeSelf() {
    AddSubscribtionForCleanup(_bus->Subscribe<world::EntitiesRemovedMessage>([this](const auto& message) {
        ForEachListenerModule(message.Entities(),
                              [this](auto& listener) { DeregisterSimulationListener(listener); });
    }));
    AddSubscribtionForCleanup(
        _bus->Subscribe<kernel::GameResumedMessage>([this](const auto&) { OnGameResumed(); }));
    AddSubscribtionForCleanup(_bus->Subscribe<world::EntitiesAddedMessage>([this](const auto& message) {
        ForEachListenerModule(message.Entities(),
                              [this](auto& listener) { RegisterSimulationListener(listener); });
    }));
    AddSubscribtionForCleanup(_bus->Subscribe<ParkMessage>([this](const ParkMessage& message) {
        // A friend's park record says nothing about the own park's clock.
        if (!IsOwnParkShown() || !message.Park()) {
            return;
        }
        // The tick is always taken over, the update time only when the record has one; otherwise
        // the earlier value stays.
        _mainParkState->LastSimTick(message.Park()->last_sim_tick());
        if (const auto& update = message.Park()->last_sim_update()) {
            _mainParkState->LastSimUpdate(*update);
        }
    }));
    AddSubscribtionForCleanup(
        _bus->Subscribe<kernel::AllCoresInitializedMessage>([this](const auto&) { OnAllInitialized(); }));
    AddSubscribtionForCleanup(
        _bus->Subscribe<CompleteParkHandledMessage>([this](const auto&) { OnParkInitialized(); }));
    // Coming from a friend's park, the own park is simulated at once instead of when the counter
    // next fills up.
    AddSubscribtionForCleanup(_bus->Subscribe<kernel::HideLoadingScreenMessage>([this](const auto& message) {
        if (message.FromFriend()) {
            RefreshMainParkSimulation();
        }
    }));
    IsInitializedSelf(true);
    // The handlers above dereference this state, so it must exist before one of their messages is
    // published.
    _mainParkState = std::make_shared<ParkState>();
}

void ParkSimulator::DeInitializeSelf() {
    _initialized = false;
    _completelyInitialized = false;
    _updateTickDelta = 0;
    _gameTickDelta = 0;
    _simTickDelta = 0;
    IsInitializedSelf(false);
    // These lists hold raw pointers into entity modules. They are emptied together, so that no
    // entry is called after a reload when its module may be gone.
    _listenersToAdd.clear();
    _listenersToRemove.clear();
    _simulationListeners.clear();
    _reportedFailures.clear();
}

void ParkSimulator::RegisterSimulationListener(world::ISimulationListener& listener) {
    _listenersToAdd.push_back(&listener);
}

void ParkSimulator::DeregisterSimulationListener(world::ISimulationListener& listener) {
    _listenersToRemove.push_back(&listener);
}

// Since removals come second, a listener queued for both within one frame ends up outside the
// list, even if it was deregistered first and registered again afterwards.
void ParkSimulator::ApplyPendingListeners() {
    if (!_listenersToAdd.empty()) {
        for (auto* listener : _listenersToAdd) {
            if (!Contains(_simulationListeners, listener)) {
                _simulationListeners.push_back(listener);
            }
        }
        _listenersToAdd.clear();
    }
    if (!_listenersToRemove.empty()) {
        for (auto* listener : _listenersToRemove) {
            std::erase(_simulationListeners, listener);
            // Forgetting the earlier report lets a later listener, which may get the same address,
            // have its own first error line.
            std::erase(_reportedFailures, listener);
        }
        _listenersToRemove.clear();
    }
}

bool ParkSimulator::TimedUpdate(float dtime, bool /*calledFromBackground*/) {
    // Runs before the start check too, so the queues do not pile up while the park is still
    // loading.
    ApplyPendingListeners();
    if (!_completelyInitialized) {
        return true;
    }
    _updateTickDelta += dtime;
    _gameTickDelta += dtime;
    _simTickDelta += dtime;
    // One period is subtracted instead of clearing the counter, which keeps the average rate. From
    // 0, a frame of 2.5 s publishes one tick and leaves 1.5; a next frame of 0.1 s makes it 1.6,
    // publishes again and leaves 0.6.
    if (_updateTickDelta >= UpdateTickSeconds) {
        _bus->Publish(UpdateTickMessage(_sender));
        _updateTickDelta -= UpdateTickSeconds;
    }
    if (_gameTickDelta >= GameTickSeconds) {
        GameTick();
        _gameTickDelta -= GameTickSeconds;
    }
    // During a switch the counter keeps growing, so the tick is put off, not lost, and comes on
    // the first frame after it. Unlike the two shorter ticks this one drops its excess, because
    // the refresh sets the counter to 0: at 75 s one tick runs and the 15 s are not carried over.
    if (_simTickDelta >= SimTickSeconds && !Switching()) {
        kernel::Logger::Log("SIMTICK", kernel::LogLevel::Log);
        RefreshMainParkSimulation();
    }
    return true;
}

template <class F> void ParkSimulator::ForEachListener(F&& call) {
    // Index-based: a listener may register others, which only join at the next frame. One whose
    // removal is pending may already be gone with its entity, so it is not called again.
    for (std::size_t i = 0; i < _simulationListeners.size(); ++i) {
        world::ISimulationListener* listener = _simulationListeners[i];
        if (Contains(_listenersToRemove, listener)) {
            continue;
        }
        try {
            call(*listener);
        } catch (const std::exception& e) {
            ReportListenerFailure(listener, e.what());
        } catch (...) {
            ReportListenerFailure(listener, "unknown exception");
        }
    }
}

void ParkSimulator::ReportListenerFailure(world::ISimulationListener* listener, const char* what) {
    const std::string text = std::string("[ParkSimulator] A simulation listener threw: ") + what;
    // The game log line (with its error popup) comes once per listener; repeats go to the engine log.
    if (Contains(_reportedFailures, listener)) {
        platform::EngineLog::Warning(text);
        return;
    }
    _reportedFailures.push_back(listener);
    kernel::Logger::Log(text, kernel::LogLevel::Error);
}

void ParkSimulator::GameTick() {
    // Every listener asks the clock what is due; one reading serves the whole tick.
    const kernel::HeldClockReadings held;
    ForEachListener([](world::ISimulationListener& listener) { listener.UpdateSimulation(); });
    // Published after the listeners have run, so subscribers see the park as this tick left it.
    _bus->Publish(GameTickMessage(_sender));
}

// Runs one whole simulation tick, from TimedUpdate or directly from a message handler. The counter
// is cleared before the own-park test, so while a friend's park is shown the next attempt also
// comes a full period later.
void ParkSimulator::RefreshMainParkSimulation() {
    _simTickDelta = 0;
    if (!IsOwnParkShown()) {
        return;
    }
    if (server::IUserManager* users = _users.Get()) {
        const server::IUser* user = users->User();
        // Without a known user, a finished tutorial or the notification service only this request
        // is skipped; the rest of the tick still runs.
        if (user != nullptr && user->TutorialFinished() && _notifications.Get() != nullptr) {
            _notifications.Get()->GetNotifications();
        }
    }
    // The order matters to subscribers: this message precedes the contract expiry, the command and
    // the listeners, while SimTickMessage follows them all.
    _bus->Publish(PreSimTickMessage(_sender));
    ExpireEndedContracts();
    // The report must not take the rest of the tick (and the frame) with it when it fails.
    try {
        // The command gets the shared state itself, not a copy, and is executed before the
        // listeners advance that state.
        std::make_shared<UpdateParkSimulationCommand>(_mainParkState)->Execute();
    } catch (const std::exception& e) {
        kernel::Logger::Log(std::string("[ParkSimulator] The park simulation command failed: ") + e.what(),
                            kernel::LogLevel::Error);
    }
    ForEachListener(
        [this](world::ISimulationListener& listener) { listener.AdvanceSimulation(*_mainParkState); });
    IsInitializedSelf(true);
    if (_configVersion != nullptr) {
        _configVersion->GetAssetHash();
    }
    _bus->Publish(SimTickMessage(_sender, _mainParkState));
}

void ParkSimulator::ExpireEndedContracts() {
    IEmployeeContracts* contracts = _contracts.Get();
    if (contracts == nullptr) {
        return;
    }
    const auto teams = contracts->OwnParkContracts();
    if (!teams) {
        return;
    }
    for (const EmployeeContract& team : *teams) {
        // Exactly 0 seconds left counts as ended. The Expired test keeps a team already marked
        // from being expired again at every simulation tick.
        if (team.RemainingSeconds <= 0 && !team.Expired) {
            contracts->ExpireEmployeeTeam(team.TeamId);
        }
    }
}

bool ParkSimulator::IsOwnParkShown() const {
    // Without an instance manager there is only the own park.
    const IInstanceManager* instances = _instanceManager.Get();
    return instances == nullptr || instances->IsOwn();
}

// Without an instance manager this is false, so the simulation tick is not held back.
bool ParkSimulator::Switching() const {
    const IInstanceManager* instances = _instanceManager.Get();
    return instances != nullptr && instances->Switching();
}

// If the park was handled first, _initialized is already set and this call starts the clock. If
// the cores are ready first, it only sets the flag and leaves the start to OnParkInitialized.
void ParkSimulator::OnAllInitialized() {
    if (_initialized) {
        RefreshMainParkSimulation();
        _completelyInitialized = true;
    }
    _initialized = true;
}

void ParkSimulator::OnParkInitialized() {
    // The first-park flag outlives a reload; the clock does not: after a reload whose cores were
    // ready first, this message is the second of the two and must start it, or the park stands
    // still for the rest of the session.
    if (_initialized && (!_firstParkInitialized || !_completelyInitialized)) {
        RefreshMainParkSimulation();
        _completelyInitialized = true;
        _firstParkInitialized = true;
    }
    _initialized = true;
}

void ParkSimulator::OnGameResumed() {
    if (!IsInitialized()) {
        return;
    }
    kernel::Logger::Log("[Game:b]Park Simulator resuming - Getting state from server", kernel::LogLevel::Log);
    // Filling the counter makes the next frame run the tick, since 60 plus any frame time reaches
    // the limit. Going through TimedUpdate keeps its checks in force: the tick still waits for the
    // clock to be started and for a park switch to end.
    _simTickDelta = SimTickSeconds;
}

} // namespace mirelon::park
