#pragma once

#include "kernel/services/ServiceManager.h"

namespace mirelon::kernel {
class ILoadingScreen;
class ILoca;
class IMessageBus;
} // namespace mirelon::kernel
namespace mirelon::park {
class IAllParksManager;
class IInstanceManager;
class ParkService;
} // namespace mirelon::park
namespace mirelon::platform {
class RoutineHost;
}
namespace mirelon::server {
class IUnlockManager;
class IUserManager;
} // namespace mirelon::server

namespace mirelon::features {

// What the transport building and its window take, each resolved when first used.
struct TransportServices {
    kernel::Later<kernel::IMessageBus> Bus;
    kernel::Later<park::IInstanceManager> Instances;
    kernel::Later<park::IAllParksManager> AllParks;
    kernel::Later<server::IUnlockManager> Unlocks;
    kernel::Later<park::ParkService> Parks;
    kernel::Later<server::IUserManager> Users;
    kernel::Later<kernel::ILoca> Loca;
    kernel::Later<kernel::ILoadingScreen> LoadingScreen;
    // The scene's routine host; without one a wait runs on the window itself.
    kernel::Later<platform::RoutineHost> Routines;

    static TransportServices From(kernel::IServiceLocator& locator);
    // The template id of the park being shown; empty without one.
    std::string CurrentParkTemplateId() const;
};

} // namespace mirelon::features
