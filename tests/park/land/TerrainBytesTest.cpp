/*
 * Checks the byte form of a set of terrain cells in both directions. Write turns a CellSet into a
 * header and a run of six-byte rectangles; Read paints the rectangles back into a CellSet and
 * reports what it would not accept. There are two levels of refusal: a length or count that does
 * not add up sets Problem and yields no cells, while a rectangle outside the map or over the paint
 * budget is skipped and counted. The tests go from fixed byte vectors through both kinds of
 * refusal to round trips over long runs and random maps.
 */
#include "park/land/TerrainBytes.h"

#include <array>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace mirelon::park {
namespace {

using Bytes = std::vector<std::uint8_t>;

world::CellSet Cells(std::initializer_list<std::pair<int, int>> cells) {
    world::CellSet set;
    for (const auto& [x, y] : cells) {
        set.Add(world::Cell::GetCell(x, y));
    }
    return set;
}

TEST(TerrainBytes, KnownVectorsReadAndWrite) {
    // Two cells of one row: a leading 0, count 1, X 5, Y 7, W 2, H 1.
    const Bytes twoCells = {0x00, 0x01, 0x00, 0x00, 0x00, 0x05, 0x00, 0x07, 0x00, 0x02, 0x01};
    const TerrainBytes::ReadResult read = TerrainBytes::Read(twoCells);
    EXPECT_TRUE(read.Problem.empty()) << read.Problem;
    EXPECT_EQ(read.Cells, Cells({{5, 7}, {6, 7}}));
    // The two neighbouring cells must come back as one rectangle of width 2, so Write merges cells
    // and does not emit one rectangle for each.
    EXPECT_EQ(TerrainBytes::Write(read.Cells), twoCells);

    // Little endian on every field: X 300 = 2C 01, Y 258 = 02 01.
    EXPECT_EQ(TerrainBytes::Write(Cells({{300, 258}})),
              (Bytes{0x00, 0x01, 0x00, 0x00, 0x00, 0x2C, 0x01, 0x02, 0x01, 0x01, 0x01}));
    // An empty set still has its full header of five bytes, with a count of 0.
    EXPECT_EQ(TerrainBytes::Write(world::CellSet()), (Bytes{0x00, 0x00, 0x00, 0x00, 0x00}));
    // The first byte is ignored when read.
    const Bytes flagged = {0x7F, 0x01, 0x00, 0x00, 0x00, 0x05, 0x00, 0x07, 0x00, 0x02, 0x01};
    EXPECT_EQ(TerrainBytes::Read(flagged).Cells, read.Cells);
}

TEST(TerrainBytes, MalformedBytesAreRefusedWithAReason) {
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // The length has to be exactly 5 + 6 * count, so one rectangle needs 11 bytes; 8 are too few,
    // and a sixth byte after a count of 0 is too many. FF FF FF FF is -1 as a signed count. The
    // huge count is 2147483647, and six times that no longer fits 32 bits, so a narrow
    // multiplication could make the length look right.
    const std::vector<Case> cases = {
        {"empty", {}},
        {"short header", {0x00, 0x01, 0x00}},
        {"count without rectangles", {0x00, 0x01, 0x00, 0x00, 0x00}},
        {"truncated rectangle", {0x00, 0x01, 0x00, 0x00, 0x00, 0x05, 0x00, 0x07}},
        {"trailing bytes", {0x00, 0x00, 0x00, 0x00, 0x00, 0x01}},
        {"negative count", {0x00, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"huge count", {0x00, 0xFF, 0xFF, 0xFF, 0x7F, 0x00}},
        // The park fixture's bytes: count 0xFF0201 in four bytes.
        {"fixture water", {0x00, 0x01, 0x02, 0xFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TerrainBytes::ReadResult read = TerrainBytes::Read(c.bytes);
        EXPECT_FALSE(read.Problem.empty());
        EXPECT_TRUE(read.Cells.Empty());
    }
}

// Encodes x and y in two bytes each, low byte first; -3 becomes FD FF in two's complement. The
// rectangle count fills a single header byte and width and height one byte each, so none of them
// may exceed 255.
Bytes Rectangles(std::initializer_list<std::array<int, 4>> rectangles) {
    Bytes bytes = {0x00, static_cast<std::uint8_t>(rectangles.size()), 0x00, 0x00, 0x00};
    for (const auto& [x, y, w, h] : rectangles) {
        for (const int v : {x, y}) {
            bytes.push_back(static_cast<std::uint8_t>(v & 0xFF));
            bytes.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
        }
        bytes.push_back(static_cast<std::uint8_t>(w));
        bytes.push_back(static_cast<std::uint8_t>(h));
    }
    return bytes;
}

TEST(TerrainBytes, RectanglesReachingOutOfTheMapAreRefusedAndTheRestRead) {
    // Partly outside on each edge, wholly outside, then one inside at the far corner.
    const TerrainBytes::ReadResult read = TerrainBytes::Read(
        Rectangles({{-3, 510, 5, 4}, {510, 0, 3, 1}, {0, 511, 1, 2}, {0, 512, 3, 3}, {510, 510, 2, 2}}));
    EXPECT_TRUE(read.Problem.empty());
    // The first spans x -3 to 1 and the second x 510 to 512. They are dropped whole and not
    // clipped, so (510, 0) is missing from the result. The last one ends exactly at 510 + 2 = 512
    // and is accepted.
    EXPECT_EQ(read.RefusedOutside, 4);
    EXPECT_EQ(read.RefusedOverBudget, 0);
    EXPECT_EQ(read.Cells, Cells({{510, 510}, {511, 510}, {510, 511}, {511, 511}}));
}

TEST(TerrainBytes, PaintedCellsBeyondTheBudgetAreRefusedOverlapsIncluded) {
    // The same 2 x 2 block four times paints 16 cells for 4 distinct ones: a budget of 10 takes two.
    const TerrainBytes::ReadResult read = TerrainBytes::Read(
        Rectangles({{5, 5, 2, 2}, {5, 5, 2, 2}, {5, 5, 2, 2}, {6, 5, 1, 1}, {5, 5, 2, 2}}), 10);
    // The first two blocks paint 8 cells. A third would make 12 and is refused, the single cell
    // brings the total to 9, and the last block would make 13. A refusal therefore does not end
    // the reading, and smaller rectangles after it can still fit.
    EXPECT_EQ(read.PaintedCells, 9);
    EXPECT_EQ(read.RefusedOverBudget, 2);
    EXPECT_EQ(read.Cells, Cells({{5, 5}, {5, 6}, {6, 5}, {6, 6}}));

    // Full-sized rectangles piled on one spot stop at the map's area by default.
    Bytes pile = {0x00, 0x00, 0x00, 0x00, 0x00};
    const int count = 1000;
    // 1000 is 0x03E8, stored as E8 03. The header is written by hand because Rectangles has room
    // for just one count byte.
    pile[1] = count & 0xFF;
    pile[2] = count >> 8;
    for (int i = 0; i < count; ++i) {
        pile.insert(pile.end(), {0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF});
    }
    const TerrainBytes::ReadResult piled = TerrainBytes::Read(pile);
    EXPECT_LE(piled.PaintedCells, TerrainBytes::CellBudget);
    // With a budget of 512 * 512 = 262144 and 65025 cells for each rectangle, the integer division
    // gives 4, so 996 are refused.
    EXPECT_EQ(piled.RefusedOverBudget, count - TerrainBytes::CellBudget / (255 * 255));
    EXPECT_EQ(piled.Cells.Count(), 255 * 255);
}

TEST(TerrainBytes, RunsLongerThan255AreSplitInsteadOfWrapping) {
    world::CellSet row;
    row.Add(0, 3, 512, 1);
    world::CellSet block;
    block.Add(10, 0, 2, 300);
    for (const world::CellSet* set : {&row, &block}) {
        const Bytes bytes = TerrainBytes::Write(*set);
        for (std::size_t at = TerrainBytes::HeaderSize; at + 6 <= bytes.size(); at += 6) {
            // A side is one byte, so an unsplit run of 512 would be stored as 0, which this check
            // catches. An unsplit 300 would become 44 and pass here, but the comparison after
            // reading back would fail.
            EXPECT_GE(bytes[at + 4], 1);
            EXPECT_GE(bytes[at + 5], 1);
        }
        const TerrainBytes::ReadResult back = TerrainBytes::Read(bytes);
        EXPECT_TRUE(back.Problem.empty());
        EXPECT_EQ(back.Cells, *set);
    }
    EXPECT_EQ(TerrainBytes::Write(row)[1], 3); // 255 + 255 + 2
}

TEST(TerrainBytes, RandomMapsRoundTrip) {
    // A fixed seed repeats the same maps on each run. The distributions are not specified bit for
    // bit, so another standard library may produce different ones.
    std::mt19937 random(20261228);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        world::CellSet cells;
        // Scattered cells, blobs and long runs over the whole map.
        std::uniform_int_distribution<int> coordinate(0, 511);
        std::uniform_int_distribution<int> side(1, 300);
        const int shapes = std::uniform_int_distribution<int>(0, 12)(random);
        for (int i = 0; i < shapes; ++i) {
            const int x = coordinate(random);
            const int y = coordinate(random);
            // Clamping to 512 - x keeps the shape on the map and still leaves at least 1, since x
            // is at most 511.
            const int w = std::min(side(random), 512 - x);
            // Every third round uses a height of 1 to get long single rows; the others use 1 to 31
            // before the clamp.
            const int h = std::min(round % 3 == 0 ? 1 : side(random) / 10 + 1, 512 - y);
            cells.Add(x, y, w, h);
        }
        for (int i = 0; i < 200; ++i) {
            cells.Add(world::Cell::GetCell(coordinate(random), coordinate(random)));
        }
        const Bytes bytes = TerrainBytes::Write(cells);
        ASSERT_EQ(bytes[0], 0);
        const TerrainBytes::ReadResult back = TerrainBytes::Read(bytes);
        ASSERT_TRUE(back.Problem.empty()) << back.Problem;
        // Anything above 0 would mean that Write produced a rectangle leaving the map, or overlaps
        // large enough to use up the budget.
        EXPECT_EQ(back.RefusedOutside + back.RefusedOverBudget, 0);
        EXPECT_EQ(back.Cells, cells);
    }
}

} // namespace
} // namespace mirelon::park
