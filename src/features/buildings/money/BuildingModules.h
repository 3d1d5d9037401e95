/*
 * Declares the one factory through which the park obtains feature modules for its buildings, so
 * that park code depends only on park::IBuildingModules. The object carries service bundles and no
 * state about single buildings, which is why its Make methods can be const and be called again for
 * each new building. Each one returns a shared pointer that the caller owns. AddBuildingServices
 * creates the factory and registers it.
 */
#pragma once

#include "features/buildings/advisor/AdvisorModule.h"
#include "features/buildings/money/MoneyServices.h"
#include "features/buildings/transport/TransportServices.h"
#include "park/buildings/IBuildingModules.h"

namespace mirelon::kernel {
class ServiceCatalog;
}

namespace mirelon::features {

// A forward declaration is enough, as this header only names the type inside a Later handle; code
// that calls the manager has to include its full definition.
class ITreasureChestManager;

// The modules of the building kinds the park's building factory adds.
class BuildingModules : public park::IBuildingModules {
public:
    // The bundles are taken by value and moved into the members, so a caller passing temporaries
    // makes no extra copies. Nothing is resolved here.
    BuildingModules(MoneyServices services, TransportServices transport, AdvisorServices advisor,
                    kernel::Later<ITreasureChestManager> chests)
        : _services(std::move(services)), _transport(std::move(transport)), _advisor(std::move(advisor)),
          _chests(std::move(chests)) {}

    std::shared_ptr<world::EntityModule> MakeStoreModule(world::GameEntity& owner,
                                                         park::BuildingDataProvider& building,
                                                         world::PinModule& pin) const override;
    std::shared_ptr<world::EntityModule> MakeTicketOfficeModule(world::GameEntity& owner,
                                                                park::BuildingDataProvider& building,
                                                                world::PinModule& pin) const override;
    std::shared_ptr<world::EntityModule> MakeTransportBuildingModule(world::GameEntity& owner,
                                                                     park::BuildingDataProvider& building,
                                                                     world::PinModule& pin) const override;
    // None while no treasure-chest manager is registered: the building keeps its stand-in.
    std::shared_ptr<world::EntityModule> MakeLotteryModule(world::GameEntity& owner,
                                                           park::BuildingDataProvider& building,
                                                           world::PinModule& pin) const override;
    // Takes neither a building nor a pin module, because the advisor's menu works from its
    // services alone.
    std::shared_ptr<world::EntityModule> MakeAdvisorModule(world::GameEntity& owner) const override;
    std::shared_ptr<world::EntityModule> MakeWasteBinModule(world::GameEntity& owner,
                                                            park::BuildingDataProvider& building,
                                                            world::PinModule& pin) const override;
    // Defined in features/buildings/WindowBuildingModules.cpp.
    std::shared_ptr<world::EntityModule> MakeBreedingBuildingModule(world::GameEntity& owner,
                                                                    park::BuildingDataProvider& building,
                                                                    world::PinModule& pin) const override;
    std::shared_ptr<world::EntityModule> MakeEmployeeBuildingModule(world::GameEntity& owner,
                                                                    park::BuildingDataProvider& building,
                                                                    world::PinModule& pin) const override;
    std::shared_ptr<world::EntityModule> MakeInformationBuildingModule(world::GameEntity& owner,
                                                                       park::BuildingDataProvider& building,
                                                                       world::PinModule& pin) const override;

private:
    // Shared by the store, ticket office and waste bin modules; the lottery module takes just the
    // bus from it.
    MoneyServices _services;
    TransportServices _transport;
    AdvisorServices _advisor;
    // Asked only when a lottery module is made, so the manager need not be registered yet when
    // this object is constructed.
    kernel::Later<ITreasureChestManager> _chests;
};

// Registers the modules before the list, so the factory manager finds them when it is made.
void AddBuildingServices(kernel::ServiceCatalog& catalog);

} // namespace mirelon::features
