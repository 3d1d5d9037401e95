#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::world {

// A dense array over a rectangle of the grid whose corner need not be (0, 0). Grid positions
// (x, y) map to the index space (x - left, y - top); get() cannot tell a stored default from a
// position outside, and callers rely on that.
template <class T> class Array2D {
public:
    Array2D() = default;
    Array2D(std::int32_t width, std::int32_t height, std::int32_t left = 0, std::int32_t top = 0)
        : _sizeX(width), _sizeY(height), _offsetX(-left), _offsetY(-top) {
        if (width < 0 || height < 0) {
            throw std::invalid_argument("Array2D size must not be negative: " + std::to_string(width) +
                                        " x " + std::to_string(height));
        }
        _elements.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), T{});
    }

    std::int32_t left() const { return -_offsetX; }
    std::int32_t top() const { return -_offsetY; }
    std::int32_t right() const { return left() + _sizeX - 1; }
    std::int32_t bottom() const { return top() + _sizeY - 1; }
    std::int32_t width() const { return _sizeX; }
    std::int32_t height() const { return _sizeY; }

    void fill(const T& content) { _elements.assign(_elements.size(), content); }
    void replace(const T& before, const T& after) {
        for (auto&& element : _elements) {
            if (element == before) {
                element = after;
            }
        }
    }
    void clear() { _elements = std::vector<T>(_elements.size(), T{}); }

    Array2D clone() const { return *this; }

    // A new array at (x, y) of the given size holding the overlapping part of this one.
    Array2D clipped(std::int32_t x, std::int32_t y, std::int32_t clipWidth, std::int32_t clipHeight) const {
        Array2D result(clipWidth, clipHeight, x, y);
        for (std::int32_t gy = y; gy < y + clipHeight; ++gy) {
            for (std::int32_t gx = x; gx < x + clipWidth; ++gx) {
                if (InsideGrid(gx, gy)) {
                    result.set(gx, gy, _elements[Index(gx + _offsetX, gy + _offsetY)]);
                }
            }
        }
        return result;
    }

    // Throws std::out_of_range outside the array.
    void set(std::int32_t x, std::int32_t y, const T& content) {
        if (!InsideGrid(x, y)) {
            throw std::out_of_range("Array2D position (" + std::to_string(x) + ", " + std::to_string(y) +
                                    ") is outside the array");
        }
        _elements[Index(x + _offsetX, y + _offsetY)] = content;
    }

    // def outside the array and where the element is T's default.
    T get(std::int32_t x, std::int32_t y, const T& def) const {
        return localGet(x + _offsetX, y + _offsetY, def);
    }

    T localGet(std::int32_t x, std::int32_t y, const T& def) const {
        if (!InsideLocal(x, y)) {
            return def;
        }
        T value = _elements[Index(x, y)];
        if (value == T{}) {
            return def;
        }
        return value;
    }

    // Index space, no default substitution; throws std::out_of_range outside the array.
    T directGet(std::int32_t x, std::int32_t y) const {
        if (!InsideLocal(x, y)) {
            throw std::out_of_range("Array2D index (" + std::to_string(x) + ", " + std::to_string(y) +
                                    ") is outside the array");
        }
        return _elements[Index(x, y)];
    }

private:
    bool InsideLocal(std::int32_t x, std::int32_t y) const {
        return x >= 0 && y >= 0 && x < _sizeX && y < _sizeY;
    }
    bool InsideGrid(std::int32_t x, std::int32_t y) const { return InsideLocal(x + _offsetX, y + _offsetY); }
    std::size_t Index(std::int32_t x, std::int32_t y) const {
        return static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * static_cast<std::size_t>(_sizeX);
    }

    std::int32_t _sizeX = 0;
    std::int32_t _sizeY = 0;
    std::int32_t _offsetX = 0;
    std::int32_t _offsetY = 0;
    std::vector<T> _elements;
};

// An integer map whose accessors answer 0 outside.
class IntArray2D : public Array2D<std::int32_t> {
public:
    IntArray2D() = default;
    IntArray2D(std::int32_t width, std::int32_t height, std::int32_t left = 0, std::int32_t top = 0)
        : Array2D<std::int32_t>(width, height, left, top) {}
    explicit IntArray2D(Array2D<std::int32_t> array) : Array2D<std::int32_t>(std::move(array)) {}

    std::int32_t getInt(std::int32_t x, std::int32_t y) const { return get(x, y, 0); }
    std::int32_t localGetInt(std::int32_t x, std::int32_t y) const { return localGet(x, y, 0); }
    std::int32_t directGetInt(std::int32_t x, std::int32_t y) const { return directGet(x, y); }
};

} // namespace mirelon::world
