/*
 * Checks the inner cells of the 16 path tile types against a table of rectangles and confirms that
 * they stay within the tile.
 */
#include "park/paths/PathTileType.h"

#include <array>
#include <gtest/gtest.h>
#include <vector>

namespace mirelon::park {
namespace {

struct Rect {
    std::int32_t x, y, width, height;
};

TEST(InnerCellSetsTest, EveryTypeIsTheCentreWithOneArmPerNeighbour) {
    // The index adds up the arms around the 2 x 2 centre: 1 for the arm at x 0, 2 at y 0, 4 at x 3
    // and 8 at y 3. Type 5 is 1 + 4, a bar four cells wide.
    const std::array<std::vector<Rect>, 16> table{{
        {{1, 1, 2, 2}},
        {{0, 1, 3, 2}},
        {{1, 0, 2, 3}},
        {{1, 0, 2, 3}, {0, 1, 1, 2}},
        {{1, 1, 3, 2}},
        {{0, 1, 4, 2}},
        {{1, 0, 2, 3}, {3, 1, 1, 2}},
        {{1, 0, 2, 3}, {0, 1, 1, 2}, {3, 1, 1, 2}},
        {{1, 1, 2, 3}},
        {{0, 1, 3, 2}, {1, 3, 2, 1}},
        {{1, 0, 2, 4}},
        {{1, 0, 2, 4}, {0, 1, 1, 2}},
        {{1, 1, 3, 2}, {1, 3, 2, 1}},
        {{0, 1, 4, 2}, {1, 3, 2, 1}},
        {{1, 0, 2, 4}, {3, 1, 1, 2}},
        {{1, 0, 2, 4}, {3, 1, 1, 2}, {0, 1, 1, 2}},
    }};
    ASSERT_EQ(InnerCellSets().size(), table.size());
    for (std::size_t type = 0; type < table.size(); ++type) {
        world::CellSet expected;
        for (const Rect& r : table[type]) {
            expected.Add(r.x, r.y, r.width, r.height);
        }
        const world::CellSet& inner = InnerCells(static_cast<PathTileType>(type));
        EXPECT_EQ(inner.Count(), expected.Count()) << "type " << type;
        // Equal counts plus containment in one direction mean equal sets.
        EXPECT_TRUE(inner.Contains(expected)) << "type " << type;
        EXPECT_TRUE(world::CellSet(0, 0, PathTileSize, PathTileSize).Contains(inner)) << "type " << type;
    }
}

} // namespace
} // namespace mirelon::park
