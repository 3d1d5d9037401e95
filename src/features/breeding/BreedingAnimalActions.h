#pragma once

#include "features/enclosures/AnimalContextMenu.h"
#include "features/enclosures/info/EnclosureBreedingCheck.h"
#include "kernel/services/ServiceManager.h"
#include "server/seams/IEventManager.h"

namespace mirelon::server {
class IPaymentManager;
}

namespace mirelon::features {

class IBreedingManager;
class IPettingStarter;

// The animal menu's and the enclosure information's commands on one animal: gender switch,
// freeing, the paid growing-up, the breeding state and the start of a petting.
class BreedingAnimalActions final : public IAnimalActions, public IAnimalGenderSwitch {
public:
    BreedingAnimalActions(kernel::Later<IBreedingManager> breeding,
                          kernel::Later<server::IPaymentManager> payment,
                          kernel::Later<IPettingStarter> petting = {},
                          kernel::Later<server::IEventManager> events = {})
        : _breeding(breeding), _payment(payment), _petting(petting), _events(events) {}

    void TransgenderAnimal(AnimalDataProvider& animal) override;
    // Only stacks of the warehouse can be freed; another kind of stack is logged.
    void FreeAnimal(server::IWarehouseProduct& product, std::int32_t amount, world::Cell cell) override;
    void InstantGrowUp(const std::string& instanceId, const server::VOPrice& price, std::int32_t amount,
                       AnimalDataProvider& animal) override;
    bool IsAnimalBusy(const AnimalDataProvider& animal) const override;
    void StartPetting(AnimalDataProvider& animal, bool setLastZoom) override;
    // The running instant-grow-up sale's price, max(1, floor(percent × price / 100)); none without one.
    std::optional<server::VOPrice> DiscountedGrowUpPrice(const server::VOPrice& price) const override;

    void SwitchGender(AnimalDataProvider& animal) override { TransgenderAnimal(animal); }

private:
    kernel::Later<IBreedingManager> _breeding;
    kernel::Later<server::IPaymentManager> _payment;
    kernel::Later<IPettingStarter> _petting;
    kernel::Later<server::IEventManager> _events;
};

} // namespace mirelon::features
