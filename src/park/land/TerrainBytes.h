#pragma once

#include "world/grid/CellSet.h"
#include "world/grid/Rectangle2D.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace mirelon::park {

// The compact byte form of the cells of one terrain kind, in map coordinates, little endian:
// one byte 0, a signed 32-bit rectangle count n, then per rectangle X and Y (signed 16-bit), width
// and height (unsigned 8-bit). Rectangle i covers X .. X + W - 1 by Y .. Y + H - 1.
struct TerrainBytes {
    static constexpr std::int32_t MapSize = 512;
    static constexpr std::size_t HeaderSize = 5;
    static constexpr std::size_t RectangleSize = 6;
    static constexpr std::int32_t MaxSide = 255;

    // Splits rectangles with a side longer than 255 into pieces. Throws world::CellSetFormatError,
    // writing nothing, for a cell outside the 16-bit coordinate range.
    static std::vector<std::uint8_t> Write(const world::CellSet& cells);

    // What a sound writer can put in one park: every map cell once. Rectangles may overlap, so
    // the budget counts the cells they paint, overlaps included, which bounds the work of a read
    // by the map rather than by 65 025 cells for every six bytes of text.
    static constexpr std::int64_t CellBudget = std::int64_t{MapSize} * MapSize;

    // Bytes from outside: a length other than 5 + 6 * count (or a negative count) is refused with
    // the reason in `Problem`, and the result is empty. A rectangle that reaches outside the map,
    // or whose cells would take the painted total past `budget`, is refused on its own and
    // counted; the rest is read. The cell set is made only when asked for: the rectangles alone
    // cost the text, the set a hash entry per distinct cell.
    struct ReadResult {
        // The rectangles taken, in text order; none of zero area.
        std::vector<world::Rectangle2D> Rectangles;
        // Their cells, with `withCells`.
        world::CellSet Cells;
        // Empty when the bytes were well formed.
        std::string Problem;
        std::int32_t RefusedOutside = 0;
        std::int32_t RefusedOverBudget = 0;
        // Cells of the rectangles taken, overlaps counted each time: what the read spent.
        std::int64_t PaintedCells = 0;
    };
    static ReadResult Read(std::span<const std::uint8_t> bytes, std::int64_t budget = CellBudget,
                           bool withCells = true);
};

} // namespace mirelon::park
