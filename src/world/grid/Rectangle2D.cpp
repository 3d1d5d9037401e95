/*
 * Implements the rectangle's overlap tests, merging, moving and quarter-turn rotation. Ends are
 * computed in 64 bits, and Merge, Translated and RotateAround90 pass their results through Fit
 * before any field changes, which is what keeps a rectangle intact when one throws. The cell
 * overloads wrap the cell in a 1 x 1 rectangle and reuse the rectangle versions.
 */
#include "world/grid/Rectangle2D.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace mirelon::world {

namespace {

// Narrows a 64-bit result or throws; what names the offending field in the message.
std::int32_t Fit(std::int64_t value, const char* what) {
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        throw std::out_of_range(std::string("Rectangle2D: ") + what + " " + std::to_string(value) +
                                " does not fit 32 bits");
    }
    return static_cast<std::int32_t>(value);
}

std::string ShortestNumber(double value) {
    std::array<char, 32> buffer{};
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

} // namespace

Vector3 Rectangle2D::Center() const {
    // The grid's Y goes into the third component and the second stays 0; (0, 0, 3, 2) gives (1.5,
    // 0, 1).
    return {static_cast<float>(X) + static_cast<float>(Width) / 2.0f, 0.0f,
            static_cast<float>(Y) + static_cast<float>(Height) / 2.0f};
}

Rectangle2D& Rectangle2D::Reset(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    X = x;
    Y = y;
    Width = width;
    Height = height;
    return *this;
}

bool Rectangle2D::Contains(const Rectangle2D& other) const {
    return other.X >= X && other.X2() <= X2() && other.Y >= Y && other.Y2() <= Y2();
}

bool Rectangle2D::Intersects(const Rectangle2D& other) const {
    // Strict comparisons, so rectangles that merely touch do not intersect: X 0 to 2 beside X 2 to
    // 4 fails at 2 < 2.
    return X < other.X2() && other.X < X2() && Y < other.Y2() && other.Y < Y2();
}

bool Rectangle2D::HasContactOrIntersects(const Rectangle2D& other) const {
    return !(X > other.X2() || X2() < other.X || Y > other.Y2() || Y2() < other.Y);
}

bool Rectangle2D::HasContactOrContains(Cell cell) const {
    return HasContactOrIntersects(Rectangle2D(cell.X(), cell.Y(), 1, 1));
}

void Rectangle2D::Merge(const Rectangle2D& other) {
    const std::int32_t x = std::min(X, other.X);
    const std::int32_t y = std::min(Y, other.Y);
    const std::int64_t x2 = std::max(X2(), other.X2());
    const std::int64_t y2 = std::max(Y2(), other.Y2());
    // Both sides are checked before Reset, since two valid rectangles far apart can span more than
    // 32 bits.
    const std::int32_t width = Fit(x2 - x, "width");
    const std::int32_t height = Fit(y2 - y, "height");
    Reset(x, y, width, height);
}

Rectangle2D& Rectangle2D::AddCell(Cell v) {
    // Starting from a default rectangle, adding cell (5, 5) gives (0, 0, 6, 6), because the origin
    // is merged too.
    Merge(Rectangle2D(v.X(), v.Y(), 1, 1));
    return *this;
}

void Rectangle2D::Translate(std::int32_t tx, std::int32_t ty) {
    *this = Translated(tx, ty);
}

Rectangle2D Rectangle2D::Translated(std::int32_t tx, std::int32_t ty) const {
    return Rectangle2D(Fit(std::int64_t{X} + tx, "x"), Fit(std::int64_t{Y} + ty, "y"), Width, Height);
}

void Rectangle2D::RotateAround90(Point2D pivot, double degrees) {
    // A not-a-number or infinite angle also ends here, as fmod then returns not-a-number, which
    // compares unequal to 0.
    if (std::fmod(degrees, 90.0) != 0.0) {
        throw std::invalid_argument("degrees must be a numerous of 90° but it is " + ShortestNumber(degrees));
    }
    const double rad = degrees * 0.017453292519943295;
    // Rounding gives exactly -1, 0 or 1; the cosine of 90 degrees comes out as a tiny non-zero
    // value in floating point.
    const auto s = static_cast<std::int32_t>(std::nearbyint(std::sin(rad)));
    const auto c = static_cast<std::int32_t>(std::nearbyint(std::cos(rad)));
    const double quarterTurns = degrees / 90.0;
    const bool swapSides = std::fmod(quarterTurns, 2.0) != 0.0;

    struct Wide {
        std::int64_t x, y;
    };
    const auto rotate = [&](std::int64_t x, std::int64_t y) {
        const std::int64_t dx = x - pivot.X;
        const std::int64_t dy = y - pivot.Y;
        return Wide{pivot.X + dx * c - dy * s, pivot.Y + dx * s + dy * c};
    };
    // Rotates the first and last covered cells, not the exclusive ends, so the minimum of the two
    // is the new first cell. With pivot (0, 0) and 90 degrees, (0, 0, 3, 2) maps its corners (0,
    // 0) and (2, 1) to (0, 0) and (-1, 2), giving (-1, 0, 2, 3).
    const Wide a = rotate(X, Y);
    const Wide b = rotate(X2() - 1, Y2() - 1);
    const std::int32_t x = Fit(std::min(a.x, b.x), "x");
    const std::int32_t y = Fit(std::min(a.y, b.y), "y");
    // An odd number of quarter turns exchanges the sides; this waits until both Fit calls have
    // passed.
    if (swapSides) {
        std::swap(Width, Height);
    }
    X = x;
    Y = y;
}

std::string Rectangle2D::ToString() const {
    return "X: " + std::to_string(X) + ", Y: " + std::to_string(Y) + ", Width: " + std::to_string(Width) +
           ", Height: " + std::to_string(Height);
}

} // namespace mirelon::world
