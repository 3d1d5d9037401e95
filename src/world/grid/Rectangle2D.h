#pragma once

#include "world/grid/Cell.h"
#include "world/grid/Point2D.h"
#include "world/grid/Vector3.h"

#include <cstdint>
#include <string>

namespace mirelon::world {

// An axis-aligned rectangle of cells; X2 and Y2 are exclusive, so a zero side covers no cell.
// Ends and area are exact (64 bits); an operation whose result does not fit the 32-bit fields
// throws std::out_of_range and leaves the rectangle unchanged.
class Rectangle2D {
public:
    Rectangle2D() = default;
    Rectangle2D(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
        : X(x), Y(y), Width(width), Height(height) {}

    std::int32_t X = 0;
    std::int32_t Y = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;

    std::int64_t X2() const { return std::int64_t{X} + Width; }
    std::int64_t Y2() const { return std::int64_t{Y} + Height; }
    std::int64_t Area() const { return std::int64_t{Width} * Height; }
    Vector3 Center() const;

    Rectangle2D& Reset(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);

    bool Contains(Cell v) const { return Contains(v.X(), v.Y()); }
    bool Contains(std::int64_t x, std::int64_t y) const { return X <= x && x < X2() && Y <= y && y < Y2(); }
    bool Contains(const Rectangle2D& other) const;
    bool Intersects(const Rectangle2D& other) const;
    // Sharing an edge or only a corner point counts as contact.
    bool HasContactOrIntersects(const Rectangle2D& other) const;
    bool HasContactOrContains(Cell cell) const;

    // Becomes the bounding box of both; an empty rectangle's origin takes part.
    void Merge(const Rectangle2D& other);
    Rectangle2D& AddCell(Cell v);

    void Translate(std::int32_t tx, std::int32_t ty);
    Rectangle2D Translated(std::int32_t tx, std::int32_t ty) const;

    // Throws std::invalid_argument, leaving the rectangle unchanged, unless degrees is a multiple of 90.
    void RotateAround90(Point2D pivot, double degrees);

    bool Equals(const Rectangle2D* anotherRect) const {
        return anotherRect != nullptr && *this == *anotherRect;
    }
    std::string ToString() const;

    friend bool operator==(const Rectangle2D&, const Rectangle2D&) = default;
};

} // namespace mirelon::world
