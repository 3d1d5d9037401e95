#pragma once

#include "features/buildings/money/MoneyServices.h"
#include "features/buildings/transport/TransportServices.h"
#include "park/buildings/IBuildingModules.h"

namespace mirelon::kernel {
class ServiceCatalog;
}

namespace mirelon::features {

// The modules of the building kinds the park's building factory adds.
class BuildingModules : public park::IBuildingModules {
public:
    BuildingModules(MoneyServices services, TransportServices transport)
        : _services(std::move(services)), _transport(std::move(transport)) {}

    std::shared_ptr<world::EntityModule> MakeStoreModule(world::GameEntity& owner,
                                                         park::BuildingDataProvider& building,
                                                         world::PinModule& pin) const override;
    std::shared_ptr<world::EntityModule> MakeTicketOfficeModule(world::GameEntity& owner,
                                                                park::BuildingDataProvider& building,
                                                                world::PinModule& pin) const override;
    std::shared_ptr<world::EntityModule> MakeTransportBuildingModule(world::GameEntity& owner,
                                                                     park::BuildingDataProvider& building,
                                                                     world::PinModule& pin) const override;
    std::shared_ptr<world::EntityModule> MakeWasteBinModule(world::GameEntity& owner,
                                                            park::BuildingDataProvider& building,
                                                            world::PinModule& pin) const override;

private:
    MoneyServices _services;
    TransportServices _transport;
};

// Registers the modules before the list, so the factory manager finds them when it is made.
void AddBuildingServices(kernel::ServiceCatalog& catalog);

} // namespace mirelon::features
