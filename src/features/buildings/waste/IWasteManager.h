#pragma once

#include "movement/work/IWasteWork.h"
#include "world/entities/EntityModule.h"
#include "world/entities/IEntityManager.h"
#include "world/grid/Cell.h"

#include <cstdint>
#include <vector>

namespace mirelon::features {

class WasteModule;

// The own park's waste: units owed by the visitors (pending, fractional), units carried by
// visitors (reserved), and the items lying on the paths, indexed by cell.
class IWasteManager {
public:
    using SpawnedWaste = movement::IWasteWork::SpawnedWaste;

    virtual ~IWasteManager() = default;
    // Whether a visitor may take a unit now.
    virtual bool HasWaste() const = 0;
    virtual std::int32_t ReservedWaste() const = 0;
    virtual void ReservedWaste(std::int32_t value) = 0;
    virtual float PendingWaste() const = 0;
    virtual void PendingWaste(float value) = 0;
    // The waste module of every indexed item, cells in index order.
    virtual std::vector<WasteModule*> WasteModules() const = 0;
    // Makes one item on the cell and takes one unit off the pending waste; tests no limit.
    virtual world::GameEntityPtr DropWaste(world::Cell cell) = 0;
    virtual const SpawnedWaste& GetSpawnedWaste() const = 0;
    // The number of cells holding waste.
    virtual std::int32_t GetSpawnedWasteCount() const = 0;
    // The item leaves the index and the park.
    virtual void CollectWaste(world::GameEntity& gameEntity) = 0;
};

} // namespace mirelon::features
