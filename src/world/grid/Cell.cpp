/*
 * Checks, prints, measures and rotates grid positions. Coordinates computed here or by the
 * header's arithmetic pass through GetCell, which checks them in 64 bits before narrowing, so a
 * sum that leaves the range throws instead of wrapping. The Distance overloads take the root of
 * DistanceSqr, and IsNeighbour builds on the same squared distance.
 */
#include "world/grid/Cell.h"

#include <cmath>
#include <stdexcept>

namespace mirelon::world {

Cell Cell::GetCell(std::int64_t x, std::int64_t y) {
    if (x < MinCoordinate || x > MaxCoordinate) {
        throw std::out_of_range("x: cell coordinate " + std::to_string(x) + " is outside -32768..32767");
    }
    if (y < MinCoordinate || y > MaxCoordinate) {
        throw std::out_of_range("y: cell coordinate " + std::to_string(y) + " is outside -32768..32767");
    }
    return Cell(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
}

std::string Cell::ToString() const {
    return "[" + std::to_string(_x) + ":" + std::to_string(_y) + "]";
}

double Cell::Distance(Cell v) const {
    return std::sqrt(DistanceSqr(v));
}

double Cell::Distance(double x, double y) const {
    return std::sqrt(DistanceSqr(x, y));
}

double Cell::DistanceSqr(Cell cell) const {
    return DistanceSqr(static_cast<double>(cell._x), static_cast<double>(cell._y));
}

double Cell::DistanceSqr(double x, double y) const {
    const double dx = _x - x;
    const double dy = _y - y;
    return dx * dx + dy * dy;
}

Cell Cell::RotatedAround(float centerX, float centerY, double rad) const {
    // nearbyint rounds halves to even under the default rounding mode.
    const double s = std::nearbyint(std::sin(rad));
    // A quarter turn about (0.5, 0.5) has s = 1 and c = 0, so (0, 0) gives nx = 0.5 + 0.5 = 1 and
    // ny = -0.5 + 0.5 = 0.
    const double c = std::nearbyint(std::cos(rad));
    const double cx = centerX;
    const double cy = centerY;
    const double dx = _x - cx;
    const double dy = _y - cy;
    const double nx = c * dx + cx - s * dy;
    const double ny = s * dx + cy + c * dy;
    // Converted only once known to fit: the conversion of a far or non-finite value is undefined.
    const auto truncated = [](double v, const char* axis) {
        // The comparison is negated so that NaN, which fails every ordering, throws too.
        if (!(std::fabs(v) < 1e9)) {
            throw std::out_of_range(std::string(axis) + ": rotated cell coordinate is outside -32768..32767");
        }
        return static_cast<std::int64_t>(v);
    };
    const std::int64_t x = truncated(nx, "x");
    return GetCell(x, truncated(ny, "y"));
}

bool Cell::IsNeighbour(Cell possibleNeighbour) const {
    // Squared distances between cells are whole numbers, so only 0 and 1 pass; a diagonal step
    // gives 1 + 1 = 2.
    return DistanceSqr(possibleNeighbour) <= 1.4142135381698608;
}

bool Cell::IsAnyNeighbour(std::span<const Cell> cells) const {
    for (const Cell& cell : cells) {
        if (IsNeighbour(cell)) {
            return true;
        }
    }
    return false;
}

} // namespace mirelon::world
