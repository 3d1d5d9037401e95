#pragma once

#include "world/grid/CellSet.h"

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

    // Bytes from outside: a length other than 5 + 6 * count (or a negative count) is refused with
    // the reason in `problem`, and the result is empty. Cells outside the map are left out.
    struct ReadResult {
        world::CellSet Cells;
        // Empty when the bytes were well formed.
        std::string Problem;
        // Cells of the rectangles that lay outside the 512 x 512 map.
        std::int64_t ClippedCells = 0;
    };
    static ReadResult Read(std::span<const std::uint8_t> bytes);
};

} // namespace mirelon::park
