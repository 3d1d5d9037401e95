#pragma once

#include <memory>

namespace mirelon::world {
class EntityModule;
class GameEntity;
class PinModule;
} // namespace mirelon::world

namespace mirelon::park {

class BuildingDataProvider;

// Makes the modules of the building kinds whose behaviour sits above the park layer (the
// buildings area implements it and registers it at start-up). The factory adds an answer after
// the building's data provider; a factory without one, or a null answer, keeps the pending
// stand-in. `building` and `pin` belong to the same entity and outlive the module.
class IBuildingModules {
public:
    virtual ~IBuildingModules() = default;
    virtual std::shared_ptr<world::EntityModule> MakeStoreModule(world::GameEntity& owner,
                                                                 BuildingDataProvider& building,
                                                                 world::PinModule& pin) const = 0;
    virtual std::shared_ptr<world::EntityModule> MakeTicketOfficeModule(world::GameEntity& owner,
                                                                        BuildingDataProvider& building,
                                                                        world::PinModule& pin) const = 0;
    virtual std::shared_ptr<world::EntityModule>
    MakeTransportBuildingModule(world::GameEntity& /*owner*/, BuildingDataProvider& /*building*/,
                                world::PinModule& /*pin*/) const {
        return nullptr;
    }
    virtual std::shared_ptr<world::EntityModule> MakeLotteryModule(world::GameEntity& /*owner*/,
                                                                   BuildingDataProvider& /*building*/,
                                                                   world::PinModule& /*pin*/) const {
        return nullptr;
    }
    // The advisor character's menu module (the advisor strolls, it is no building).
    virtual std::shared_ptr<world::EntityModule> MakeAdvisorModule(world::GameEntity& /*owner*/) const {
        return nullptr;
    }
    virtual std::shared_ptr<world::EntityModule> MakeWasteBinModule(world::GameEntity& /*owner*/,
                                                                    BuildingDataProvider& /*building*/,
                                                                    world::PinModule& /*pin*/) const {
        return nullptr;
    }
    // The buildings that open windows: breeding (with its pins), employees, information.
    virtual std::shared_ptr<world::EntityModule>
    MakeBreedingBuildingModule(world::GameEntity& /*owner*/, BuildingDataProvider& /*building*/,
                               world::PinModule& /*pin*/) const {
        return nullptr;
    }
    virtual std::shared_ptr<world::EntityModule>
    MakeEmployeeBuildingModule(world::GameEntity& /*owner*/, BuildingDataProvider& /*building*/,
                               world::PinModule& /*pin*/) const {
        return nullptr;
    }
    virtual std::shared_ptr<world::EntityModule>
    MakeInformationBuildingModule(world::GameEntity& /*owner*/, BuildingDataProvider& /*building*/,
                                  world::PinModule& /*pin*/) const {
        return nullptr;
    }
};

} // namespace mirelon::park
