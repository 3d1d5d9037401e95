/*
 * Holds, for the 16 path shapes, which of a tile's 4 x 4 cells lie on the path.
 */
#include "park/paths/PathTileType.h"

namespace mirelon::park {

namespace {

std::array<world::CellSet, 16> BuildInnerCellSets() {
    std::array<world::CellSet, 16> sets;
    for (std::int32_t type = 0; type < 16; ++type) {
        world::CellSet& set = sets[static_cast<std::size_t>(type)];
        set.Add(1, 1, 2, 2);
        // The centre block is in every shape, and each bit adds two cells on its side: type 5 (1 |
        // 4) is a level strip of 8.
        if ((type & 1) != 0) {
            set.Add(0, 1, 1, 2);
        }
        if ((type & 2) != 0) {
            set.Add(1, 0, 2, 1);
        }
        if ((type & 4) != 0) {
            set.Add(3, 1, 1, 2);
        }
        if ((type & 8) != 0) {
            set.Add(1, 3, 2, 1);
        }
    }
    return sets;
}

} // namespace

const std::array<world::CellSet, 16>& InnerCellSets() {
    static const std::array<world::CellSet, 16> sets = BuildInnerCellSets();
    return sets;
}

const world::CellSet& InnerCells(PathTileType type) {
    // The mask keeps the index within 0 to 15.
    return InnerCellSets()[static_cast<std::size_t>(type) & 15u];
}

} // namespace mirelon::park
