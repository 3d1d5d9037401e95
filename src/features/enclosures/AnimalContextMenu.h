#pragma once

#include "kernel/messages/MessageSender.h"
#include "kernel/services/ServiceManager.h"
#include "server/wallet/BuyOptionIds.h"
#include "server/wallet/VOPrice.h"
#include "ui/menus/ContextMenuConfigs.h"
#include "world/entities/GameEntityListeners.h"
#include "world/entities/IGameEntityModule.h"
#include "world/grid/Cell.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::kernel {
class IInputManager;
class IMessageBus;
class INotification;
} // namespace mirelon::kernel
namespace mirelon::park {
class IInstanceManager;
}
namespace mirelon::server {
class IPaymentManager;
class IWarehouseProduct;
} // namespace mirelon::server

namespace mirelon::features {

class AnimalDataProvider;

// What the animal's menu needs of the animals area (commands, breeding, petting, the growing-up
// discount), which is built elsewhere; the client reaches it through the service locator.
class IAnimalActions {
public:
    virtual ~IAnimalActions() = default;
    // "transgenderAnimal"; its execution toggles the gender.
    virtual void TransgenderAnimal(AnimalDataProvider& animal) = 0;
    // "freeAnimal" for the warehouse stack that took the animal in, at the cell it stood on.
    virtual void FreeAnimal(server::IWarehouseProduct& product, std::int32_t amount, world::Cell cell) = 0;
    // The paid "instantGrowUp".
    virtual void InstantGrowUp(const std::string& instanceId, const server::VOPrice& price,
                               std::int32_t amount, AnimalDataProvider& animal) = 0;
    // The male or the female of the running breeding of its enclosure.
    virtual bool IsAnimalBusy(const AnimalDataProvider& animal) const = 0;
    // The petting mode; setLastZoom as the caller asks.
    virtual void StartPetting(AnimalDataProvider& animal, bool setLastZoom) = 0;
    // The price after the first active growing-up discount; none while no such discount runs.
    virtual std::optional<server::VOPrice> DiscountedGrowUpPrice(const server::VOPrice& price) const = 0;
};

// An animal's menu and taps: a tap in the own park opens the menu (Buy, Free, gender, Pet and for
// a baby Instant growth, with Move and Remove), a long press pets it unless a need panel's mode
// runs. The menu's header reads its gender, youth, level, shine and native parks.
class AnimalContextMenu : public world::GameEntityModule,
                          public ui::IContextMenuProvider,
                          public ui::IContextMenuGenderProvider,
                          public ui::IContextMenuAnimalLevel,
                          public world::IEntityClickedModule,
                          public world::IEntityHeldDownHandler {
public:
    static constexpr const char* GrowUpBuyOption = server::buyoptions::AnimalGrowUpInstantPrice;

    struct Services {
        kernel::Later<kernel::IMessageBus> Bus;
        kernel::Later<kernel::IInputManager> Input;
        kernel::Later<park::IInstanceManager> Instances;
        kernel::Later<server::IPaymentManager> Payment;
        kernel::Later<IAnimalActions> Actions;
    };

    explicit AnimalContextMenu(Services services) : _services(std::move(services)) {}

    std::string ContextMenu() const override { return "StandardContextMenu"; }
    std::vector<ui::ContextMenuInfoElementConfig> GetContextMenuInfoElementConfigs() override;
    std::vector<ui::ContextMenuButtonConfig> GetContextMenuButtonConfigs() override;
    std::vector<ui::ContextMenuBaseButtonConfig> GetContextMenuBaseButtonConfigs() override;

    ui::ContextMenuGender GetGender() const override;
    bool IsBaby() const override;
    std::int32_t Level() const override;
    bool Shiny() const override;
    std::vector<park::ParkType> NativeParks() const override;

    bool EntityClicked(bool ownPark) override { return ownPark; }
    bool AvoidContextMenuWhenHandled() const override { return false; }
    void EntityHeldDown(std::optional<world::Cell> cell) override;

    bool IsBusy() const;
    bool IsGrowUpDiscountActive() const;
    // The buy option's price, or the discounted one while a growing-up discount runs.
    std::optional<server::VOPrice> GetInstantGrowPrice() const;

    void OnToggleGender();
    void OnPet();
    // The sell-or-free popup.
    void OnSell();
    // The popup's choice: the animal goes into the warehouse, and the stack that took it is then
    // sold, or freed for XP, at the cell it stood on. Closes the popup.
    void OnSellConfirmed(kernel::INotification& popup, bool free);
    // The growing-up popup with the price now; its confirmation pays exactly the price it showed,
    // and asks again with the new one when the price changed meanwhile.
    void OnInstantGrowPressed();
    void OnInstantGrowConfirmed(kernel::INotification& popup, const server::VOPrice& shown);

private:
    AnimalDataProvider* Animal() const;
    bool UnderConstruction() const;
    bool AnyNeedActive() const;

    Services _services;
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::features
