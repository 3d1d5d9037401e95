#pragma once

#include "world/entities/IGameEntityModule.h"
#include "world/grid/CellSet.h"
#include "world/grid/TileChunk.h"

#include <cstdint>

namespace mirelon::world {

// The outline of the entity's footprint in local cells (rim, inner, spot and corner cells),
// rebuilt lazily when the spatial module's revision has moved on. Needs an owner with a spatial
// module.
class BorderModule : public GameEntityModule {
public:
    void ValidateChunk();
    // A copy that shares nothing with the cached outline.
    TileChunk GetChunk();

    // The module's own sets, valid until the entity next changes place or shape.
    const CellSet& InnerCells();
    const CellSet& SpotCells();
    const CellSet& SpotCellsWithCorners();
    const CellSet& RimCells();
    const CellSet& InnerRimCells();
    const CellSet& InnerInnerRimCells();
    const CellSet& CornerCells();

private:
    TileChunk _chunk;
    CellSet _rimCells;
    CellSet _innerCells;
    CellSet _innerRimCells;
    CellSet _innerInnerRimCells;
    CellSet _cornerCells;
    CellSet _spotCells;
    CellSet _spotCellsWithCorners;
    std::int32_t _spatialRevision = -1;
};

} // namespace mirelon::world
