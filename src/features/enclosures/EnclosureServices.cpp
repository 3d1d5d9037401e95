#include "features/enclosures/EnclosureServices.h"

#include "features/enclosures/EnclosureContextMenu.h"
#include "features/enclosures/EnclosureDataProvider.h"
#include "kernel/seams/IInputManager.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/ServiceCatalog.h"
#include "kernel/values/DateUtils.h"
#include "park/popularity/IPopularityManager.h"

#include <random>

namespace mirelon::features {

KindDataProviders::KindDataProviders(kernel::Later<kernel::DateUtils> clock,
                                     AnimalDataProvider::RandomDraw random,
                                     kernel::Later<kernel::IInputManager> input,
                                     kernel::Later<kernel::ILoca> loca,
                                     kernel::Later<park::IPopularityManager> popularity,
                                     kernel::Later<kernel::IMessageBus> bus)
    : _clock(clock), _random(std::move(random)), _input(input), _loca(loca), _popularity(popularity),
      _bus(bus) {}

std::shared_ptr<park::ParkObjectDataProvider>
KindDataProviders::MakeEnclosureDataProvider(world::GameEntity& owner, park::VOEnclosureTemplate& templ,
                                             park::VOEnclosure& data) const {
    return std::make_shared<EnclosureDataProvider>(owner, templ, data, _loca);
}

std::shared_ptr<park::ParkObjectDataProvider>
KindDataProviders::MakeAnimalDataProvider(world::GameEntity& /*owner*/, park::VOAnimalTemplate& templ,
                                          park::VOAnimal& data, bool lowGraphics) const {
    return std::make_shared<AnimalDataProvider>(
        templ, data, AnimalDataProvider::Services{_clock.Get(), _random, lowGraphics, _input});
}

std::shared_ptr<world::EntityModule> KindDataProviders::MakeEnclosureMenu() const {
    // The extension mode is not wired into the client yet, so the menu offers no Extend.
    return std::make_shared<EnclosureContextMenu>(EnclosureContextMenu::Services{_popularity, _bus, {}});
}

void AddEnclosureServices(kernel::ServiceCatalog& catalog) {
    catalog.AddInstances([](kernel::ServiceManager& services) -> std::shared_ptr<void> {
        auto engine = std::make_shared<std::mt19937>(std::random_device{}());
        auto providers = std::make_shared<KindDataProviders>(
            kernel::Later<kernel::DateUtils>(services),
            [engine] {
                // Only the engine's raw output: [0, 1] inclusive, as the gender draw expects.
                return static_cast<float>((*engine)()) / static_cast<float>(std::mt19937::max());
            },
            kernel::Later<kernel::IInputManager>(services), kernel::Later<kernel::ILoca>(services),
            kernel::Later<park::IPopularityManager>(services), kernel::Later<kernel::IMessageBus>(services));
        services.RegisterInstance<park::IKindDataProviders>(std::nullopt, providers.get());
        return providers;
    });
}

} // namespace mirelon::features
