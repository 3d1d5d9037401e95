#pragma once

#include "world/entities/EntityModule.h"
#include "world/entities/IEntityManager.h"
#include "world/grid/Cell.h"

#include <memory>
#include <utility>
#include <vector>

namespace mirelon::park {
struct VOEmployee;
}

namespace mirelon::movement {

// What the waste collectors need of the park's waste: where dropped waste lies, and the two
// employee commands that collect a piece of it or empty a full bin. The buildings area owns the
// waste and the bins and implements it with its waste manager.
class IWasteWork {
public:
    // Cell -> the waste entities lying on it, in the manager's order.
    using SpawnedWaste = std::vector<std::pair<world::Cell, std::vector<world::GameEntityPtr>>>;

    virtual ~IWasteWork() = default;
    virtual const SpawnedWaste& GetSpawnedWaste() const = 0;
    // The building's waste-bin module, a job provider; null for a building without one.
    virtual std::shared_ptr<world::EntityModule> WasteBinModule(const world::GameEntity& building) const = 0;
    // "employeeCollectWaste": the waste is collected and the employee's work log credited.
    virtual void CollectWaste(world::GameEntity& waste, park::VOEmployee& employee) = 0;
    // "employeeCollectWasteBin": the bin is emptied into the employee's work log.
    virtual void CollectWasteBin(world::GameEntity& bin, park::VOEmployee& employee) = 0;
};

} // namespace mirelon::movement
