#pragma once

#include "world/grid/Cell.h"

#include <cstdint>
#include <optional>

namespace mirelon::world {

class GameEntity;
class IEntityManager;

// The terrain flags of a product's construction info.
struct TerrainFlags {
    bool WaterPlaceable = false;
    bool GroundPlaceable = false;
};

// What the placement rules ask of the park around an entity: the park instances, the unlocked
// area, the terrain, the products and the current park's path network. The park model implements
// it over its services.
class IPlacementEnvironment {
public:
    virtual ~IPlacementEnvironment() = default;
    // The own park's entity manager, whichever park is shown; null while there is no own park.
    virtual IEntityManager* OwnEntityManager() const = 0;
    virtual bool IsPositionUnlocked(std::int32_t x, std::int32_t y) const = 0;
    virtual bool IsCellWater(std::int32_t x, std::int32_t y) const = 0;
    // The terrain flags of the entity's product; none for an entity without a product.
    virtual std::optional<TerrainFlags> ProductTerrainFlags(const GameEntity& entity) const = 0;
    // Free for park paths or path borders in the current park's path network.
    virtual bool IsPathCellFree(Cell cell) const = 0;
};

} // namespace mirelon::world
