#pragma once

#include "world/grid/CellSet.h"

#include <array>
#include <cstdint>

namespace mirelon::park {

// A path tile's shape: which of the four tile positions next to it hold a path tile.
// Bit 1 left (x - 4), bit 2 down (y - 4), bit 4 right (x + 4), bit 8 up (y + 4).
enum class PathTileType : std::int32_t {
    Enclosed = 0,
    EndLeft = 1,
    EndDown = 2,
    CornerBottomLeft = 3,
    EndRight = 4,
    StraightHorizontal = 5,
    CornerBottomRight = 6,
    TCrossingDown = 7,
    EndUp = 8,
    CornerUpperLeft = 9,
    StraightVertical = 10,
    TCrossingLeft = 11,
    CornerUpperRight = 12,
    TCrossingUp = 13,
    TCrossingRight = 14,
    XCrossing = 15,
};

// Tiles are 4 x 4 cells on the 4 x 4 raster.
inline constexpr std::int32_t PathTileSize = 4;

// The walkable inner shape of every tile type in tile-local cells ((0, 0) the bottom-left cell):
// the 2 x 2 centre plus a two-cell arm towards each neighbour. The rest of the tile is its border.
const std::array<world::CellSet, 16>& InnerCellSets();
const world::CellSet& InnerCells(PathTileType type);

} // namespace mirelon::park
