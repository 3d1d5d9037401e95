/*
 * Creates the behaviour modules that the park attaches to its money, transport, lottery, advisor
 * and waste bin buildings. AddBuildingServices sets up one BuildingModules object at startup and
 * registers it as park::IBuildingModules. Each Make call then combines the building it is given
 * with the service bundles stored in that object and hands back a new module. The factory keeps no
 * reference to what it makes.
 */
#include "features/buildings/money/BuildingModules.h"

#include "features/buildings/lottery/LotteryModule.h"
#include "features/buildings/lottery/TreasureChestSeams.h"
#include "features/buildings/money/IPushNotificationManager.h"
#include "features/buildings/money/StoreModule.h"
#include "features/buildings/money/TicketOfficeModule.h"
#include "features/buildings/transport/TransportBuildingModule.h"
#include "features/buildings/waste/WasteBinModule.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/ServiceCatalog.h"
#include "park/construction/IVideoAdsManager.h"
#include "park/instances/IInstanceManager.h"
#include "platform/tween/TweenManager.h"
#include "server/seams/ISettingsManager.h"
#include "server/seams/ISoundManager.h"

#include <memory>

namespace mirelon::features {

// The entries are matched by position, so a new service has to be added at the same place here as
// in MoneyServices. Each is a Later handle, which lets the bundle be built before the services
// themselves are there.
MoneyServices MoneyServices::From(kernel::IServiceLocator& locator) {
    return MoneyServices{kernel::Later<kernel::IGameConstants>(locator),
                         kernel::Later<server::ISoundManager>(locator),
                         kernel::Later<kernel::ILoca>(locator),
                         kernel::Later<platform::TweenManager>(locator),
                         kernel::Later<kernel::IMessageBus>(locator),
                         kernel::Later<park::IInstanceManager>(locator),
                         kernel::Later<park::IVideoAdsManager>(locator),
                         kernel::Later<server::ISettingsManager>(locator),
                         kernel::Later<IEntranceVisitors>(locator),
                         kernel::Later<features::IPushNotificationManager>(locator)};
}

std::shared_ptr<world::EntityModule> BuildingModules::MakeStoreModule(world::GameEntity& /*owner*/,
                                                                      park::BuildingDataProvider& building,
                                                                      world::PinModule& pin) const {
    return std::make_shared<StoreModule>(building, pin, _services);
}

std::shared_ptr<world::EntityModule>
BuildingModules::MakeTicketOfficeModule(world::GameEntity& /*owner*/, park::BuildingDataProvider& building,
                                        world::PinModule& pin) const {
    return std::make_shared<TicketOfficeModule>(building, pin, _services);
}

// The pin module is part of the shared signature but is not used, as the transport module takes
// only the building and its services.
std::shared_ptr<world::EntityModule> BuildingModules::MakeTransportBuildingModule(
    world::GameEntity& /*owner*/, park::BuildingDataProvider& building, world::PinModule& /*pin*/) const {
    return std::make_shared<TransportBuildingModule>(building, _transport);
}

std::shared_ptr<world::EntityModule> BuildingModules::MakeLotteryModule(world::GameEntity& /*owner*/,
                                                                        park::BuildingDataProvider& building,
                                                                        world::PinModule& pin) const {
    // Resolved here and not in the constructor, because LotteryModule holds the manager by
    // reference and so needs a real object.
    ITreasureChestManager* chests = _chests.Get();
    if (chests == nullptr) {
        return nullptr;
    }
    // The bus may be null: LotteryModule checks it before opening its window. It is fetched once,
    // so the module keeps this pointer for its whole life.
    return std::make_shared<LotteryModule>(building, pin, *chests, _services.Bus.Get());
}

// AdvisorModule takes its services by value, so each advisor gets its own copy and the bundle here
// stays intact for the next one.
std::shared_ptr<world::EntityModule> BuildingModules::MakeAdvisorModule(world::GameEntity& /*owner*/) const {
    return std::make_shared<AdvisorModule>(_advisor);
}

std::shared_ptr<world::EntityModule> BuildingModules::MakeWasteBinModule(world::GameEntity& /*owner*/,
                                                                         park::BuildingDataProvider& building,
                                                                         world::PinModule& pin) const {
    return std::make_shared<WasteBinModule>(building, pin, _services);
}

void AddBuildingServices(kernel::ServiceCatalog& catalog) {
    // The handles are made from this ServiceManager, so it must outlive the modules object that
    // stores them.
    catalog.AddInstances([](kernel::ServiceManager& services) -> std::shared_ptr<void> {
        auto modules = std::make_shared<BuildingModules>(
            MoneyServices::From(services), TransportServices::From(services), AdvisorServices::From(services),
            kernel::Later<ITreasureChestManager>(services));
        // Registered under the interface type and as a raw pointer, which by itself does not keep
        // the object alive.
        services.RegisterInstance<park::IBuildingModules>(std::nullopt, modules.get());
        // This is the only owning pointer that leaves the callback. Whoever receives it must hold
        // it for as long as the registration is in use, or the pointer registered above would
        // dangle.
        return modules;
    });
}

} // namespace mirelon::features
