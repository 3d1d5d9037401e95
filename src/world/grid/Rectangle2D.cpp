#include "world/grid/Rectangle2D.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace mirelon::world {

namespace {

std::string ShortestNumber(double value) {
    std::array<char, 32> buffer{};
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

} // namespace

Vector3 Rectangle2D::Center() const {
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
    const std::int32_t x2 = std::max(X2(), other.X2());
    const std::int32_t y2 = std::max(Y2(), other.Y2());
    Reset(x, y, x2 - x, y2 - y);
}

Rectangle2D& Rectangle2D::AddCell(Cell v) {
    Merge(Rectangle2D(v.X(), v.Y(), 1, 1));
    return *this;
}

void Rectangle2D::Translate(std::int32_t tx, std::int32_t ty) {
    X += tx;
    Y += ty;
}

Rectangle2D Rectangle2D::Translated(std::int32_t tx, std::int32_t ty) const {
    return Rectangle2D(X + tx, Y + ty, Width, Height);
}

void Rectangle2D::RotateAround90(Point2D pivot, double degrees) {
    if (std::fmod(degrees, 90.0) != 0.0) {
        throw std::invalid_argument("degrees must be a numerous of 90° but it is " + ShortestNumber(degrees));
    }
    const double rad = degrees * 0.017453292519943295;
    const auto s = static_cast<std::int32_t>(std::nearbyint(std::sin(rad)));
    const auto c = static_cast<std::int32_t>(std::nearbyint(std::cos(rad)));
    const double quarterTurns = degrees / 90.0;
    const bool swapSides = std::fmod(quarterTurns, 2.0) != 0.0;

    const auto rotate = [&](std::int32_t x, std::int32_t y) {
        const std::int32_t dx = x - pivot.X;
        const std::int32_t dy = y - pivot.Y;
        return Point2D(pivot.X + dx * c - dy * s, pivot.Y + dx * s + dy * c);
    };
    const Point2D a = rotate(X, Y);
    const Point2D b = rotate(X + Width - 1, Y + Height - 1);
    if (swapSides) {
        std::swap(Width, Height);
    }
    X = std::min(a.X, b.X);
    Y = std::min(a.Y, b.Y);
}

std::string Rectangle2D::ToString() const {
    return "X: " + std::to_string(X) + ", Y: " + std::to_string(Y) + ", Width: " + std::to_string(Width) +
           ", Height: " + std::to_string(Height);
}

} // namespace mirelon::world
