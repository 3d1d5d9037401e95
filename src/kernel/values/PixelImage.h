/*
 * Keeps the colours of an image in one vector, whose length is width times height from
 * construction on. Both forms of At go through Index, which checks the coordinates and turns them
 * into a position in that vector.
 */
#pragma once

#include "kernel/values/Color.h"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace mirelon::kernel {

// A plain image in memory: Width x Height colours, row by row from y = 0.
class PixelImage {
public:
    // A 0 x 0 image, for which every At throws.
    PixelImage() = default;
    // std::invalid_argument for a negative size.
    PixelImage(int width, int height, Color fill = {}) : _width(width), _height(height) {
        // Must come before the casts below, which would turn a negative side into a huge count.
        if (width < 0 || height < 0) {
            throw std::invalid_argument("PixelImage of " + std::to_string(width) + " x " +
                                        std::to_string(height));
        }
        // Each side is widened before the product, so that it is not computed in int.
        _pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
    }

    int Width() const { return _width; }
    int Height() const { return _height; }
    // True as soon as one side is zero, as in a 0 x 5 image.
    bool Empty() const { return _pixels.empty(); }

    // std::out_of_range outside the image.
    const Color& At(int x, int y) const { return _pixels.at(Index(x, y)); }
    Color& At(int x, int y) { return _pixels.at(Index(x, y)); }

    // Compares the sizes as well as the colours, so a 2 x 3 and a 3 x 2 image differ even with
    // equal pixels.
    friend bool operator==(const PixelImage&, const PixelImage&) = default;

private:
    std::size_t Index(int x, int y) const {
        // Each axis is checked by itself, because the vector's own check would miss an x past the
        // row's end: at width 4, (5, 0) would land on pixel (1, 1).
        if (x < 0 || y < 0 || x >= _width || y >= _height) {
            throw std::out_of_range("pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                                    ") outside the image");
        }
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) + static_cast<std::size_t>(x);
    }

    int _width = 0;
    int _height = 0;
    std::vector<Color> _pixels;
};

} // namespace mirelon::kernel
