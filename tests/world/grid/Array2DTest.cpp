/*
 * Checks a two-dimensional array whose corner may lie anywhere on the grid: get and set take grid
 * positions, while localGet and directGet count from the corner. Reads with a default tolerate
 * positions outside; set and directGet throw there. Copies keep their own elements, and the
 * integer variant uses 0 as its fixed default.
 */
#include "world/grid/Array2D.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace mirelon::world {
namespace {

TEST(Array2DTest, GridPositionsAreOffsetByTheCorner) {
    Array2D<int> a(3, 2, 10, 20);
    EXPECT_EQ(a.left(), 10);
    EXPECT_EQ(a.top(), 20);
    // The right edge is inclusive: 10 + 3 - 1 = 12.
    EXPECT_EQ(a.right(), 12);
    EXPECT_EQ(a.bottom(), 21);
    EXPECT_EQ(a.get(9, 20, 7), 7);
    EXPECT_EQ(a.get(12, 21, 7), 7); // a stored 0 reads as the default

    a.set(12, 21, 5);
    EXPECT_EQ(a.get(12, 21, 7), 5);
    // Grid (12,21) minus the corner (10,20) is local (2,1).
    EXPECT_EQ(a.localGet(2, 1, 7), 5);
    EXPECT_EQ(a.directGet(2, 1), 5);
    EXPECT_EQ(a.directGet(0, 0), 0);
    EXPECT_EQ(a.localGet(3, 1, 7), 7);
}

TEST(Array2DTest, OutsidePositionsThrowOnWriteAndDirectRead) {
    Array2D<int> a(3, 2, 10, 20);
    EXPECT_THROW(a.set(13, 20, 1), std::out_of_range);
    EXPECT_THROW(a.set(10, 19, 1), std::out_of_range);
    EXPECT_THROW((void)a.directGet(3, 0), std::out_of_range);
    EXPECT_THROW((void)a.directGet(-1, 0), std::out_of_range);
    EXPECT_THROW(Array2D<int>(-1, 2), std::invalid_argument);
    for (int y = 20; y <= 21; ++y) {
        for (int x = 10; x <= 12; ++x) {
            // The refused writes have changed nothing: every position still reads as the default.
            EXPECT_EQ(a.get(x, y, -1), -1);
        }
    }
}

TEST(Array2DTest, ClippedCopiesTheOverlapOnly) {
    Array2D<int> a(3, 2, 10, 20);
    a.fill(4);
    a.set(12, 21, 5);
    // Asks for x 11 to 13 and y 19 to 21. Of these, the source has x 11 to 12 and y 20 to 21; the
    // other positions stay 0.
    const Array2D<int> c = a.clipped(11, 19, 3, 3);
    EXPECT_EQ(c.left(), 11);
    EXPECT_EQ(c.top(), 19);
    EXPECT_EQ(c.width(), 3);
    EXPECT_EQ(c.height(), 3);
    EXPECT_EQ(c.get(11, 20, -1), 4);
    EXPECT_EQ(c.get(12, 21, -1), 5);
    EXPECT_EQ(c.directGet(2, 0), 0); // (13, 19) lies outside the source
    EXPECT_EQ(c.get(11, 19, -1), -1);
    EXPECT_EQ(c.get(10, 20, -1), -1); // clipped away
}

TEST(Array2DTest, FillReplaceClearAndCloneAreIndependent) {
    Array2D<int> a(2, 2);
    a.fill(3);
    a.set(1, 1, 8);
    // Touches elements equal to 3 and no others, so the 8 survives.
    a.replace(3, 6);
    EXPECT_EQ(a.get(0, 0, 0), 6);
    EXPECT_EQ(a.get(1, 1, 0), 8);
    Array2D<int> copy = a.clone();
    a.clear();
    EXPECT_EQ(a.get(1, 1, -1), -1);
    EXPECT_EQ(copy.get(1, 1, -1), 8);

    // Object elements are shared by a clone; an absent one reads as the default.
    Array2D<std::shared_ptr<int>> objects(1, 2);
    objects.set(0, 0, std::make_shared<int>(1));
    const auto shared = objects.clone();
    EXPECT_EQ(shared.get(0, 0, nullptr), objects.get(0, 0, nullptr));
    const auto fallback = std::make_shared<int>(2);
    EXPECT_EQ(objects.get(0, 1, fallback), fallback);
}

TEST(IntArray2DTest, AccessorsAnswerZeroOutside) {
    const IntArray2D empty;
    EXPECT_EQ(empty.getInt(0, 0), 0);
    EXPECT_EQ(empty.localGetInt(0, 0), 0);

    IntArray2D map(2, 2, -1, -1);
    map.set(-1, -1, 9);
    EXPECT_EQ(map.getInt(-1, -1), 9);
    EXPECT_EQ(map.localGetInt(0, 0), 9);
    EXPECT_EQ(map.directGetInt(0, 0), 9);
    // The grid runs from -1 to 0 on both axes, so (1,1) lies outside.
    EXPECT_EQ(map.getInt(1, 1), 0);
    EXPECT_THROW((void)map.directGetInt(2, 0), std::out_of_range);
}

} // namespace
} // namespace mirelon::world
