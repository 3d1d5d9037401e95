#pragma once

#include "content/resources/IContentHost.h"
#include "kernel/messages/MessageSender.h"
#include "kernel/seams/IStartupServices.h"
#include "kernel/services/IInitializable.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "kernel/services/ServiceManager.h"
#include "park/instances/IInstanceManager.h"
#include "park/managers/ParkManagerEnvironment.h"
#include "platform/loop/Routine.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::kernel {
class IInputManager;
class ILoca;
class IPopupManager;
class IUpdater;
} // namespace mirelon::kernel
namespace mirelon::server {
class IActionFactory;
class SwitchToOtherUserParkMessage;
} // namespace mirelon::server

namespace mirelon::content {
class SwitchToOwnParkMessage;
} // namespace mirelon::content

namespace mirelon::park {

class IParkSwitchLoadingScreen;
class IPopularityManager;
class VOParkTemplate;

// What the park layer's services get from the platform and the scene root, registered by the
// park layer's catalogue as one instance.
struct ParkRuntime {
    IParkHost& Host;
    const platform::DataFolder* Data = nullptr;
    std::function<std::unique_ptr<park::IPathNetwork>()> NewPathNetwork;
    kernel::Later<ITerrainManager> Terrain;
    kernel::Later<IExtensionManager> Extensions;
    kernel::Later<server::ISettingsManager> Settings;
    kernel::Later<IFactoryManager> Factory;
    kernel::Later<IInitializableFactoryManager> FactoryLifecycle;
    kernel::Later<kernel::ErrorLogger> Errors;
    kernel::Later<IParkSwitchLoadingScreen> LoadingScreen;
    // Told after every switch to the own park.
    kernel::Later<IPopularityManager> Popularity;
    // The application's updater, which the walkers of the park shown are on.
    kernel::Later<kernel::IUpdater> Updater;
    kernel::Later<kernel::IPopupManager> Popups;
    kernel::Later<kernel::ILoca> Loca;
    kernel::Later<server::IActionFactory> Actions;
    kernel::Later<world::SimpleGameEntityFactory> PlainEntities;
    kernel::Later<IVideoAdBillboard> Billboard;
};

// The park instances: the own park, at most one foreign park, which one is shown, the own park's
// load at start-up, and every switch between parks.
class InstanceManager : public IInstanceManager,
                        public kernel::IInitializable,
                        public kernel::IParkLocation,
                        public content::IManifestPhaseListener {
public:
    // The wait between the loading screen and the switch itself.
    static constexpr float SwitchDelaySeconds = 0.5f;

    using Inject =
        kernel::Inject<kernel::IMessageBus, ParkService, kernel::Optional<server::IUserManager>,
                       kernel::Optional<kernel::IInputManager>, kernel::Later<IAllParksManager>, ParkRuntime>;
    InstanceManager(kernel::IMessageBus& bus, ParkService& parkService, server::IUserManager* userManager,
                    kernel::IInputManager* inputManager, kernel::Later<IAllParksManager> allParks,
                    ParkRuntime& runtime);
    ~InstanceManager() override;

    Instance& Own() const override;
    Instance* Friend() const override { return _friend.get(); }
    Instance& Current() const override;
    bool IsOwn() const override { return _current != nullptr && _current == _own.get(); }
    bool Switching() const override { return _switching; }
    world::IEntityManager* CurrentEntityManager() const override;

    kernel::InitPriority Priority() const override { return kernel::InitPriority::PreInit3; }
    bool IsInitialized() const override;
    void Initialize() override;
    void InitPhase(kernel::InitPriority) override {}
    void DeInitialize() override;
    std::string ToString() const override { return "InstanceManager"; }

    // The park manager of the current instance, which the manifest loader refreshes when the last
    // manifest is in and its prototypes are complete.
    void OnManifestPhaseFinished() override;
    bool IsOwnParkShown() const override { return IsOwn(); }

private:
    std::unique_ptr<Instance> CreateInstance(const std::string& userId, InstanceType type,
                                             const VOParkTemplate* parkTemplate);
    void OnSwitchToOwnPark(const content::SwitchToOwnParkMessage& message);
    void OnSwitchToOtherUserPark(const server::SwitchToOtherUserParkMessage& message);
    using SwitchAction = std::function<void()>;
    void StartSwitching(SwitchAction action, const VOParkTemplate* parkTemplate, Instance* toDispose);
    platform::Routine SwitchRoutine(SwitchAction action, Instance* toDispose);
    void ParkSwitchedCallback(Instance* oldInstance, InstanceType oldType, Instance* newInstance,
                              const std::function<void()>& callback);
    void AbortSwitch(Instance* target, const std::string& reason);
    // The animals of the park left drop their jobs and leave the updater; those of the park
    // shown drop theirs and join it.
    void MoveAnimalsToUpdater(Instance* left, Instance* shown);
    std::string PlayerId() const;

    kernel::IMessageBus& _bus;
    ParkService& _parkService;
    server::IUserManager* _userManager;
    kernel::IInputManager* _inputManager;
    kernel::Later<IAllParksManager> _allParks;
    ParkRuntime& _runtime;
    ParkManagerEnvironment _environment;
    std::unique_ptr<Instance> _own;
    std::unique_ptr<Instance> _friend;
    Instance* _current = nullptr;
    bool _switching = false;
    // Instances left behind by a switch, released once nothing of theirs runs any more.
    std::vector<std::unique_ptr<Instance>> _released;
    std::vector<kernel::MessageSubscriptionToken> _subscriptions;
    std::vector<platform::RoutineHandle> _routines;
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::park
