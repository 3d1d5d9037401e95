/*
 * Resamples a PixelImage to a new size by blending four neighbouring source pixels for each target
 * pixel. Scale does that work; the other methods only work out a target size and end in it, except
 * that ScaleToMaxSize hands back an image that already fits. A source is checked before its sides
 * are used as divisors.
 */
#include "kernel/values/ImageScaling.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace mirelon::kernel {

namespace {

void RequireSource(const PixelImage& image) {
    if (image.Empty()) {
        throw std::invalid_argument("cannot scale an empty image");
    }
}

// The other side for a kept aspect ratio: side * other / reference, rounded, at least 1.
int Proportional(int side, int other, int reference) {
    // A width of 100 for a 640 x 480 source gives 100 * 480 / 640 = 75. The clamp gives a very
    // flat image a side of 1, not 0, and keeps the cast within int.
    const double scaled = std::round(static_cast<double>(side) * other / reference);
    return static_cast<int>(std::clamp(scaled, 1.0, 1.0e9));
}

Color Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Source coordinate of a target pixel centre, split into the lower neighbour and the weight.
void SampleAxis(int target, int targetSize, int sourceSize, int& low, int& high, float& weight) {
    // Shrinking 4 pixels to 2 puts target 0 at 0.5 * 4 / 2 - 0.5 = 0.5, halfway between sources 0
    // and 1. Enlarging 2 to 4 puts it at -0.25, which the clamp moves onto the edge pixel.
    const double position =
        std::clamp((target + 0.5) * sourceSize / targetSize - 0.5, 0.0, static_cast<double>(sourceSize - 1));
    low = static_cast<int>(position);
    // At the last source pixel both neighbours are the same one, so no read passes the edge.
    high = std::min(low + 1, sourceSize - 1);
    weight = static_cast<float>(position - low);
}

} // namespace

PixelImage ImageScaling::Scale(const PixelImage& image, int width, int height) {
    RequireSource(image);
    if (width < 1 || height < 1) {
        throw std::invalid_argument("cannot scale an image to " + std::to_string(width) + " x " +
                                    std::to_string(height));
    }
    PixelImage scaled(width, height);
    for (int y = 0; y < height; ++y) {
        int y0 = 0;
        int y1 = 0;
        float wy = 0.0f;
        SampleAxis(y, height, image.Height(), y0, y1, wy);
        for (int x = 0; x < width; ++x) {
            int x0 = 0;
            int x1 = 0;
            float wx = 0.0f;
            SampleAxis(x, width, image.Width(), x0, x1, wx);
            const Color bottom = Lerp(image.At(x0, y0), image.At(x1, y0), wx);
            const Color top = Lerp(image.At(x0, y1), image.At(x1, y1), wx);
            scaled.At(x, y) = Lerp(bottom, top, wy);
        }
    }
    return scaled;
}

PixelImage ImageScaling::ScaleToWidth(const PixelImage& image, int width) {
    RequireSource(image);
    return Scale(image, width, Proportional(width, image.Height(), image.Width()));
}

PixelImage ImageScaling::ScaleToHeight(const PixelImage& image, int height) {
    RequireSource(image);
    return Scale(image, Proportional(height, image.Width(), image.Height()), height);
}

PixelImage ImageScaling::ScaleToMaxSize(const PixelImage& image, int maxSize) {
    RequireSource(image);
    if (maxSize < 1) {
        throw std::invalid_argument("cannot scale an image to a maximal size of " + std::to_string(maxSize));
    }
    if (image.Width() <= maxSize && image.Height() <= maxSize) {
        return image;
    }
    // The longer side is pinned to maxSize, so the derived one cannot exceed it; a square goes by
    // width.
    return image.Width() >= image.Height() ? ScaleToWidth(image, maxSize) : ScaleToHeight(image, maxSize);
}

} // namespace mirelon::kernel
