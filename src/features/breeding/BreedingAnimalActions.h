#pragma once

#include "features/enclosures/AnimalContextMenu.h"
#include "features/enclosures/info/EnclosureBreedingCheck.h"
#include "kernel/services/ServiceManager.h"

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
                          kernel::Later<IPettingStarter> petting = {})
        : _breeding(breeding), _payment(payment), _petting(petting) {}

    void TransgenderAnimal(AnimalDataProvider& animal) override;
    // Only stacks of the warehouse can be freed; another kind of stack is logged.
    void FreeAnimal(server::IWarehouseProduct& product, std::int32_t amount, world::Cell cell) override;
    void InstantGrowUp(const std::string& instanceId, const server::VOPrice& price, std::int32_t amount,
                       AnimalDataProvider& animal) override;
    bool IsAnimalBusy(const AnimalDataProvider& animal) const override;
    void StartPetting(AnimalDataProvider& animal, bool setLastZoom) override;
    // No growing-up discount runs while no event manager is built.
    std::optional<server::VOPrice> DiscountedGrowUpPrice(const server::VOPrice& /*price*/) const override {
        return std::nullopt;
    }

    void SwitchGender(AnimalDataProvider& animal) override { TransgenderAnimal(animal); }

private:
    kernel::Later<IBreedingManager> _breeding;
    kernel::Later<server::IPaymentManager> _payment;
    kernel::Later<IPettingStarter> _petting;
};

} // namespace mirelon::features
