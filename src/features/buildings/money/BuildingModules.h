#pragma once

#include "features/buildings/money/MoneyServices.h"
#include "park/buildings/IBuildingModules.h"

namespace mirelon::kernel {
class ServiceCatalog;
}

namespace mirelon::features {

// The store and ticket-office modules the park's building factory adds.
class BuildingModules : public park::IBuildingModules {
public:
    explicit BuildingModules(MoneyServices services) : _services(std::move(services)) {}

    std::shared_ptr<world::EntityModule> MakeStoreModule(world::GameEntity& owner,
                                                         park::BuildingDataProvider& building,
                                                         world::PinModule& pin) const override;
    std::shared_ptr<world::EntityModule> MakeTicketOfficeModule(world::GameEntity& owner,
                                                                park::BuildingDataProvider& building,
                                                                world::PinModule& pin) const override;

private:
    MoneyServices _services;
};

// Registers the modules before the list, so the factory manager finds them when it is made.
void AddBuildingServices(kernel::ServiceCatalog& catalog);

} // namespace mirelon::features
