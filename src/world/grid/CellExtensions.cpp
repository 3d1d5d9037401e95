/*
 * Turns cells into world points and lists the cells around a centre. The lists are built through
 * Cell's checked arithmetic, so a neighbourhood reaching past the coordinate range throws
 * std::out_of_range rather than being cut short. GetNearestSurroundingCell searches the list that
 * GetSurroundingCells returns, whose order settles ties.
 */
#include "world/grid/CellExtensions.h"

namespace mirelon::world {

Vector3 CellExtensions::ToWorldPos(Cell cell) {
    return {static_cast<float>(cell.X()), 0.0f, static_cast<float>(cell.Y())};
}

std::vector<Cell> CellExtensions::GetNeighbours(Cell center) {
    return {center.Translated(0, -1), center.Translated(1, 0), center.Translated(0, 1),
            center.Translated(-1, 0)};
}

std::vector<Cell> CellExtensions::GetDiagonalNeighbours(Cell center) {
    std::vector<Cell> cells = GetNeighbours(center);
    cells.push_back(center.Translated(-1, -1));
    cells.push_back(center.Translated(1, 1));
    cells.push_back(center.Translated(-1, 1));
    cells.push_back(center.Translated(1, -1));
    return cells;
}

std::vector<Cell> CellExtensions::GetSurroundingCells(Cell center, std::int32_t radX, std::int32_t radY) {
    std::vector<Cell> cells;
    // This must come before reserve, where a negative radius would turn into a huge size.
    if (radX <= 0 || radY <= 0) {
        return cells;
    }
    cells.reserve(static_cast<std::size_t>(radX) * 2 * static_cast<std::size_t>(radY) * 2);
    // The upper end is excluded: radius 1 on both axes around (5, 5) gives (4, 4), (4, 5), (5, 4),
    // (5, 5).
    for (std::int32_t x = center.X() - radX; x < center.X() + radX; ++x) {
        for (std::int32_t y = center.Y() - radY; y < center.Y() + radY; ++y) {
            cells.push_back(Cell::GetCell(x, y));
        }
    }
    return cells;
}

std::optional<Cell> CellExtensions::GetNearestSurroundingCell(Cell center, std::int32_t radX,
                                                              std::int32_t radY, Cell from) {
    std::optional<Cell> best;
    double bestDistance = 0.0;
    for (const Cell& cell : GetSurroundingCells(center, radX, radY)) {
        const double distance = cell.Distance(from);
        // Strict less keeps the earlier cell on a tie.
        if (!best || distance < bestDistance) {
            best = cell;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace mirelon::world
