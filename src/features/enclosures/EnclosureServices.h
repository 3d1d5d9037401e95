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
class ILoca;
class ServiceCatalog;
} // namespace mirelon::kernel

namespace mirelon::features {

// The enclosure and animal data providers the park's factories build.
class KindDataProviders : public park::IKindDataProviders {
public:
    KindDataProviders(kernel::Later<kernel::DateUtils> clock, AnimalDataProvider::RandomDraw random,
                      kernel::Later<kernel::IInputManager> input = {}, kernel::Later<kernel::ILoca> loca = {},
                      kernel::Later<park::IPopularityManager> popularity = {},
                      kernel::Later<kernel::IMessageBus> bus = {});

    std::shared_ptr<park::ParkObjectDataProvider>
    MakeEnclosureDataProvider(world::GameEntity& owner, park::VOEnclosureTemplate& templ,
                              park::VOEnclosure& data) const override;
    std::shared_ptr<park::ParkObjectDataProvider> MakeAnimalDataProvider(world::GameEntity& owner,
                                                                         park::VOAnimalTemplate& templ,
                                                                         park::VOAnimal& data,
                                                                         bool lowGraphics) const override;
    std::shared_ptr<world::EntityModule> MakeEnclosureMenu() const override;

private:
    kernel::Later<kernel::DateUtils> _clock;
    AnimalDataProvider::RandomDraw _random;
    kernel::Later<kernel::IInputManager> _input;
    kernel::Later<kernel::ILoca> _loca;
    kernel::Later<park::IPopularityManager> _popularity;
    kernel::Later<kernel::IMessageBus> _bus;
};

// Registers the providers before the list, so the factory manager finds them when it is made.
void AddEnclosureServices(kernel::ServiceCatalog& catalog);

} // namespace mirelon::features
