#pragma once

#include "features/enclosures/AnimalContextMenu.h"
#include "features/enclosures/AnimalDataProvider.h"
#include "kernel/services/ServiceManager.h"
#include "park/factories/IKindDataProviders.h"
#include "server/seams/IEventManager.h"

#include <memory>

namespace mirelon::park {
class IPlacementXpGrant;
class IPopularityManager;
class IUpgradePlayer;
} // namespace mirelon::park

namespace mirelon::kernel {
class IMessageBus;
class DateUtils;
class IGameConstants;
class ILoca;
class INavigator;
class ServiceCatalog;
} // namespace mirelon::kernel

namespace mirelon::park {
class IFactoryManager;
class IInstanceManager;
} // namespace mirelon::park
namespace mirelon::platform {
class RoutineHost;
}
namespace mirelon::server {
class IPaymentManager;
class IProductManager;
class ISettingsManager;
class ISoundManager;
class IStatistics;
} // namespace mirelon::server

namespace mirelon::features {

class IEnclosureExtensionStarter;
class ILairBreeding;
class IZookeeperWorkLog;

// What the menus, the lair and the job site take from areas made after the providers, each when
// first asked.
struct EnclosureLateSources {
    // The client's extension mode; without one the enclosure menu has no extend button.
    kernel::Later<IEnclosureExtensionStarter> Extension;
    // The animal commands come from the animals area, so the menu looks its services up when used.
    AnimalContextMenu::Services AnimalMenu;
    kernel::Later<ILairBreeding> Lair;
    kernel::Later<IZookeeperWorkLog> WorkLog;
};

// What the enclosure objects' modules take besides the providers' services, each when first asked.
struct EnclosureObjectSources {
    kernel::Later<server::IStatistics> Statistics;
    kernel::Later<server::IPaymentManager> Payment;
    kernel::Later<server::ISettingsManager> Settings;
    kernel::Later<park::IUpgradePlayer> Player;
    kernel::Later<park::IPlacementXpGrant> XpGrant;
    // The running events, whose lair-upgrade sale lowers the objects' upgrade prices.
    kernel::Later<server::IEventManager> Events;
};

// The enclosure, animal and enclosure object data providers the park's factories build, with the
// enclosures' containers and the enclosure objects' need modules.
class KindDataProviders : public park::IKindDataProviders {
public:
    KindDataProviders(kernel::Later<kernel::DateUtils> clock, AnimalDataProvider::RandomDraw random,
                      kernel::Later<kernel::IInputManager> input = {}, kernel::Later<kernel::ILoca> loca = {},
                      kernel::Later<park::IPopularityManager> popularity = {},
                      kernel::Later<kernel::IMessageBus> bus = {},
                      kernel::Later<server::ISoundManager> sounds = {},
                      kernel::Later<platform::RoutineHost> routines = {},
                      kernel::Later<kernel::IGameConstants> constants = {},
                      kernel::Later<park::IInstanceManager> instances = {},
                      EnclosureObjectSources objects = {}, kernel::Later<kernel::INavigator> navigator = {},
                      kernel::Later<server::IProductManager> products = {},
                      kernel::Later<park::IFactoryManager> factories = {}, EnclosureLateSources late = {});

    std::shared_ptr<park::ParkObjectDataProvider>
    MakeEnclosureDataProvider(world::GameEntity& owner, park::VOEnclosureTemplate& templ,
                              park::VOEnclosure& data) const override;
    std::shared_ptr<park::ParkObjectDataProvider> MakeAnimalDataProvider(world::GameEntity& owner,
                                                                         park::VOAnimalTemplate& templ,
                                                                         park::VOAnimal& data,
                                                                         bool lowGraphics) const override;
    // Null unless the provider is this area's enclosure provider.
    std::shared_ptr<world::EntityModule>
    MakeEnclosureContainer(world::GameEntity& owner, park::ParkObjectDataProvider& provider,
                           kernel::IMessageBus& bus, world::PinModule& pin,
                           park::IInstanceManager& instances) const override;
    // Care, feed and play; none unless the container is this area's.
    std::vector<std::shared_ptr<world::EntityModule>>
    MakeEnclosureNeedModules(world::GameEntity& owner, park::ParkObjectDataProvider& provider,
                             world::EntityModule& container, kernel::IMessageBus& bus, world::PinModule& pin,
                             park::IInstanceManager& instances) const override;
    std::shared_ptr<world::EntityModule> MakeEnclosureMenu() const override;
    std::shared_ptr<world::EntityModule> MakeAnimalMenu() const override;
    std::shared_ptr<park::ParkObjectDataProvider>
    MakeEnclosureObjectDataProvider(world::GameEntity& owner, park::VOEnclosureObjectTemplate& templ,
                                    park::VOEnclosureObject& data) const override;
    // The water hole's, trough's or toy's need module, or the lair's module.
    std::shared_ptr<world::EntityModule>
    MakeEnclosureObjectModule(world::GameEntity& owner, park::ParkObjectDataProvider& provider,
                              park::IFactoryManager* factoryManager) const override;
    // Null unless the provider is this area's enclosure provider.
    std::shared_ptr<world::EntityModule>
    MakeEnclosureJobSite(world::GameEntity& owner, park::ParkObjectDataProvider& provider) const override;

private:
    kernel::Later<kernel::DateUtils> _clock;
    AnimalDataProvider::RandomDraw _random;
    kernel::Later<kernel::IInputManager> _input;
    kernel::Later<kernel::ILoca> _loca;
    kernel::Later<park::IPopularityManager> _popularity;
    kernel::Later<kernel::IMessageBus> _bus;
    kernel::Later<server::ISoundManager> _sounds;
    kernel::Later<platform::RoutineHost> _routines;
    kernel::Later<kernel::IGameConstants> _constants;
    kernel::Later<park::IInstanceManager> _instances;
    EnclosureObjectSources _objects;
    kernel::Later<kernel::INavigator> _navigator;
    kernel::Later<server::IProductManager> _products;
    kernel::Later<park::IFactoryManager> _factories;
    EnclosureLateSources _late;
};

// Registers the providers before the list, so the factory manager finds them when it is made.
void AddEnclosureServices(kernel::ServiceCatalog& catalog);

} // namespace mirelon::features
