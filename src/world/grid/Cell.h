#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace mirelon::world {

// A grid position. Cells are plain values compared by their exact (X, Y) pair, so two positions
// never alias, whatever their distance; GetCoordHash is only a hash value (it repeats every
// 32768 cells on each axis).
//
// Every coordinate lies in -32768..32767, the range of the full byte format; offsets and
// directions are cells too. Differences of coordinates therefore fit 17 bits and squared
// distances 35 bits: code that multiplies them works in 64 bits.
class Cell {
public:
    static constexpr std::int32_t MinCoordinate = -32768;
    static constexpr std::int32_t MaxCoordinate = 32767;

    // (0, 0), the same value GetCell(0, 0) returns.
    constexpr Cell() = default;

    // Throws std::out_of_range naming "x" (tested first) or "y" for a coordinate outside
    // -32768..32767. Also for the wide results of the arithmetic below.
    static Cell GetCell(std::int64_t x, std::int64_t y);
    static Cell Empty() { return Cell(); }

    // Bits 0-14: low 15 bits of y; bits 15-29: low 15 bits of x; bit 31 set unless the low 31 bits
    // of x are all zero.
    static constexpr std::uint32_t GetCoordHash(std::int32_t x, std::int32_t y) {
        const auto ux = static_cast<std::uint32_t>(x);
        const auto uy = static_cast<std::uint32_t>(y);
        std::uint32_t key = (uy & 0x7FFFu) | ((ux & 0x7FFFu) << 15);
        if ((ux & 0x7FFFFFFFu) != 0) {
            key |= 0x80000000u;
        }
        return key;
    }

    std::int32_t X() const { return _x; }
    std::int32_t Y() const { return _y; }

    std::uint32_t GetHashCode() const { return GetCoordHash(_x, _y); }
    std::string ToString() const;

    Cell Translated(Cell other) const { return Translated(other._x, other._y); }
    Cell Translated(std::int32_t tx, std::int32_t ty) const {
        return GetCell(std::int64_t{_x} + tx, std::int64_t{_y} + ty);
    }

    double Distance(Cell v) const;
    double Distance(double x, double y) const;
    double DistanceSqr(Cell cell) const;
    double DistanceSqr(double x, double y) const;
    // Exact.
    std::int64_t DistanceSqrExact(Cell cell) const {
        const std::int64_t dx = std::int64_t{_x} - cell._x;
        const std::int64_t dy = std::int64_t{_y} - cell._y;
        return dx * dx + dy * dy;
    }

    Cell Flipped() const { return GetCell(_y, _x); }

    // Sine and cosine are rounded to whole numbers first, so only quarter turns are meaningful;
    // the rotated coordinates are truncated toward zero. A result outside the coordinate range
    // (a far or non-finite centre) throws std::out_of_range.
    Cell RotatedAround(float centerX, float centerY, double rad) const;

    // True for the cell itself and its four edge neighbours, not for diagonal ones.
    bool IsNeighbour(Cell possibleNeighbour) const;
    bool IsAnyNeighbour(std::span<const Cell> cells) const;

    friend constexpr bool operator==(Cell a, Cell b) { return a._x == b._x && a._y == b._y; }

private:
    constexpr Cell(std::int32_t x, std::int32_t y) : _x(x), _y(y) {}

    std::int32_t _x = 0;
    std::int32_t _y = 0;
};

} // namespace mirelon::world

template <> struct std::hash<mirelon::world::Cell> {
    std::size_t operator()(mirelon::world::Cell cell) const noexcept { return cell.GetHashCode(); }
};
