/*
 * Turns the cells of one terrain kind into the compact rectangle list a park carries, and reads
 * such a list back. Write cuts the cells into rectangles whose sides fit one byte and checks them
 * before it produces output. Read validates the length first, then takes or refuses rectangle by
 * rectangle, and expands the accepted ones into a cell set on request. Neither keeps state, so a
 * caller reading several kinds carries the remaining budget from call to call.
 */
#include "park/land/TerrainBytes.h"

#include <algorithm>
#include <limits>

namespace mirelon::park {
namespace {

// Narrows without a range check, so Write tests the coordinates beforehand. Low byte first: 300
// goes out as 2C 01, and -2 as FE FF.
void PutInt16(std::vector<std::uint8_t>& out, std::int32_t value) {
    const auto bits = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
    out.push_back(static_cast<std::uint8_t>(bits & 0xFFu));
    out.push_back(static_cast<std::uint8_t>(bits >> 8));
}

// The cast back to a signed type restores negatives: FE FF gives 65534, then -2. The caller
// guarantees that at + 1 is inside the span.
std::int32_t GetInt16(std::span<const std::uint8_t> bytes, std::size_t at) {
    const auto bits = static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
    return static_cast<std::int16_t>(bits);
}

} // namespace

std::vector<std::uint8_t> TerrainBytes::Write(const world::CellSet& cells) {
    struct Piece {
        std::int32_t x, y, w, h;
    };
    std::vector<Piece> pieces;
    for (const world::Rectangle2D& r : cells.GetLargestRectangles()) {
        // A side byte holds at most 255: a longer run goes out as several rectangles.
        for (std::int32_t dx = 0; dx < r.Width; dx += MaxSide) {
            // A 600 x 300 rectangle becomes six pieces: widths 255, 255 and 90, each with heights
            // 255 and 45.
            for (std::int32_t dy = 0; dy < r.Height; dy += MaxSide) {
                pieces.push_back(
                    {r.X + dx, r.Y + dy, std::min(MaxSide, r.Width - dx), std::min(MaxSide, r.Height - dy)});
            }
        }
    }
    for (const Piece& p : pieces) {
        if (p.x < std::numeric_limits<std::int16_t>::min() ||
            p.x > std::numeric_limits<std::int16_t>::max() ||
            p.y < std::numeric_limits<std::int16_t>::min() ||
            p.y > std::numeric_limits<std::int16_t>::max()) {
            throw world::CellSetFormatError("terrain cells outside the 16-bit coordinate range at (" +
                                            std::to_string(p.x) + ", " + std::to_string(p.y) + ")");
        }
    }
    std::vector<std::uint8_t> out;
    out.reserve(HeaderSize + RectangleSize * pieces.size());
    out.push_back(0);
    const auto count = static_cast<std::uint32_t>(pieces.size());
    // Least significant byte first: 6 pieces give 06 00 00 00.
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::uint8_t>((count >> shift) & 0xFFu));
    }
    for (const Piece& p : pieces) {
        PutInt16(out, p.x);
        PutInt16(out, p.y);
        out.push_back(static_cast<std::uint8_t>(p.w));
        out.push_back(static_cast<std::uint8_t>(p.h));
    }
    return out;
}

TerrainBytes::ReadResult TerrainBytes::Read(std::span<const std::uint8_t> bytes, std::int64_t budget,
                                            bool withCells) {
    ReadResult result;
    if (bytes.size() < HeaderSize) {
        result.Problem = std::to_string(bytes.size()) + " bytes, fewer than the 5 of the header";
        return result;
    }
    const std::uint32_t raw =
        static_cast<std::uint32_t>(bytes[1]) | (static_cast<std::uint32_t>(bytes[2]) << 8) |
        (static_cast<std::uint32_t>(bytes[3]) << 16) | (static_cast<std::uint32_t>(bytes[4]) << 24);
    const auto count = static_cast<std::int32_t>(raw);
    if (count < 0) {
        result.Problem = "negative rectangle count " + std::to_string(count);
        return result;
    }
    // Computed in 64 bits: the largest count, 2147483647, asks for 12884901887 bytes, which 32
    // bits could not hold. Exact equality also lets the loop below index every rectangle without
    // further length checks.
    const std::uint64_t expected = HeaderSize + RectangleSize * static_cast<std::uint64_t>(count);
    if (bytes.size() != expected) {
        result.Problem = std::to_string(bytes.size()) + " bytes for " + std::to_string(count) +
                         " rectangles, which take " + std::to_string(expected);
        return result;
    }
    for (std::int32_t i = 0; i < count; ++i) {
        const std::size_t at = HeaderSize + RectangleSize * static_cast<std::size_t>(i);
        const std::int32_t x = GetInt16(bytes, at);
        const std::int32_t y = GetInt16(bytes, at + 2);
        const std::int32_t w = bytes[at + 4];
        const std::int32_t h = bytes[at + 5];
        // The far edge is exclusive: x 500 with w 12 ends at 512 and is taken, w 13 is refused.
        if (x < 0 || y < 0 || x + w > MapSize || y + h > MapSize) {
            ++result.RefusedOutside;
            continue;
        }
        const std::int64_t area = std::int64_t{w} * h;
        // A refused rectangle spends nothing, so a smaller one after it may still fit: with budget
        // 100 and 90 painted, an area of 20 is refused and a later 10 is taken.
        if (result.PaintedCells + area > budget) {
            ++result.RefusedOverBudget;
            continue;
        }
        result.PaintedCells += area;
        if (area > 0) {
            result.Rectangles.emplace_back(x, y, w, h);
        }
    }
    if (withCells && !result.Rectangles.empty()) {
        // Overlapping rectangles are painted once per cell: a map-sized bitmap answers "already
        // held" without asking the set, and the set receives each cell once.
        std::vector<bool> held(static_cast<std::size_t>(MapSize) * MapSize);
        std::vector<world::Cell> cells;
        for (const world::Rectangle2D& r : result.Rectangles) {
            for (std::int32_t cx = r.X; cx < r.X + r.Width; ++cx) {
                for (std::int32_t cy = r.Y; cy < r.Y + r.Height; ++cy) {
                    // One slot per cell, with cx selecting the run of 512: cell (1, 2) is at 514.
                    const std::size_t index =
                        static_cast<std::size_t>(cx) * MapSize + static_cast<std::size_t>(cy);
                    if (!held[index]) {
                        held[index] = true;
                        cells.push_back(world::Cell::GetCell(cx, cy));
                    }
                }
            }
        }
        result.Cells = world::CellSet::FromCells(cells);
    }
    return result;
}

} // namespace mirelon::park
