#pragma once

#include "world/grid/Cell.h"
#include "world/grid/Vector3.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace mirelon::world {

// Conversions from cells to world points and small neighbourhood lists. The cell (x, y) is the
// world point (x, 0, y), the cell's lower corner.
struct CellExtensions {
    static Vector3 ToWorldPos(Cell cell);
    static Vector3 ToVector3(Cell cell) { return ToWorldPos(cell); }

    // (x, y - 1), (x + 1, y), (x, y + 1), (x - 1, y).
    static std::vector<Cell> GetNeighbours(Cell center);
    // The four edge neighbours, then (x - 1, y - 1), (x + 1, y + 1), (x - 1, y + 1), (x + 1, y - 1).
    static std::vector<Cell> GetDiagonalNeighbours(Cell center);
    // x in [center.X - radX, center.X + radX), y likewise, ordered by x then y.
    static std::vector<Cell> GetSurroundingCells(Cell center, std::int32_t radX, std::int32_t radY);
    // The earliest of the nearest cells of GetSurroundingCells; none when that list is empty.
    static std::optional<Cell> GetNearestSurroundingCell(Cell center, std::int32_t radX, std::int32_t radY,
                                                         Cell from);
};

} // namespace mirelon::world
