#pragma once

#include "kernel/services/ServiceManager.h"

namespace mirelon::kernel {
class IMessageBus;
class ErrorLogger;
class ILoca;
class IPopupManager;
} // namespace mirelon::kernel
namespace mirelon::platform {
class DataFolder;
}
namespace mirelon::server {
class IActionFactory;
class ISettingsManager;
class IUserManager;
} // namespace mirelon::server

namespace mirelon::world {
class SimpleGameEntityFactory;
}

namespace mirelon::park {

class IAllParksManager;
class IExtensionManager;
class IInstanceManager;
class IParkHost;
class IFactoryManager;
class IInitializableFactoryManager;
class IVideoAdBillboard;
class ITerrainManager;
class ParkService;

// What every park manager borrows. The instance manager owns it and hands it to the managers it
// makes; services built after the instance manager are reached through Later.
struct ParkManagerEnvironment {
    kernel::IMessageBus& Bus;
    ParkService& Park;
    IParkHost& Host;
    server::IUserManager* Users = nullptr;
    // The device folder of the prototypes cache; without one the prototypes are not cached.
    const platform::DataFolder* Data = nullptr;
    IInstanceManager* Instances = nullptr;
    kernel::Later<IAllParksManager> AllParks;
    kernel::Later<ITerrainManager> Terrain;
    kernel::Later<IExtensionManager> Extensions;
    kernel::Later<server::ISettingsManager> Settings;
    kernel::Later<IFactoryManager> Factory;
    kernel::Later<IInitializableFactoryManager> FactoryLifecycle;
    kernel::Later<kernel::ErrorLogger> Errors;
    // The support-reward offers of the own park: the popup queue, their texts and their actions.
    kernel::Later<kernel::IPopupManager> Popups;
    kernel::Later<kernel::ILoca> Loca;
    kernel::Later<server::IActionFactory> Actions;
    // The own park's video-ad billboard: the plain entities' factory and the modules of the area.
    kernel::Later<world::SimpleGameEntityFactory> PlainEntities;
    kernel::Later<IVideoAdBillboard> Billboard;
};

} // namespace mirelon::park
