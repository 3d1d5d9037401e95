#pragma once

#include "features/enclosures/AnimalDataProvider.h"
#include "kernel/services/ServiceManager.h"
#include "park/factories/IKindDataProviders.h"

#include <memory>

namespace mirelon::park {
class IPopularityManager;
}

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
class IProductManager;
class ISoundManager;
} // namespace mirelon::server

namespace mirelon::features {

// The enclosure and animal data providers the park's factories build.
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
                      kernel::Later<kernel::INavigator> navigator = {},
                      kernel::Later<server::IProductManager> products = {},
                      kernel::Later<park::IFactoryManager> factories = {});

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
    kernel::Later<kernel::INavigator> _navigator;
    kernel::Later<server::IProductManager> _products;
    kernel::Later<park::IFactoryManager> _factories;
};

// Registers the providers before the list, so the factory manager finds them when it is made.
void AddEnclosureServices(kernel::ServiceCatalog& catalog);

} // namespace mirelon::features
