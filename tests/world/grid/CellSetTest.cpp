/*
 * Checks a set of grid cells: its membership and bounds, its geometry, the split into rectangles
 * and two byte formats. The set behaves as a list without duplicates, and its enumeration order
 * decides ties and where the split starts, while equality looks at membership alone. The compact
 * format is built on the split, so its size and limits follow from the number and sides of the
 * rectangles; the full format lists the cells one by one. Fixed cases pin the rules, and two
 * seeded random tests compare larger shapes with independent bookkeeping.
 */
#include "world/grid/CellSet.h"

#include <cmath>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>
#include <optional>
#include <random>
#include <unordered_set>
#include <vector>

namespace mirelon::world {

// Stands outside the unnamed namespace because gtest finds PrintTo by argument-dependent lookup in
// the namespace of the printed type, and that lookup does not reach into an unnamed namespace
// inside it.
void PrintTo(const Rectangle2D& r, std::ostream* os) {
    *os << "(" << r.ToString() << ")";
}
void PrintTo(const Cell& c, std::ostream* os) {
    *os << c.ToString();
}

namespace {

using Bytes = std::vector<std::uint8_t>;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

Cell C(std::int32_t x, std::int32_t y) {
    return Cell::GetCell(x, y);
}

// Keeps the order of the list as the enumeration order, which the tests on ties and on the split
// rely on.
CellSet Set(std::initializer_list<Cell> cells) {
    return CellSet::FromCells(std::vector<Cell>(cells));
}

std::vector<Cell> CellsOf(const CellSet& set) {
    return {set.begin(), set.end()};
}

TEST(CellSetTest, EmptySetAnswers) {
    const CellSet empty;
    EXPECT_EQ(empty.Bounds(), Rectangle2D(0, 0, 0, 0));
    EXPECT_EQ(empty.GetTopLeftCell(), C(0, 0));
    EXPECT_EQ(empty.GetBottomLeftCell(), C(0, 0));
    EXPECT_EQ(empty.GetBottomRightCell(), C(0, 0));
    EXPECT_EQ(empty.CenterCell(), C(0, 0));
    EXPECT_EQ(empty.CalcBarycenter(), (Vector3{}));
    float x = 0.0f;
    float y = 0.0f;
    empty.CalcBarycenter(x, y);
    // The overload with two floats marks an empty set by NaN, while the one returning a vector
    // gives zeros. A caller of the first has to test for NaN, as comparing with 0 will not find
    // it.
    EXPECT_TRUE(std::isnan(x) && std::isnan(y));
    EXPECT_FALSE(empty.GetClosest(C(0, 0)).has_value());
    EXPECT_FALSE(empty.Contains(C(0, 0)));
    EXPECT_TRUE(empty.GetLargestRectangles().empty());
    // The two formats differ in the width of the count: one byte in the compact form, four in the
    // full one.
    EXPECT_EQ(empty.SerializeCompact(), Bytes{0x00});
    EXPECT_EQ(empty.Serialize(), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(CellSet(0, 0, 0, 0).Count(), 0);
}

TEST(CellSetTest, AddAndRemoveRectanglesAndSets) {
    CellSet set(0, 0, 3, 2);
    EXPECT_EQ(set.Count(), 6);
    // Cells are added column by column.
    EXPECT_THAT(CellsOf(set), ElementsAre(C(0, 0), C(0, 1), C(1, 0), C(1, 1), C(2, 0), C(2, 1)));
    set.Add(C(0, 0));
    EXPECT_EQ(set.Count(), 6);
    set.Remove(1, 0, 5, 1); // removes (1, 0) and (2, 0); the rest of the strip is absent
    EXPECT_THAT(CellsOf(set), UnorderedElementsAre(C(0, 0), C(0, 1), C(1, 1), C(2, 1)));
    set.Remove(C(7, 7));
    // Removing the absent (7,7) was a no-op, so 4 cells are left. (0,0) is already among them and
    // (5,5) is new, which makes 5.
    set.Merge(Set({C(0, 0), C(5, 5)}));
    EXPECT_EQ(set.Count(), 5);
    EXPECT_TRUE(set.Contains(C(5, 5)));
    set.Remove(C(0, 0));
    EXPECT_FALSE(set.Contains(C(0, 0)));
    EXPECT_EQ(set.Count(), 4);
    set.Clear();
    EXPECT_EQ(set.Count(), 0);
}

TEST(CellSetTest, BoundsFollowEveryChange) {
    CellSet set(2, 3, 2, 2);
    EXPECT_EQ(set.Bounds(), Rectangle2D(2, 3, 2, 2));
    set.Add(C(-1, 10));
    // x runs from -1 to 3 and y from 3 to 10, so the sides are 5 and 8.
    EXPECT_EQ(set.Bounds(), Rectangle2D(-1, 3, 5, 8));
    EXPECT_TRUE(set.Contains(C(-1, 10)));
    // Takes away the cell that alone stretched the bounds. They have to shrink back, so it is not
    // enough to widen them on each Add.
    set.Remove(C(-1, 10));
    EXPECT_FALSE(set.Contains(C(-1, 10)));
    EXPECT_EQ(set.Bounds(), Rectangle2D(2, 3, 2, 2));
    set.Translate(1, 1);
    EXPECT_EQ(set.Bounds(), Rectangle2D(3, 4, 2, 2));

    const Bytes single{0x01, 0x0A, 0x0A, 0x01, 0x01};
    set.DeserializeCompact(single);
    EXPECT_EQ(set.Bounds(), Rectangle2D(10, 10, 1, 1));
    set.Deserialize(Bytes{0, 0, 0, 1, 0, 3, 0xFF, 0xFE});
    EXPECT_EQ(set.Bounds(), Rectangle2D(3, -2, 1, 1));
}

TEST(CellSetTest, RectanglesAtTheCoordinateEdgesAreExactOrRefused) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    // The last cell is 32760 + 8 - 1 = 32767, the highest coordinate allowed.
    CellSet set(32760, 0, 8, 1);
    EXPECT_EQ(set.Count(), 8);
    // Reaching past the range adds nothing, not the cells up to the edge.
    for (const Rectangle2D& r : {Rectangle2D(32760, 1, 9, 1), Rectangle2D(32000, 1, kMax, 1),
                                 Rectangle2D(0, -32768, 1, -1 - kMin), Rectangle2D(-32769, 1, 2, 1)}) {
        // The first rectangle ends one cell too far, at 32768, and the last one starts one too
        // early. For the second, 32000 + kMax exceeds 32 bits, so its end cannot be tested by a
        // plain int sum. The range has to be checked before the first cell goes in, or the count
        // would rise above 8.
        EXPECT_THROW(set.Add(r.X, r.Y, r.Width, r.Height), std::out_of_range) << r.ToString();
        EXPECT_EQ(set.Count(), 8) << r.ToString();
    }

    // The widest set the range allows; its bounds and the byte form hold it exactly, and the
    // neighbours past the edges are no cells.
    set.Add(C(-32768, -32768));
    set.Add(C(32767, 32767));
    // Of the eight neighbours of the lowest cell, five lie outside the range and are left out
    // without an error.
    EXPECT_EQ(Set({C(-32768, -32768)}).GetBorderingCells(true),
              Set({C(-32767, -32768), C(-32768, -32767), C(-32767, -32767)}));
    EXPECT_EQ(Set({C(32767, 32767)}).GetCornerCells(), Set({C(32766, 32766)}));
    EXPECT_EQ(set.Bounds(), Rectangle2D(-32768, -32768, 65536, 65536));
    // 65536 * 65536 is 2 to the power of 32, so the area needs a 64-bit type although the sides
    // fit in 32 bits.
    EXPECT_EQ(set.Bounds().Area(), 4'294'967'296LL);
    CellSet copy;
    copy.Deserialize(set.Serialize());
    EXPECT_EQ(copy, set);
    // The squared distance to (-32768, -32768) is 2 to the power of 31, one more than a signed
    // 32-bit integer holds. The comparison needs a wider type to find (32760, 0).
    EXPECT_EQ(set.GetClosest(C(0, 0)), C(32760, 0));
    EXPECT_EQ(set.GetClosest(C(-32767, -32767)), C(-32768, -32768));

    // Removing through a rectangle that reaches far outside the range takes only the members in it.
    set.Remove(kMin, kMin, kMax, kMax);
    EXPECT_THAT(CellsOf(set),
                UnorderedElementsAre(C(32760, 0), C(32761, 0), C(32762, 0), C(32763, 0), C(32764, 0),
                                     C(32765, 0), C(32766, 0), C(32767, 0), C(32767, 32767)));
    // Covers y from -5 to 4 and all x from 32762 on. (32767, 32767) stays because of its y.
    set.Remove(32762, -5, kMax, 10);
    EXPECT_THAT(CellsOf(set), UnorderedElementsAre(C(32760, 0), C(32761, 0), C(32767, 32767)));
}

TEST(CellSetTest, CornerCellQueries) {
    EXPECT_EQ(Set({C(0, 2), C(1, 1), C(2, 0)}).GetBottomLeftCell(), C(0, 2));
    EXPECT_EQ(Set({C(2, 0), C(1, 1), C(0, 2)}).GetBottomLeftCell(), C(0, 2));
    // The smallest x decides first, so (3,0) loses in spite of its lower y; between the two cells
    // with x 1, the lower y wins.
    EXPECT_EQ(Set({C(1, 5), C(1, 2), C(3, 0)}).GetTopLeftCell(), C(1, 2));
    // (3,1) lies beyond (0,0) on both axes and replaces it. (2,2) is higher but further left, so
    // it does not replace (3,1).
    EXPECT_EQ(Set({C(0, 0), C(3, 1), C(2, 2)}).GetBottomRightCell(), C(3, 1));
    // No member dominates: the walk keeps the last taken one.
    EXPECT_EQ(Set({C(2, 2), C(3, 1)}).GetBottomRightCell(), C(2, 2));
    // The answer must be a member even when all coordinates are negative; a walk that began at
    // (0,0) would never let go of it.
    EXPECT_EQ(Set({C(-5, -6)}).GetBottomRightCell(), C(-5, -6));
}

TEST(CellSetTest, ClosestCell) {
    EXPECT_EQ(Set({C(4, 5), C(5, 5), C(6, 5)}).GetClosest(C(5, 5)), C(5, 5));
    // Equal distances: the first in enumeration order.
    EXPECT_EQ(Set({C(4, 5), C(6, 5)}).GetClosest(C(5, 5)), C(4, 5));
    EXPECT_EQ(Set({C(6, 5), C(4, 5)}).GetClosest(C(5, 5)), C(6, 5));
    // The squared distance to (9,9) is 2.25 + 4 = 6.25, against 56.25 + 49 = 105.25 to (0,0).
    EXPECT_EQ(Set({C(0, 0), C(9, 9)}).GetClosest(7.5f, 7.0f), C(9, 9));
    // Distances count from a cell's integer position. Measured to the centres, at 1.5 and 2.5,
    // both cells would be equally far away and the tie would not favour (2,2).
    EXPECT_EQ(Set({C(1, 1), C(2, 2)}).GetClosest(2.0f, 2.0f), C(2, 2));
}

TEST(CellSetTest, SetRelations) {
    const CellSet block(0, 0, 3, 3);
    const struct {
        CellSet a, b;
        bool contains, intersects, contact;
    } cases[] = {
        {block, block, true, true, true},
        {block, Set({C(1, 1), C(2, 2)}), true, true, true},
        {Set({C(0, 0), C(2, 2)}), Set({C(1, 1)}), false, false, false}, // inside the bounds, no edge contact
        {Set({C(0, 0)}), Set({C(0, 1)}), false, false, true},
        {Set({C(0, 0)}), Set({C(1, 1)}), false, false, false}, // corner contact of the bounds only
        {Set({C(0, 0)}), Set({C(1, 0)}), false, false, true},
        {Set({C(0, 0)}), Set({C(5, 0)}), false, false, false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(c.a.Contains(c.b), c.contains) << "case " << i;
        EXPECT_EQ(c.a.Intersects(c.b), c.intersects) << "case " << i;
        EXPECT_EQ(c.a.HasContactOrIntersects(c.b), c.contact) << "case " << i;
    }
    // (3,1) shares an edge with the member (2,1); (3,3) meets (2,2) at a corner only, which does
    // not count as contact.
    EXPECT_TRUE(block.HasContactOrContains(C(3, 1)));
    EXPECT_FALSE(block.HasContactOrContains(C(3, 3)));
}

TEST(CellSetTest, InPlaceTransformsAndCopies) {
    CellSet flip = Set({C(1, 3)});
    flip.Flip();
    EXPECT_EQ(flip, Set({C(3, 1)}));

    CellSet moved = Set({C(0, 0)});
    moved.Translate(-1, 0);
    EXPECT_EQ(moved, Set({C(-1, 0)}));

    CellSet turned = Set({C(1, 0), C(0, 1)});
    // Sine and cosine of this angle are not exact, so a coordinate that should be 0 comes out as a
    // tiny positive or negative number. Cutting towards zero gives 0 either way.
    turned.RotateAround(0.0f, 0.0f, std::numbers::pi);
    EXPECT_EQ(turned, Set({C(-1, 0), C(0, -1)}));

    // (0, 0) and (1, 0) both truncate onto (0, 0) rotated about (0.25, 0): the set shrinks.
    EXPECT_EQ(Set({C(0, 0), C(1, 0)}).RotatedAround(0.25f, 0.0f, std::numbers::pi).Count(), 1);

    const CellSet source = Set({C(1, 2), C(3, 4)});
    CellSet target = Set({C(100, 100)});
    // Replaces what the target held: (100,100) is gone afterwards. The same target is then reused
    // for the next two copies.
    source.TranslatedCopyTo(1, 1, target);
    EXPECT_EQ(target, Set({C(2, 3), C(4, 5)}));
    source.FlippedCopyTo(target);
    EXPECT_EQ(target, Set({C(2, 1), C(4, 3)}));
    // A quarter turn maps (x, y) to (-y, x), so (1,2) goes to (-2,1) and (3,4) to (-4,3).
    source.RotatedAroundCopyTo(0.0f, 0.0f, std::numbers::pi / 2, target);
    EXPECT_EQ(target, Set({C(-2, 1), C(-4, 3)}));
    EXPECT_EQ(source, Set({C(1, 2), C(3, 4)}));

    // A transform that would leave the coordinate range fails and leaves the set as it was.
    CellSet edge = Set({C(32766, 0), C(32767, 0)});
    // (32766,0) could move by itself, but its neighbour would land on 32768. All cells have to be
    // checked before one of them is stored, or the set would end up half moved.
    EXPECT_THROW(edge.Translate(1, 0), std::out_of_range);
    EXPECT_EQ(edge, Set({C(32766, 0), C(32767, 0)}));
}

TEST(CellSetTest, CentreAndBarycenter) {
    EXPECT_EQ(Set({C(0, 0), C(1, 0)}).CenterCell(), C(0, 0));
    // The middle is -1.5 and becomes -1, cut towards zero; rounding down would give -2.
    EXPECT_EQ(Set({C(-1, 0), C(-2, 0)}).CenterCell(), C(-1, 0));
    // The grid's y goes into the third component of the vector, and the second stays 0.
    EXPECT_EQ(CellSet(0, 0, 3, 3).CalcBarycenter(), (Vector3{1.0f, 0.0f, 1.0f}));
}

TEST(CellSetTest, RimBorderAndCornerCells) {
    const CellSet block(0, 0, 3, 3);
    EXPECT_EQ(block.GetInnerRimCells().Count(), 8);
    EXPECT_FALSE(block.GetInnerRimCells().Contains(C(1, 1)));
    EXPECT_EQ(CellSet::RemoveRimCells(block), Set({C(1, 1)}));
    const std::vector<Cell> list{C(0, 0), C(1, 0)};
    // Both cells of a two-cell row have a free side, so nothing is left once the rim is taken off.
    EXPECT_EQ(CellSet::RemoveRimCellsFromList(list).Count(), 0);

    // Three cells along each of the four sides make 12; the diagonal neighbours add the four
    // corners.
    EXPECT_EQ(block.GetBorderingCells(false).Count(), 12);
    EXPECT_EQ(block.GetBorderingCells(true).Count(), 16);
    EXPECT_FALSE(block.GetBorderingCells(false).Contains(C(-1, -1)));
    EXPECT_TRUE(block.GetBorderingCells(true).Contains(C(-1, -1)));

    EXPECT_EQ(block.GetCornerCells(), Set({C(-1, -1), C(3, -1), C(-1, 3), C(3, 3)}));
    // The concave corner of an L gets no corner cell; the convex ones do.
    const CellSet ell = Set({C(0, 0), C(1, 0), C(0, 1)});
    // (1,1) is diagonal to (0,0) but shares an edge with both (1,0) and (0,1), and that keeps it
    // out of the result.
    EXPECT_EQ(ell.GetCornerCells(), Set({C(-1, -1), C(2, -1), C(2, 1), C(-1, 2), C(1, 2)}));
}

TEST(CellSetTest, StepAwayFromTheSet) {
    const CellSet block(0, 0, 2, 2);
    const struct {
        Cell at;
        // Empty where the cell touches no member even diagonally, as for (5,5). This differs from
        // (0,-1), which does touch the block and gets its own position back.
        std::optional<Cell> step;
    } cases[] = {
        {C(2, 0), C(1, 0)},     // member on the left
        {C(-1, 1), C(-1, 0)},   // member on the right
        {C(0, -1), C(0, -1)},   // member above
        {C(1, 2), C(0, 1)},     // member below
        {C(-1, -1), C(-1, -1)}, // diagonal contact only
        {C(2, -1), C(1, -1)},   {C(-1, 2), C(-1, 1)}, {C(2, 2), C(1, 1)}, {C(5, 5), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(block.GetNextCellInBorderDirection(c.at), c.step) << c.at.ToString();
    }
}

TEST(CellSetTest, ToArrayMarksMembersOverTheBounds) {
    // The argument is the value written for each member. The array takes its corner and size from
    // the bounds, x -1 to 1 and y 2 to 3, and the gaps between members read as the default.
    const Array2D<int> map = Set({C(-1, 2), C(1, 3)}).ToArray(1);
    EXPECT_EQ(map.left(), -1);
    EXPECT_EQ(map.top(), 2);
    EXPECT_EQ(map.width(), 3);
    EXPECT_EQ(map.height(), 2);
    EXPECT_EQ(map.get(-1, 2, 0), 1);
    EXPECT_EQ(map.get(1, 3, 0), 1);
    EXPECT_EQ(map.get(0, 2, 0), 0);
}

TEST(CellSetTest, RectangleSplitGrowsLeftRightDownUpFromTheFirstCell) {
    // From (0,0) the rectangle grows right to (2,0). The row above it lacks (2,1), so it cannot
    // grow in y, and the remaining two cells form the second rectangle.
    const CellSet stair = Set({C(0, 0), C(1, 0), C(2, 0), C(0, 1), C(1, 1)});
    EXPECT_THAT(stair.GetLargestRectangles(), ElementsAre(Rectangle2D(0, 0, 3, 1), Rectangle2D(0, 1, 2, 1)));
    // Started at (1, 1): left, then down takes the 2 x 2 block, so the lower row is cut.
    const CellSet fromTop = Set({C(1, 1), C(0, 0), C(1, 0), C(2, 0), C(0, 1)});
    EXPECT_THAT(fromTop.GetLargestRectangles(),
                ElementsAre(Rectangle2D(0, 0, 2, 2), Rectangle2D(2, 0, 1, 1)));
    // A column first: down/up only after left and right have failed.
    const CellSet tee = Set({C(1, 1), C(1, 0), C(0, 1), C(2, 1)});
    EXPECT_THAT(tee.GetLargestRectangles(), ElementsAre(Rectangle2D(0, 1, 3, 1), Rectangle2D(1, 0, 1, 1)));

    for (const Cell start : CellSet(0, 0, 3, 2)) {
        // The start cell goes in first, and the Add after it skips the duplicate, so it stays
        // first in the enumeration. A full block must come out as one rectangle wherever the
        // growth begins.
        CellSet block = Set({start});
        block.Add(0, 0, 3, 2);
        EXPECT_THAT(block.GetLargestRectangles(), ElementsAre(Rectangle2D(0, 0, 3, 2))) << start.ToString();
    }
}

TEST(CellSetTest, KnownByteVectors) {
    const CellSet block(0, 0, 3, 2);
    // The count comes first, followed by the corner, width and height of each rectangle at one
    // byte apiece.
    EXPECT_EQ(block.SerializeCompact(), (Bytes{0x01, 0x00, 0x00, 0x03, 0x02}));
    // Coordinates take two bytes each, high byte first and in two's complement, behind the four
    // bytes of the count.
    EXPECT_EQ(Set({C(3, -2)}).Serialize(), (Bytes{0x00, 0x00, 0x00, 0x01, 0x00, 0x03, 0xFF, 0xFE}));
    EXPECT_EQ(Set({C(-128, 127)}).SerializeCompact(), (Bytes{0x01, 0x80, 0x7F, 0x01, 0x01}));

    CellSet read;
    read.DeserializeCompact(Bytes{0x01, 0x00, 0x00, 0x03, 0x02});
    EXPECT_EQ(read, block);
    read.Deserialize(Bytes{0x00, 0x00, 0x00, 0x02, 0x80, 0x00, 0x7F, 0xFF, 0x00, 0x03, 0xFF, 0xFE});
    EXPECT_EQ(read, Set({C(-32768, 32767), C(3, -2)}));
}

TEST(CellSetTest, ReadersAcceptAnyWritersRectangles) {
    // Overlapping rectangles in a different order than this writer would produce, and an empty one.
    const Bytes overlapping{0x03, 0x01, 0x00, 0x02, 0x01, 0xFF, 0xFF, 0x00, 0x05, 0x00, 0x00, 0x02, 0x02};
    CellSet read;
    read.DeserializeCompact(overlapping);
    // (1,0) lies in two of the rectangles and is stored once, and the empty rectangle adds no cell
    // and raises no error.
    EXPECT_EQ(read, Set({C(0, 0), C(0, 1), C(1, 0), C(1, 1), C(2, 0)}));
    // Cells in any order and duplicated.
    read.Deserialize(Bytes{0, 0, 0, 3, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1});
    EXPECT_EQ(read, Set({C(0, 0), C(1, 1)}));
}

TEST(CellSetTest, ShapesBeyondTheCompactLimitsAreRefused) {
    CellSet isolated; // 256 cells with no edge neighbour: 256 rectangles
    for (int i = 0; i < 256; ++i) {
        // Steps of 2 leave a free cell between neighbours, so no two cells can share a rectangle.
        // The coordinates run from -16 to 14 and fit easily, which leaves the number of rectangles
        // as the one limit that is broken.
        isolated.Add(C((i % 16) * 2 - 16, (i / 16) * 2 - 16));
    }
    // Runs from -128 to 127, so every coordinate fits; the width of 256 alone is one more than a
    // byte can hold.
    CellSet longRow(-128, 0, 256, 1); // one rectangle 256 wide
    CellSet rowAt128(128, 0, 1, 1);
    CellSet below(0, -129, 1, 1);
    const struct {
        const char* name;
        const CellSet& set;
    } cases[] = {{"256 rectangles", isolated}, {"side 256", longRow}, {"x 128", rowAt128}, {"y -129", below}};
    for (const auto& c : cases) {
        EXPECT_THROW((void)c.set.SerializeCompact(), CellSetFormatError) << c.name;
    }
    // Just inside: 255 rectangles, side 255, corners -128 and 127.
    CellSet fits(-128, 0, 255, 1);
    fits.Add(C(127, 127));
    EXPECT_NO_THROW((void)fits.SerializeCompact());
    // (14,14) is the cell added last, for i = 255. With it gone, 255 rectangles remain, the
    // highest count a byte can express.
    isolated.Remove(C(14, 14));
    EXPECT_EQ(isolated.SerializeCompact().size(), 1u + 4u * 255u);

    // Every cell fits the full format: none lies outside 16 bits.
    EXPECT_THROW((void)C(-32769, 0), std::out_of_range);
}

TEST(CellSetTest, BadStreamsAreRefusedAndLeaveTheSetUnchanged) {
    const CellSet original = Set({C(7, 7), C(8, 7)});
    const Bytes compact[] = {
        {},                             // no count
        {0x01, 0x00, 0x00, 0x03},       // short rectangle
        {0x02, 0x00, 0x00, 0x01, 0x01}, // count says two
        {0x00, 0x00},                   // trailing byte
        {0x01, 0x00, 0x00, 0x01, 0x01, 0x09},
    };
    for (const Bytes& bytes : compact) {
        // Each stream gets a fresh copy, so one that did damage the set could not spoil the cases
        // after it. A reader has to finish checking the stream before it replaces any member.
        CellSet set = original;
        EXPECT_THROW(set.DeserializeCompact(bytes), CellSetFormatError) << bytes.size() << " bytes";
        EXPECT_EQ(set, original);
    }
    const Bytes full[] = {
        {0x00, 0x00, 0x00},
        {0x00, 0x00, 0x00, 0x01, 0x00, 0x03, 0xFF},
        {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00}, // huge count, nothing behind it
        {0x00, 0x00, 0x00, 0x00, 0x00},
    };
    for (const Bytes& bytes : full) {
        CellSet set = original;
        // For the huge count, the bytes needed, four per cell, exceed 32 bits. The comparison with
        // the stream's length has to allow for that, and it must come before memory is reserved
        // for the cells.
        EXPECT_THROW(set.Deserialize(bytes), CellSetFormatError) << bytes.size() << " bytes";
        EXPECT_EQ(set, original);
    }
}

// Random shapes within the compact limits: sparse blobs and unions of large rectangles, at
// negative and positive offsets.
CellSet RandomShape(std::mt19937& rng) {
    CellSet set;
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    if (uniform(0, 1) == 0) {
        const int w = uniform(1, 16);
        const int h = uniform(1, 16);
        // The last column is x0 + w - 1, at most 126, so the coordinates stay within a signed
        // byte. At low density no cell may be chosen at all, so the empty set is among the shapes.
        const int x0 = uniform(-128, 127 - w);
        const int y0 = uniform(-128, 127 - h);
        const int density = uniform(10, 100);
        for (int x = x0; x < x0 + w; ++x) {
            for (int y = y0; y < y0 + h; ++y) {
                if (uniform(1, 100) <= density) {
                    set.Add(C(x, y));
                }
            }
        }
    } else {
        const int parts = uniform(1, 6);
        for (int i = 0; i < parts; ++i) {
            const int w = uniform(1, 40);
            const int h = uniform(1, 40);
            // All cells lie between -128 and 126. That is 255 columns, so even rectangles that
            // join into one long row cannot exceed the largest side.
            set.Add(uniform(-128, 127 - w), uniform(-128, 127 - h), w, h);
        }
    }
    return set;
}

TEST(CellSetTest, RandomShapesSplitExactlyAndSurviveBothFormats) {
    // A fixed seed gives the same shapes on every run with the same standard library, so a failing
    // round can be repeated.
    std::mt19937 rng(20240611);
    for (int round = 0; round < 300; ++round) {
        const CellSet shape = RandomShape(rng);
        SCOPED_TRACE("round " + std::to_string(round) + ", " + std::to_string(shape.Count()) + " cells");

        // Disjoint rectangles covering every cell exactly once.
        const std::vector<Rectangle2D> rectangles = shape.GetLargestRectangles();
        // Disjoint rectangles of at least one cell each cannot outnumber the cells; for an empty
        // shape both sides are 0.
        ASSERT_LE(static_cast<int>(rectangles.size()), std::max(shape.Count(), 0));
        std::unordered_set<Cell> covered;
        for (const Rectangle2D& r : rectangles) {
            ASSERT_GE(r.Width, 1);
            ASSERT_GE(r.Height, 1);
            for (int x = r.X; x < r.X2(); ++x) {
                for (int y = r.Y; y < r.Y2(); ++y) {
                    ASSERT_TRUE(shape.Contains(C(x, y))) << r.ToString() << " leaves the shape";
                    ASSERT_TRUE(covered.insert(C(x, y)).second) << r.ToString() << " overlaps";
                }
            }
        }
        // The loop has shown that each covered cell is a member and is covered once. With equal
        // sizes, no member can be missing.
        ASSERT_EQ(covered.size(), static_cast<std::size_t>(shape.Count()));

        const Bytes compact = shape.SerializeCompact();
        ASSERT_EQ(compact.size(), 1 + 4 * rectangles.size());
        // Starts with a cell that the random shapes cannot contain, so a reader that added to the
        // old members would fail here.
        CellSet fromCompact = Set({C(99, 99)});
        fromCompact.DeserializeCompact(compact);
        ASSERT_EQ(fromCompact, shape);

        // Another writer's order: the same rectangles reversed.
        Bytes reversed{compact[0]};
        // The index is tested and then lowered, so the unsigned counter stops at 0 without
        // wrapping inside the loop. Rectangle k takes the bytes from 1 + 4k to 4 + 4k, behind the
        // count.
        for (std::size_t k = rectangles.size(); k-- > 0;) {
            reversed.insert(reversed.end(), compact.begin() + 1 + 4 * k, compact.begin() + 5 + 4 * k);
        }
        CellSet fromReversed;
        fromReversed.DeserializeCompact(reversed);
        ASSERT_EQ(fromReversed, shape);

        CellSet fromFull;
        fromFull.Deserialize(shape.Serialize());
        ASSERT_EQ(fromFull, shape);
    }
}

// Sets grow past and shrink below the size at which lookups switch to an index, with removals in
// the middle of dense runs; after every step the set agrees with a plain model cell by cell, and a
// copy taken on the way keeps its own members.
TEST(CellSetTest, MembershipFollowsAModelThroughAddsAndRemovesOfAnySize) {
    std::mt19937 rng(77);
    for (const int side : {3, 6, 24}) {
        SCOPED_TRACE("area " + std::to_string(side) + " x " + std::to_string(side));
        auto coordinate = [&] {
            // For side 3 this gives -1 to 1 and for side 6 it gives -3 to 2, so both signs occur
            // and the area has exactly side * side cells: 9, 36 and 576.
            return std::uniform_int_distribution<int>(-side / 2, side - side / 2 - 1)(rng);
        };
        CellSet set;
        std::unordered_set<Cell> model;
        std::optional<CellSet> copy;
        std::unordered_set<Cell> copyModel;
        for (int step = 0; step < 3000; ++step) {
            // Half of the steps add a cell, four in ten remove one and one in ten clears a 3 x 3
            // block. On a small area, many of them hit a cell that is already present or already
            // absent.
            const int action = std::uniform_int_distribution<int>(0, 9)(rng);
            const Cell cell = C(coordinate(), coordinate());
            if (action < 5) {
                set.Add(cell);
                model.insert(cell);
            } else if (action < 9) {
                set.Remove(cell);
                model.erase(cell);
            } else {
                const int x = coordinate();
                const int y = coordinate();
                // The block may reach beyond the area or cover absent cells; both the set and the
                // model ignore those.
                set.Remove(x, y, 3, 3);
                for (int i = x; i < x + 3; ++i) {
                    for (int j = y; j < y + 3; ++j) {
                        model.erase(C(i, j));
                    }
                }
            }
            // The last copy is made at step 2500, so 499 more steps change the set before the copy
            // is compared with its model. Storage shared between the two would show up there.
            if (step % 500 == 0) {
                copy = set;
                copyModel = model;
            }
            ASSERT_EQ(set.Count(), static_cast<int>(model.size())) << "step " << step;
            const std::vector<Cell> listed = CellsOf(set);
            ASSERT_EQ(std::unordered_set<Cell>(listed.begin(), listed.end()), model) << "step " << step;
            // Goes one cell past the low edge and well past the high one, so positions that were
            // never added are asked for too.
            for (int x = -side / 2 - 1; x <= side; ++x) {
                for (int y = -side / 2 - 1; y <= side; ++y) {
                    ASSERT_EQ(set.Contains(C(x, y)), model.contains(C(x, y)))
                        << "step " << step << " cell " << C(x, y).ToString();
                }
            }
        }
        ASSERT_TRUE(copy.has_value());
        ASSERT_EQ(copy->Count(), static_cast<int>(copyModel.size()));
        for (const Cell& cell : copyModel) {
            ASSERT_TRUE(copy->Contains(cell)) << cell.ToString();
        }
        // Clearing has to empty whatever lookups use as well as the list of cells, and the set
        // must take new members afterwards.
        set.Clear();
        EXPECT_EQ(set.Count(), 0);
        EXPECT_FALSE(set.Contains(C(0, 0)));
        set.Add(C(1, 1));
        EXPECT_TRUE(set.Contains(C(1, 1)));
    }
}

} // namespace
} // namespace mirelon::world
