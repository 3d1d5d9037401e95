/*
 * Pairs two 32-bit integers, zero by default, with memberwise equality, a difference and a text
 * form.
 */
#pragma once

#include <cstdint>
#include <string>

namespace mirelon::world {

// A plain integer pair; the pivot of Rectangle2D::RotateAround90.
struct Point2D {
    std::int32_t X = 0;
    std::int32_t Y = 0;

    Point2D() = default;
    Point2D(std::int32_t x, std::int32_t y) : X(x), Y(y) {}

    std::string ToString() const { return "Point2D(" + std::to_string(X) + ":" + std::to_string(Y) + ")"; }

    // Subtracts in 32 bits, so each difference must fit that range.
    friend Point2D operator-(Point2D a, Point2D b) { return {a.X - b.X, a.Y - b.Y}; }
    friend bool operator==(const Point2D&, const Point2D&) = default;
};

} // namespace mirelon::world
