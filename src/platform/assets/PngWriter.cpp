/*
 * Copies a texture into a cairo image surface and lets cairo compress it as a PNG into a string.
 * Pixels are written straight into the surface's memory, so the writes sit between a flush and a
 * mark-dirty call. The surface is released on every exit, including the throws.
 */
#include "platform/assets/PngWriter.h"

#include "platform/assets/Asset.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>

namespace mirelon::platform {

namespace {

std::uint32_t Channel(float value) {
    return static_cast<std::uint32_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

// cairo calls this for each piece of output; closure is the string that EncodePng passes in.
cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

std::string EncodePng(const Texture& texture) {
    const int width = texture.Width();
    const int height = texture.Height();
    const auto destroy = [](cairo_surface_t* s) { cairo_surface_destroy(s); };
    std::unique_ptr<cairo_surface_t, decltype(destroy)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height), destroy);
    // cairo reports failure through the surface's status, not a null pointer, so this comes before
    // the memory is touched.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error(std::string("cannot make a PNG surface: ") +
                                 cairo_status_to_string(cairo_surface_status(surface.get())));
    }
    cairo_surface_flush(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    // In bytes, and possibly more than width * 4, hence the byte arithmetic for row starts.
    const int stride = cairo_image_surface_get_stride(surface.get());
    const std::vector<Rgba> pixels = texture.GetPixels(0, 0, width, height);
    for (int y = 0; y < height; ++y) {
        // Textures count rows from the bottom, pictures from the top.
        auto* row =
            reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(height - 1 - y) * stride);
        for (int x = 0; x < width; ++x) {
            const Rgba& p = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                   static_cast<std::size_t>(x)];
            // RGB24 keeps a pixel in a native-endian 32-bit word with the top byte unused: (1,
            // 0.5, 0) becomes 0xFF8000.
            row[x] = (Channel(p.r) << 16) | (Channel(p.g) << 8) | Channel(p.b);
        }
    }
    cairo_surface_mark_dirty(surface.get());
    std::string png;
    const cairo_status_t status = cairo_surface_write_to_png_stream(surface.get(), Append, &png);
    if (status != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error(std::string("cannot encode a PNG: ") + cairo_status_to_string(status));
    }
    return png;
}

} // namespace mirelon::platform
