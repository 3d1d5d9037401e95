#pragma once

#include "world/entities/IGameEntityModule.h"
#include "world/grid/CellSet.h"
#include "world/grid/TileChunk.h"

#include <array>
#include <cstdint>
#include <memory>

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
    enum Outline : std::uint8_t {
        Rim,
        Inner,
        InnerRim,
        InnerInnerRim,
        Corner,
        Spot,
        SpotWithCorners,
        OutlineCount
    };
    // Most entities never ask for their outline, and those that do ask for one or two of the
    // sets: each is made on its first request after a change of place or shape.
    struct Outlines {
        std::array<CellSet, OutlineCount> sets;
        std::uint8_t ready = 0;
    };
    const CellSet& Get(Outline which);

    TileChunk _chunk;
    std::unique_ptr<Outlines> _outlines;
    std::int32_t _spatialRevision = -1;
};

} // namespace mirelon::world
