#pragma once

#include "kernel/values/PixelImage.h"

namespace mirelon::kernel {

// Resampling of images with bilinear filtering at pixel centres (each channel, alpha included).
// An empty source or a target size below 1 is std::invalid_argument.
struct ImageScaling {
    static PixelImage Scale(const PixelImage& image, int width, int height);
    // Keep the aspect ratio: the other side is rounded, and at least 1.
    static PixelImage ScaleToWidth(const PixelImage& image, int width);
    static PixelImage ScaleToHeight(const PixelImage& image, int height);
    // The longer side shrunk to maxSize, keeping the aspect ratio; an image that already fits is
    // returned unchanged.
    static PixelImage ScaleToMaxSize(const PixelImage& image, int maxSize);
};

} // namespace mirelon::kernel
