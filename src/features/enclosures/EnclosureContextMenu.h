#pragma once

#include "features/products/ProductFilter.h"
#include "kernel/messages/MessageSender.h"
#include "kernel/messages/Navigate.h"
#include "kernel/services/ServiceManager.h"
#include "ui/menus/ContextMenuConfigs.h"
#include "world/entities/GameEntityListeners.h"
#include "world/entities/IGameEntityModule.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::kernel {
class IMessageBus;
}
namespace mirelon::park {
class IFactoryManager;
class IInstanceManager;
class IPopularityManager;
} // namespace mirelon::park
namespace mirelon::server {
class IProductManager;
}

namespace mirelon::features {

class AnimalDataProvider;
class EnclosureDataProvider;
class ProductManager;

// The enclosure's context menu and its tap: a tap in the own park opens the menu. Two info rows
// (the animals against the room there is, the popularity now and with needs ignored), the buttons
// Extend and Call zookeeper (once built, the latter while the park has a zookeeper), Buy, Info and
// Sell, and the base pair Move and Remove, Remove asking first.
// It reads the enclosure's data provider and container when the menu opens and holds neither.
class EnclosureContextMenu : public world::GameEntityModule,
                             public ui::IContextMenuProvider,
                             public ui::IContextMenuNameProvider,
                             public world::IEntityClickedModule {
public:
    static constexpr const char* AnimalsIcon = "quest_dinos_big";
    static constexpr const char* PopularityIcon = "visitor_big";
    static constexpr const char* ZookeeperIcon = "icon_call_employee";

    struct Services {
        kernel::Later<park::IPopularityManager> Popularity;
        kernel::Later<kernel::IMessageBus> Bus;
        // Starts the extension mode for the enclosure; without one the Extend button is left out.
        std::function<void(world::GameEntity& enclosure)> StartExtension;
        // The park shown, whose zookeepers answer a call and whose paths they walk.
        kernel::Later<park::IInstanceManager> Instances;
        // The catalogue and the templates behind the shop's offer for the enclosure.
        kernel::Later<server::IProductManager> Products;
        kernel::Later<park::IFactoryManager> Factories;
    };

    explicit EnclosureContextMenu(Services services) : _services(std::move(services)) {}

    std::string ContextMenu() const override { return "StandardContextMenu"; }
    // The rows need the enclosure's container (what it holds); without one there are none.
    std::vector<ui::ContextMenuInfoElementConfig> GetContextMenuInfoElementConfigs() override;
    std::vector<ui::ContextMenuButtonConfig> GetContextMenuButtonConfigs() override;
    std::vector<ui::ContextMenuBaseButtonConfig> GetContextMenuBaseButtonConfigs() override;
    std::vector<std::string> GetName() const override;

    bool EntityClicked(bool ownPark) override { return ownPark; }
    bool AvoidContextMenuWhenHandled() const override { return false; }

    // "-/-" without animals, else "count/fit (max mates)".
    static std::string AnimalCountLabel(std::int32_t animals, std::int32_t maxAnimals, std::int32_t maxMates);
    // The animals that fit: none without animals, else the first animal's most room mates or the
    // space over its needed space, whichever is less.
    static std::int32_t MaxAnimals(std::int32_t animals, std::int32_t space, std::int32_t neededSpace,
                                   std::int32_t maxMates);

    // Sends the nearest zookeeper to care for the enclosure.
    void OnCallZookeeper();

    // The shop's offer for the enclosure: its shop sub-category among the animal and enclosure
    // constructions, without the enclosure itself and, once an animal lives there, without the other
    // species and the toys this one does not play with.
    ProductFilter GetProductFilter() const;
    // Construction products of animals of another species than the animal's.
    static std::vector<std::string> GetAnimalProducts(const ProductManager& products,
                                                      const AnimalDataProvider& animal);
    // Toy products (enclosure objects of the toy type) other than the animal's own toy; none when
    // the species does not play.
    static std::vector<std::string> GetToyProducts(const ProductManager& products,
                                                   const park::IFactoryManager& factories,
                                                   const AnimalDataProvider& animal);

private:
    EnclosureDataProvider* Enclosure() const;
    bool ParkHasZookeeper() const;
    // Buy opens the shop, Info the enclosure's information window.
    void OpenWindow(const char* window, kernel::WindowMode mode,
                    std::shared_ptr<kernel::BaseWindowAction> action = nullptr);

    Services _services;
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::features
