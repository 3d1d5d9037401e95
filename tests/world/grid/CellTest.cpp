/*
 * Tests the grid's coordinate types against hand-computed results: cells limited to sixteen-bit
 * coordinates, rectangles placed anywhere in the 32-bit range, and neighbour lists built from
 * cells. The tests are independent and share just the C helper. Many expected values sit where
 * arithmetic could wrap, round or run past a half-open end; there an operation must return the
 * exact result or throw std::out_of_range.
 */
#include "world/grid/Cell.h"

#include "world/grid/CellExtensions.h"
#include "world/grid/Rectangle2D.h"

#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <unordered_set>

namespace mirelon::world {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Both parameters are 32 bits wide, so wider values must go straight to Cell::GetCell;
// std::int64_t{1} << 40 would narrow to 0 here and look valid.
Cell C(std::int32_t x, std::int32_t y) {
    return Cell::GetCell(x, y);
}

TEST(CellTest, CoordinatesAreExactSoDistantCellsNeverAlias) {
    EXPECT_EQ(C(5, 7), C(5, 7));
    EXPECT_EQ(C(5, 7).Flipped(), C(7, 5));
    EXPECT_EQ(Cell::Empty(), C(0, 0));

    // The hash key repeats every 32768 cells; the cells themselves stay distinct.
    const Cell high = C(32767, 3);
    const Cell negative = C(-1, 3);
    // 32767 is 0x7FFF, and the low fifteen bits of -1 are 0x7FFF too, so the keys collide. The set
    // below must keep both by comparing coordinates.
    EXPECT_EQ(high.GetHashCode(), negative.GetHashCode());
    EXPECT_NE(high, negative);
    EXPECT_EQ(negative.X(), -1);
    std::unordered_set<Cell> set{high, negative};
    EXPECT_EQ(set.size(), 2u);
}

TEST(CellTest, CoordHashLayout) {
    EXPECT_EQ(Cell::GetCoordHash(0, 0), 0u);
    EXPECT_EQ(Cell::GetCoordHash(1, 0), (1u << 31) | (1u << 15));
    EXPECT_EQ(Cell::GetCoordHash(0, -1), 0x7FFFu);
    EXPECT_EQ(Cell::GetCoordHash(-2147483647 - 1, 5), 5u);
    EXPECT_EQ(C(3, 4).GetHashCode(), Cell::GetCoordHash(3, 4));
}

TEST(CellTest, CreationRejectsCoordinatesOutsideSixteenBitsNamingTheFirstBadOne) {
    EXPECT_EQ(C(32767, 0).X(), 32767);
    EXPECT_EQ(C(-32768, -5).X(), -32768);
    // x is checked before y, so (40000, 40000) is reported as x. The last case has zero in its low
    // 32 bits: a check made after narrowing would accept it as cell (0, 0).
    const struct {
        std::int64_t x, y;
        const char* name;
    } cases[] = {{32768, 0, "x:"},
                 {0, 32768, "y:"},
                 {40000, 40000, "x:"},
                 {-32769, 0, "x:"},
                 {0, -100000, "y:"},
                 {-100000, -5, "x:"},
                 {std::int64_t{1} << 40, 0, "x:"}};
    for (const auto& c : cases) {
        try {
            (void)Cell::GetCell(c.x, c.y);
            ADD_FAILURE() << c.x << "," << c.y << " was accepted";
        } catch (const std::out_of_range& e) {
            EXPECT_THAT(e.what(), ::testing::StartsWith(c.name)) << c.x << "," << c.y;
        }
    }
    EXPECT_THROW((void)C(32767, 0).Translated(1, 0), std::out_of_range);
}

// The sums, products and conversions below overflowed 32 bits or converted out-of-range floats;
// each must now give the exact value or refuse.
TEST(CellTest, ArithmeticAtTheEdgesIsExactOrRefused) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    EXPECT_THROW((void)C(32767, 0).Translated(kMax, 0), std::out_of_range);
    EXPECT_THROW((void)C(0, -32768).Translated(0, -1), std::out_of_range);
    EXPECT_THROW((void)C(-32768, 0).Translated(C(-1, 0)), std::out_of_range);
    // The offset may exceed sixteen bits as long as the result fits: -32768 + 65535 = 32767 and
    // 32767 - 65535 = -32768.
    EXPECT_EQ(C(-32768, 32767).Translated(65535, -65535), C(32767, -32768));
    // Each axis differs by 65535, whose square is 4294836225, so the sum 8589672450 needs a 64-bit
    // result.
    EXPECT_EQ(C(-32768, -32768).DistanceSqrExact(C(32767, 32767)), 2 * 65535LL * 65535LL);

    const double pi = std::numbers::pi;
    // Ordered comparisons with NaN are false, so a check of the form "too low or too high" would
    // let it through.
    for (float far :
         {1e30f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_THROW((void)C(0, 0).RotatedAround(far, 0.0f, pi), std::out_of_range) << far;
        EXPECT_THROW((void)C(0, 0).RotatedAround(0.0f, far, pi), std::out_of_range) << far;
    }
    // A half turn sends -32768 to 32768, one past the largest x; a quarter turn maps (x, y) to
    // (-y, x) and stays in range.
    EXPECT_THROW((void)C(-32768, 0).RotatedAround(0.0f, 0.0f, pi), std::out_of_range);
    EXPECT_EQ(C(-32768, 0).RotatedAround(0.0f, 0.0f, pi / 2), C(0, -32768));
}

TEST(CellTest, NeighboursDistancesAndText) {
    EXPECT_TRUE(C(3, 3).IsNeighbour(C(3, 3)));
    EXPECT_TRUE(C(3, 3).IsNeighbour(C(3, 4)));
    EXPECT_FALSE(C(3, 3).IsNeighbour(C(4, 4)));
    const Cell list[] = {C(9, 9), C(4, 3)};
    EXPECT_TRUE(C(3, 3).IsAnyNeighbour(list));
    EXPECT_FALSE(C(0, 0).IsAnyNeighbour(list));
    EXPECT_DOUBLE_EQ(C(0, 0).Distance(C(3, 4)), 5.0);
    EXPECT_DOUBLE_EQ(C(1, 1).DistanceSqr(0.5, 0.5), 0.5);
    EXPECT_EQ(C(-3, 12).ToString(), "[-3:12]");
    EXPECT_EQ(C(1, 2).Translated(C(-1, 3)), C(0, 5));
}

TEST(CellTest, RotationRoundsSineAndCosineAndTruncatesTowardZero) {
    const double pi = std::numbers::pi;
    // In floating point cos(pi / 2) is about 6e-17, not 0; such a residue could pull a result just
    // under a whole number, and truncation would then lose a full cell. Third case: the offset
    // from the pivot is (1.5, -0.5), which turns to (0.5, 1.5), and adding the pivot gives (1, 2).
    const struct {
        Cell cell;
        float cx, cy;
        double rad;
        Cell expected;
    } cases[] = {
        {C(1, 0), 0.0f, 0.0f, pi, C(-1, 0)},
        {C(1, 0), 0.0f, 0.0f, pi / 2, C(0, 1)},
        {C(2, 0), 0.5f, 0.5f, pi / 2, C(1, 2)},
        // (0, 0) about (0.25, 0.25) by a half turn lands on (0.5, 0.5): truncated, not floored.
        {C(0, 0), 0.25f, 0.25f, pi, C(0, 0)},
        // -0.5 becomes 0, not -1.
        {C(1, 0), 0.25f, 0.0f, pi, C(0, 0)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.cell.RotatedAround(c.cx, c.cy, c.rad), c.expected)
            << c.cell.ToString() << " by " << c.rad;
    }
}

TEST(Rectangle2DTest, ContainmentAndContact) {
    // Ends are exclusive: x covers 2..5 and y covers 3..7, so (5, 7) is the last cell inside.
    const Rectangle2D r(2, 3, 4, 5);
    EXPECT_EQ(r.X2(), 6);
    EXPECT_EQ(r.Y2(), 8);
    EXPECT_EQ(r.Area(), 20);
    EXPECT_TRUE(r.Contains(C(5, 7)));
    EXPECT_FALSE(r.Contains(C(6, 7)));
    EXPECT_TRUE(r.Contains(Rectangle2D(2, 3, 4, 5)));
    EXPECT_FALSE(r.Contains(Rectangle2D(2, 3, 5, 5)));
    EXPECT_EQ(r.Center(), (Vector3{4.0f, 0.0f, 5.5f}));

    // These squares share just the point (1, 1). Contact accepts an end equal to the other's
    // start, while intersection needs a common cell.
    const Rectangle2D a(0, 0, 1, 1);
    const Rectangle2D corner(1, 1, 1, 1);
    EXPECT_TRUE(a.HasContactOrIntersects(corner));
    EXPECT_FALSE(a.Intersects(corner));
    EXPECT_FALSE(a.HasContactOrIntersects(Rectangle2D(2, 0, 1, 1)));
    EXPECT_TRUE(a.HasContactOrContains(C(1, 0)));
    EXPECT_FALSE(a.HasContactOrContains(C(2, 2)));
    EXPECT_TRUE(Rectangle2D(0, 0, 2, 2).Intersects(Rectangle2D(1, 1, 2, 2)));
}

TEST(Rectangle2DTest, EndsAreaAndMovesAreExactOrRefusedLeavingItUnchanged) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    EXPECT_EQ(Rectangle2D(0, 0, 65536, 65536).Area(), 4'294'967'296LL);
    EXPECT_EQ(Rectangle2D(kMax, kMax, 1, 2).X2(), 2'147'483'648LL);
    EXPECT_EQ(Rectangle2D(kMax, kMax, 1, 2).Y2(), 2'147'483'649LL);
    EXPECT_FALSE(Rectangle2D(kMax, 0, 1, 1).Contains(kMin, 0)); // the end does not wrap round
    EXPECT_TRUE(Rectangle2D(kMax, 0, 1, 1).Contains(kMax, 0));

    // Its start is 2147483646, so a move of 2 already leaves the 32-bit range. The merge fails on
    // width instead: its columns would span 4294967295.
    const Rectangle2D edge(kMax - 1, 0, 1, 1);
    const struct {
        const char* what;
        std::function<void(Rectangle2D&)> change;
    } refused[] = {
        {"translate", [](Rectangle2D& r) { r.Translate(5, 0); }},
        {"translated", [](Rectangle2D& r) { (void)r.Translated(0, 0).Translated(2, 0); }},
        {"merge", [](Rectangle2D& r) { r.Merge(Rectangle2D(kMin, 0, 1, 1)); }},
        {"rotate", [](Rectangle2D& r) { r.RotateAround90(Point2D(kMin, 0), 180.0); }},
        {"rotate far pivot", [](Rectangle2D& r) { r.RotateAround90(Point2D(kMin, kMin), 90.0); }},
    };
    for (const auto& c : refused) {
        // A fresh copy per case shows that a refused call changes nothing, so new values must be
        // computed and checked before a field is written.
        Rectangle2D r = edge;
        EXPECT_THROW(c.change(r), std::out_of_range) << c.what;
        EXPECT_EQ(r, edge) << c.what;
    }
    Rectangle2D wide(-32768, 0, 1, 1);
    wide.Merge(Rectangle2D(32767, 0, 1, 1));
    EXPECT_EQ(wide, Rectangle2D(-32768, 0, 65536, 1));
}

TEST(Rectangle2DTest, MergeAddCellTranslateAndText) {
    Rectangle2D r;
    EXPECT_EQ(r.AddCell(C(5, 5)), Rectangle2D(0, 0, 6, 6)); // the empty origin is merged in
    Rectangle2D m(4, 4, 1, 1);
    m.Merge(Rectangle2D(-1, 6, 2, 3));
    EXPECT_EQ(m, Rectangle2D(-1, 4, 6, 5));
    EXPECT_EQ(m.Translated(1, -4), Rectangle2D(0, 0, 6, 5));
    m.Translate(1, 1);
    // Counted from (-1, 4): Translated above returned a moved copy and left m alone.
    EXPECT_EQ(m, Rectangle2D(0, 5, 6, 5));
    EXPECT_EQ(m.ToString(), "X: 0, Y: 5, Width: 6, Height: 5");
    EXPECT_TRUE(m.Equals(&m));
    EXPECT_FALSE(m.Equals(nullptr));
    EXPECT_EQ(Point2D(3, 4).ToString(), "Point2D(3:4)");
    EXPECT_EQ(Point2D(3, 4) - Point2D(1, 6), Point2D(2, -2));
}

TEST(Rectangle2DTest, RotateAround90) {
    // Whole cells turn about the pivot cell, (x, y) going to (-y, x) per quarter turn. Last case:
    // offsets x 1..2 and y 0..2 become x -2..0 and y 1..2, and adding the pivot (1, 1) gives
    // columns -1..1 and rows 2..3.
    const struct {
        Rectangle2D start;
        Point2D pivot;
        double degrees;
        Rectangle2D expected;
    } cases[] = {
        {{0, 0, 3, 1}, {0, 0}, 90, {0, 0, 1, 3}},   {{0, 0, 3, 1}, {0, 0}, 180, {-2, 0, 3, 1}},
        {{0, 0, 3, 1}, {0, 0}, 270, {0, -2, 1, 3}}, {{0, 0, 3, 1}, {0, 0}, -90, {0, -2, 1, 3}},
        {{0, 0, 3, 1}, {0, 0}, 360, {0, 0, 3, 1}},  {{2, 1, 2, 3}, {1, 1}, 90, {-1, 2, 3, 2}},
    };
    for (const auto& c : cases) {
        Rectangle2D r = c.start;
        r.RotateAround90(c.pivot, c.degrees);
        EXPECT_EQ(r, c.expected) << c.start.ToString() << " by " << c.degrees;
    }

    Rectangle2D r(0, 0, 3, 1);
    try {
        r.RotateAround90({0, 0}, 45);
        ADD_FAILURE() << "45 degrees accepted";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "degrees must be a numerous of 90° but it is 45");
    }
    EXPECT_EQ(r, Rectangle2D(0, 0, 3, 1));
}

TEST(CellExtensionsTest, NeighbourListsInTheirOrder) {
    EXPECT_EQ(CellExtensions::ToWorldPos(C(3, -4)), (Vector3{3.0f, 0.0f, -4.0f}));
    // The order is checked too: y - 1, x + 1, y + 1, x - 1. The diagonal list begins with the same
    // four.
    EXPECT_THAT(CellExtensions::GetNeighbours(C(5, 5)), ElementsAre(C(5, 4), C(6, 5), C(5, 6), C(4, 5)));
    EXPECT_THAT(CellExtensions::GetDiagonalNeighbours(C(5, 5)),
                ElementsAre(C(5, 4), C(6, 5), C(5, 6), C(4, 5), C(4, 4), C(6, 6), C(4, 6), C(6, 4)));
    // Each axis runs from centre - radius up to, but not including, centre + radius, and y changes
    // fastest. Radii 2 and 3 therefore give 4 * 6 = 24 cells.
    EXPECT_THAT(CellExtensions::GetSurroundingCells(C(10, 10), 1, 1),
                ElementsAre(C(9, 9), C(9, 10), C(10, 9), C(10, 10)));
    EXPECT_TRUE(CellExtensions::GetSurroundingCells(C(10, 10), 0, 3).empty());
    EXPECT_TRUE(CellExtensions::GetSurroundingCells(C(10, 10), 2, -1).empty());
    EXPECT_EQ(CellExtensions::GetSurroundingCells(C(0, 0), 2, 3).size(), 24u);
}

TEST(CellExtensionsTest, NearestSurroundingCellIsTheClosestOfTheHalfOpenSquare) {
    // The square of radius 1 about (10, 10) spans 9..10, so (11, 11) is nearest to (10, 10).
    EXPECT_EQ(CellExtensions::GetNearestSurroundingCell(C(10, 10), 1, 1, C(11, 11)), C(10, 10));
    EXPECT_EQ(CellExtensions::GetNearestSurroundingCell(C(10, 10), 1, 1, C(9, 8)), C(9, 9));
    EXPECT_EQ(CellExtensions::GetNearestSurroundingCell(C(10, 10), 1, 2, C(9, 12)), C(9, 11));
    // Zero radii leave no cell to choose, which is reported as an empty optional, not as a default
    // cell.
    EXPECT_FALSE(CellExtensions::GetNearestSurroundingCell(C(10, 10), 0, 0, C(0, 0)).has_value());
}

} // namespace
} // namespace mirelon::world
