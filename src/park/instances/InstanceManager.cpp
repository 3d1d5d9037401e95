/*
 * Builds and owns the own park and at most one foreign park, and carries out each switch between
 * them. A switch message picks a template and packs the real work into an action; StartSwitching
 * puts up the loading screen, and SwitchRoutine waits, disposes the park being left and runs the
 * action. The action sets _current and loads the new park, whose answer ends in
 * ParkSwitchedCallback or AbortSwitch. _switching is set for that whole stretch and cleared by
 * either ending. Instances left behind go to _released instead of being destroyed on the spot,
 * because callbacks and messages still hold plain pointers to them.
 */
#include "park/instances/InstanceManager.h"

#include "content/resources/SwitchToOwnParkMessage.h"
#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/messages/Navigate.h"
#include "kernel/messages/WindowMessages.h"
#include "kernel/seams/IInputManager.h"
#include "kernel/services/ErrorLogger.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IUpdater.h"
#include "kernel/services/Logger.h"
#include "park/instances/IParkWalker.h"
#include "park/instances/IPathNetwork.h"
#include "park/instances/ParkSwitchedMessage.h"
#include "park/managers/FriendParkManager.h"
#include "park/managers/ParkManager.h"
#include "park/managers/ParkSeams.h"
#include "park/managers/ParkService.h"
#include "park/popularity/IPopularityManager.h"
#include "park/records/AllParksManager.h"
#include "platform/core/Log.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "server/seams/SwitchToOtherUserParkMessage.h"
#include "world/entities/EntityManager.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/SilentEntityManager.h"

#include <stdexcept>

namespace mirelon::park {
namespace {

// Names the window to show again after leaving a park of this type. Null means that none opens,
// which is the answer for the own park. There is no default case, so a value outside the enum
// reaches the throw.
const char* WindowOfParkLeft(InstanceType type) {
    switch (type) {
    case InstanceType::Own:
        return nullptr;
    case InstanceType::Friend:
        return "FriendWindow";
    case InstanceType::Applicant:
        return "GuildInvitesWindow";
    case InstanceType::GuildMember:
        return "GuildMemberWindow";
    }
    throw std::logic_error("InstanceType for friend is not handled.");
}

// Used for the log line only: a missing template gives "default", a template whose id has no value
// gives "?".
std::string TemplateName(const VOParkTemplate* parkTemplate) {
    return parkTemplate != nullptr ? std::string(parkTemplate->Id().Value().value_or("?"))
                                   : std::string("default");
}

} // namespace

// The environment is handed to the park managers made in CreateInstance, so it has to be filled in
// before the body makes the first instance. It receives this while the object is still under
// construction, when _own and _current are not set yet.
InstanceManager::InstanceManager(kernel::IMessageBus& bus, ParkService& parkService,
                                 server::IUserManager* userManager, kernel::IInputManager* inputManager,
                                 kernel::Later<IAllParksManager> allParks, ParkRuntime& runtime)
    : _bus(bus), _parkService(parkService), _userManager(userManager), _inputManager(inputManager),
      _allParks(allParks), _runtime(runtime), _environment{bus,
                                                           parkService,
                                                           runtime.Host,
                                                           userManager,
                                                           runtime.Data,
                                                           this,
                                                           allParks,
                                                           runtime.Terrain,
                                                           runtime.Extensions,
                                                           runtime.Settings,
                                                           runtime.Factory,
                                                           runtime.FactoryLifecycle,
                                                           runtime.Errors,
                                                           runtime.Popups,
                                                           runtime.Loca,
                                                           runtime.Actions,
                                                           runtime.PlainEntities,
                                                           runtime.Billboard} {
    // The own instance exists from construction on, but it is not initialised and holds no park
    // data until Initialize runs.
    _own = CreateInstance("-1", InstanceType::Own, nullptr);
    _current = _own.get();
    // Subscribing comes after the own instance is in place, since both handlers read _current or
    // _own.
    _subscriptions.push_back(_bus.Subscribe<server::SwitchToOtherUserParkMessage>(
        [this](const server::SwitchToOtherUserParkMessage& message) { OnSwitchToOtherUserPark(message); }));
    _subscriptions.push_back(_bus.Subscribe<content::SwitchToOwnParkMessage>(
        [this](const content::SwitchToOwnParkMessage& message) { OnSwitchToOwnPark(message); }));
}

// A routine may still be waiting, and its action holds this; stopping it keeps it from resuming on
// a destroyed manager.
InstanceManager::~InstanceManager() {
    for (platform::RoutineHandle& routine : _routines) {
        routine.Stop();
    }
}

// Throws between DeInitialize and the next Initialize, when there is no own instance. Code that
// may run in that gap can ask IsInitialized first, which answers false.
Instance& InstanceManager::Own() const {
    if (_own == nullptr) {
        throw std::logic_error("no own park instance");
    }
    return *_own;
}

Instance& InstanceManager::Current() const {
    if (_current == nullptr) {
        throw std::logic_error("no current park instance");
    }
    return *_current;
}

// Unlike Current, this gives null instead of throwing when no park is there, so callers have to
// check the result.
world::IEntityManager* InstanceManager::CurrentEntityManager() const {
    return _current != nullptr ? &_current->EntityManager() : nullptr;
}

bool InstanceManager::IsInitialized() const {
    return _own != nullptr && _own->ParkManager().Initialization().IsInitialized();
}

// Falls back to "-1", the id the constructor uses too, when there is no user manager, no user yet
// or a user with a null id.
std::string InstanceManager::PlayerId() const {
    const server::IUser* user = _userManager != nullptr ? _userManager->User() : nullptr;
    return user != nullptr && !user->Id().IsNull() ? user->Id().ToString() : std::string("-1");
}

// Wires up one park. The park manager gets references to the entity manager and the path network,
// so those two are made first. Moving the unique_ptrs into the Instance afterwards leaves the
// objects at their addresses, and the references stay good. Own gets a full EntityManager and a
// ParkManager; the other types get a SilentEntityManager and a FriendParkManager, and only that
// last one receives userId.
std::unique_ptr<Instance> InstanceManager::CreateInstance(const std::string& userId, InstanceType type,
                                                          const VOParkTemplate* parkTemplate) {
    std::unique_ptr<park::IPathNetwork> pathNetwork = _runtime.NewPathNetwork();
    std::unique_ptr<world::IEntityManager> entityManager;
    std::unique_ptr<IParkManager> parkManager;
    if (type == InstanceType::Own) {
        entityManager = std::make_unique<world::EntityManager>(_bus, this);
        parkManager = std::make_unique<ParkManager>(_environment, *entityManager, *pathNetwork, parkTemplate);
    } else {
        entityManager = std::make_unique<world::SilentEntityManager>(_bus);
        parkManager = std::make_unique<FriendParkManager>(_environment, *entityManager, *pathNetwork,
                                                          parkTemplate, userId);
    }
    return std::make_unique<Instance>(std::move(entityManager), std::move(parkManager),
                                      std::move(pathNetwork), type == InstanceType::Own, type);
}

// Has two paths. At start-up the own instance from the constructor is still there: it is
// initialised, its data is requested and the main scene is loaded. After DeInitialize _own is
// null, so a new instance is built and announced instead, without a data request or a scene load
// here.
void InstanceManager::Initialize() {
    if (_own != nullptr) {
        _own->ParkManager().Initialization().Initialize();
        _own->ParkManager().GetAllParkData({});
        _current = _own.get();
        _runtime.Host.LoadScene("ZooMain");
        return;
    }
    _bus.Publish(kernel::CloseCurrentWindowMessage(_sender, true));
    if (_inputManager != nullptr) {
        _inputManager->StopInputMode(kernel::InputModeStop::Cancel);
    }
    _own = CreateInstance("-1", InstanceType::Own, nullptr);
    _own->ParkManager().Initialization().Initialize();
    _current = _own.get();
    // The new instance stands as both old and new, as the former one has already been given up;
    // listeners can't tell from Old() that it was replaced.
    _bus.Publish(ParkSwitchedMessage(_sender, _own.get(), _own.get(), true));
}

// Works in stages: input mode, then both park managers, then the entity managers and path
// networks, and only then the ownership. The park managers hold references to what Dispose shuts
// down, so they are de-initialised before it.
void InstanceManager::DeInitialize() {
    // A running mode (a need panel's wipe or play, a move) holds objects of the park that goes
    // now, and its cancel still reads them.
    if (_inputManager != nullptr) {
        _inputManager->StopInputMode(kernel::InputModeStop::Cancel);
    }
    if (_own != nullptr) {
        _own->ParkManager().Initialization().DeInitialize();
    }
    if (_friend != nullptr) {
        _friend->ParkManager().Initialization().DeInitialize();
    }
    if (_own != nullptr) {
        _own->Dispose();
    }
    if (_friend != nullptr) {
        _friend->Dispose();
    }
    // Moving leaves _own and _friend null, which is what sends the next Initialize down its
    // rebuilding path. A null entry in _released does no harm when the list is cleared.
    _released.push_back(std::move(_own));
    _released.push_back(std::move(_friend));
    _current = nullptr;
}

// Does nothing while no park is current, and leaves the park alone until its prototypes are
// complete, so a call that comes too early has no effect.
void InstanceManager::OnManifestPhaseFinished() {
    if (_current == nullptr) {
        return;
    }
    IParkManager& manager = _current->ParkManager();
    if (manager.PrototypesComplete()) {
        manager.RefreshPark();
    }
}

// Covers two cases: coming home from a foreign park, and changing the own park for another one,
// for example with a different template. What is needed about the park being left is read now,
// because the action runs only after the wait.
void InstanceManager::OnSwitchToOwnPark(const content::SwitchToOwnParkMessage& message) {
    _bus.Publish(kernel::CloseCurrentWindowMessage(_sender, false));
    Instance* previous = _current;
    const VOParkTemplate* parkTemplate = nullptr;
    IAllParksManager* allParks = _allParks.Get();
    // The template asked for by id wins. Without an id, a template list or a match, the default
    // template is taken; without that too, chosen stays empty and no scene is loaded.
    if (allParks != nullptr && message.ParkTemplateId() && allParks->ParkTemplates() != nullptr) {
        for (const VOParkTemplate& candidate : *allParks->ParkTemplates()) {
            if (candidate.Id() == *message.ParkTemplateId()) {
                parkTemplate = &candidate;
                break;
            }
        }
    }
    if (parkTemplate == nullptr && allParks != nullptr) {
        parkTemplate = allParks->DefaultParkTemplate();
    }
    // Copied: the action runs after the wait, when the templates may have been replaced.
    std::optional<VOParkTemplate> chosen;
    if (parkTemplate != nullptr) {
        chosen = *parkTemplate;
    }
    std::function<void()> callback = message.Callback();
    const bool previousWasOwn = previous != nullptr && previous->IsOwn();
    // Kept as a value so that the final callback can pick the window without reading the old
    // instance again.
    const InstanceType previousType = previous != nullptr ? previous->InstanceTyp() : InstanceType::Own;
    // StartSwitching uses the template pointer only for the loading screen or its log line. The
    // action carries its own copy of chosen, as the local one is gone by the time it runs.
    StartSwitching(
        [this, previousWasOwn, previousType, chosen, callback, previous] {
            Instance* old = previous;
            // Coming from a foreign park, the existing own instance is kept and just loaded again.
            // It is replaced when it was the park on show, and created when there is none.
            if (previousWasOwn || _own == nullptr) {
                if (_own != nullptr) {
                    _released.push_back(std::move(_own));
                    // The move has emptied _own, so the pointer to the outgoing instance is taken
                    // from its new owner. It has to stay valid until ParkSwitchedCallback has used
                    // it.
                    old = _released.back().get();
                }
                _own = CreateInstance(PlayerId(), InstanceType::Own, chosen ? &*chosen : nullptr);
            }
            // Set before the load starts, so that code asking for the current park during loading
            // gets the new one.
            _current = _own.get();
            if (!previousWasOwn && _friend != nullptr) {
                _released.push_back(std::move(_friend));
            }
            if (chosen) {
                _runtime.Host.LoadScene(chosen->SceneName());
            }
            Instance* target = _own.get();
            // Loading answers through one of the two callbacks, and both clear _switching. Until
            // then StartSwitching turns further requests away.
            target->ParkManager().Load(
                [this, old, previousType, target, callback] {
                    ParkSwitchedCallback(old, previousType, target, callback);
                },
                [this, target](const std::string& reason) { AbortSwitch(target, reason); });
        },
        chosen ? &*chosen : nullptr, previous);
}

// Shows another player's park. The own instance is neither disposed nor rebuilt here; it stays in
// _own, ready for the way back.
void InstanceManager::OnSwitchToOtherUserPark(const server::SwitchToOtherUserParkMessage& message) {
    _bus.Publish(kernel::CloseCurrentWindowMessage(_sender, false));
    const std::int32_t typeNumber = message.InstanceTyp();
    // Accepts 1 to 3. A 0 would be the own park, which has its own message, and a 4 would pass the
    // cast but match no enumerator; both are logged and dropped before anything is switched.
    if (typeNumber < static_cast<std::int32_t>(InstanceType::Friend) ||
        typeNumber > static_cast<std::int32_t>(InstanceType::GuildMember)) {
        kernel::Logger::Log("[Park] no foreign park of instance type " + std::to_string(typeNumber),
                            kernel::LogLevel::Error);
        return;
    }
    const auto type = static_cast<InstanceType>(typeNumber);
    IAllParksManager* allParks = _allParks.Get();
    std::optional<VOParkTemplate> chosen;
    if (allParks != nullptr && allParks->DefaultParkTemplate() != nullptr) {
        chosen = *allParks->DefaultParkTemplate();
    }
    // A foreign park shown before is left for good: it is disposed with the switch.
    Instance* toDispose = _friend.get();
    std::string userId = message.UserId();
    std::function<void()> callback = message.Callback();
    StartSwitching(
        [this, type, chosen, userId, callback] {
            // The former foreign instance is moved out first, because assigning to _friend would
            // otherwise destroy it at once.
            if (_friend != nullptr) {
                _released.push_back(std::move(_friend));
            }
            _friend = CreateInstance(userId, type, chosen ? &*chosen : nullptr);
            _current = _friend.get();
            if (chosen) {
                _runtime.Host.LoadScene(chosen->SceneName());
            }
            Instance* target = _friend.get();
            // The own park is reported as the old one even when the player goes from one foreign
            // park straight to another. From a Friend park to a GuildMember park, for instance,
            // the callback gets Own as old type, so no friend window opens.
            Instance* own = _own.get();
            target->ParkManager().Load(
                [this, own, target, callback] {
                    ParkSwitchedCallback(own, InstanceType::Own, target, callback);
                },
                [this, target](const std::string& reason) { AbortSwitch(target, reason); });
        },
        chosen ? &*chosen : nullptr, toDispose);
}

// The common entry for both kinds of switch. A request that comes while a switch is running is
// dropped, not queued.
void InstanceManager::StartSwitching(SwitchAction action, const VOParkTemplate* parkTemplate,
                                     Instance* toDispose) {
    if (_switching) {
        return;
    }
    // The screen is optional; without it a log line takes its place and the switch goes on.
    if (IParkSwitchLoadingScreen* screen = _runtime.LoadingScreen.Get()) {
        screen->ParkSwitchLoadingScreen(parkTemplate);
    } else {
        kernel::Logger::Log("[Park] park switch loading screen for " + TemplateName(parkTemplate),
                            kernel::LogLevel::Log);
    }
    // Handles of finished routines are removed here, so the list doesn't grow with each switch.
    // The new handle is kept for the destructor to stop.
    std::erase_if(_routines, [](const platform::RoutineHandle& routine) { return !routine.Running(); });
    _routines.push_back(_runtime.Host.StartRoutine(SwitchRoutine(std::move(action), toDispose)));
}

// The action is taken by value, so it lives in the coroutine's frame across the wait, after the
// caller has returned.
platform::Routine InstanceManager::SwitchRoutine(SwitchAction action, Instance* toDispose) {
    _switching = true;
    // Cancelled before the wait and before any disposal, since a mode may still hold objects of
    // the park being left.
    if (_inputManager != nullptr && _inputManager->GetCurrentInputMode() != nullptr) {
        _inputManager->StopInputMode(kernel::InputModeStop::Cancel);
    }
    co_await platform::WaitSeconds(SwitchDelaySeconds);
    // Instances left by earlier switches have nothing running any more.
    _released.clear();
    // The instance is disposed while _own or _friend still holds it. The action then moves it to
    // _released, which was cleared just above, so it stays in memory, disposed, until a later
    // switch clears the list again.
    if (toDispose != nullptr) {
        toDispose->Dispose();
    }
    action();
}

// Runs when the new park has loaded. The requester's callback and the ParkSwitchedMessage come
// before _switching is cleared, so a switch asked for from within them is turned away. oldInstance
// may be null; oldType comes separately and doesn't depend on it.
void InstanceManager::ParkSwitchedCallback(Instance* oldInstance, InstanceType oldType, Instance* newInstance,
                                           const std::function<void()>& callback) {
    _runtime.Host.ReleaseUnusedAssets();
    if (callback) {
        callback();
    }
    _bus.Publish(ParkSwitchedMessage(_sender, oldInstance, newInstance, newInstance->IsOwn()));
    _switching = false;
    _bus.Publish(kernel::HideLoadingScreenMessage(_sender));
    if (newInstance->IsOwn()) {
        if (IPopularityManager* popularity = _runtime.Popularity.Get()) {
            popularity->SetNewPopularity();
        }
    }
    // A friend's animals walk only while their park is shown; guild visits leave them alone.
    if (newInstance->InstanceTyp() == InstanceType::Friend || oldType == InstanceType::Friend) {
        // Going from the own park to a GuildMember park involves no Friend type, so no animal
        // changes its updater then.
        MoveAnimalsToUpdater(oldInstance, newInstance);
    }
    if (oldInstance == nullptr) {
        return;
    }
    // Coming home from an Applicant park shows GuildInvitesWindow again; going out from the own
    // park gives null and shows nothing.
    if (const char* window = WindowOfParkLeft(oldType)) {
        kernel::NavigateOptions options;
        options.ShowFadeIn = true;
        _bus.Publish(kernel::Navigate(_sender, window, kernel::NavigateAction::Show, options));
    }
}

// Without an updater nothing happens at all, so the jobs aren't cancelled either. Either instance
// may be null and is then skipped.
void InstanceManager::MoveAnimalsToUpdater(Instance* left, Instance* shown) {
    kernel::IUpdater* updater = _runtime.Updater.Get();
    if (updater == nullptr) {
        return;
    }
    const auto eachAnimal = [](Instance* instance, const std::function<void(park::IParkWalker&)>& act) {
        if (instance == nullptr) {
            return;
        }
        for (const world::GameEntityPtr& entity :
             instance->EntityManager().GetEntitiesOfType(world::GameEntityTypes::ANIMALS())) {
            // Null entities and animals without a walker module are passed over.
            if (auto* agent = entity ? entity->GetModule<park::IParkWalker>() : nullptr) {
                act(*agent);
            }
        }
    };
    eachAnimal(left, [updater](park::IParkWalker& agent) {
        agent.CancelCurrentJob();
        agent.LeaveUpdater(updater);
    });
    eachAnimal(shown, [updater](park::IParkWalker& agent) {
        agent.CancelCurrentJob();
        agent.JoinUpdater(updater);
    });
}

// Ends a switch whose load failed. Whatever the target was, the own park becomes current, the flag
// is cleared so that new switches are accepted, and the loading screen is taken down. No
// ParkSwitchedMessage is sent.
void InstanceManager::AbortSwitch(Instance* target, const std::string& reason) {
    kernel::Logger::Log("[Park] park switch failed, back to the own park: " + reason,
                        kernel::LogLevel::Error);
    if (kernel::ErrorLogger* errors = _runtime.Errors.Get()) {
        errors->LogError(platform::LogType::Warning, "park switch failed: " + reason, "InstanceManager");
    }
    // The failed foreign instance is left; it is released with the next switch, not here, inside
    // its own park manager's answer.
    if (_friend != nullptr && target == _friend.get()) {
        // Disposed through _friend before the move, which leaves that pointer null. When the own
        // park was the target, this branch is not entered.
        _friend->Dispose();
        _released.push_back(std::move(_friend));
    }
    // _current must not go on pointing at the failed instance, which a later switch destroys.
    _current = _own.get();
    _switching = false;
    _bus.Publish(kernel::HideLoadingScreenMessage(_sender));
}

} // namespace mirelon::park
