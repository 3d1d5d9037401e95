/*
 * Renders the scene into an in-memory cairo image, then converts that image row by row into a new
 * texture. The drawing context must be finished and the surface flushed before the raw pixels are
 * read.
 */
#include "platform/scene/ScreenCapture.h"

#include "platform/assets/Asset.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneSnapshot.h"
#include "platform/scene/Screen.h"
#include "platform/ui/Snapshot.h"

#include <cairo.h>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace mirelon::platform {

std::shared_ptr<Texture> CaptureScreen(SceneGraph& graph, UiSystem* ui, std::string name) {
    const Vector2 size = graph.Extension<Screen>().Size();
    // Surfaces have whole pixels, so a width of 1079.6 is captured as 1080.
    const int width = static_cast<int>(std::lround(size.x));
    const int height = static_cast<int>(std::lround(size.y));
    const auto destroySurface = [](cairo_surface_t* s) { cairo_surface_destroy(s); };
    const auto destroyContext = [](cairo_t* c) { cairo_destroy(c); };
    std::unique_ptr<cairo_surface_t, decltype(destroySurface)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height), destroySurface);
    // Cairo reports a failed creation through the surface's status, not through a null pointer.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error(std::string("cannot capture the screen: ") +
                                 cairo_status_to_string(cairo_surface_status(surface.get())));
    }
    {
        // The inner scope destroys the context before the pixels are read.
        std::unique_ptr<cairo_t, decltype(destroyContext)> context(cairo_create(surface.get()),
                                                                   destroyContext);
        DrawScreen(graph, ui, context.get(), width, height);
    }
    // Cairo requires a flush before direct access to the image memory, as drawing may still be
    // pending.
    cairo_surface_flush(surface.get());
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    // Bytes per row, which may include padding, so rows are found by stride and not by width * 4.
    const int stride = cairo_image_surface_get_stride(surface.get());
    std::vector<Rgba> pixels;
    pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // Texture rows count from the bottom, the surface's from the top.
    for (int y = 0; y < height; ++y) {
        // With height 1920, y = 0 reads surface row 1919, the bottom one.
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            data + static_cast<std::ptrdiff_t>(height - 1 - y) * stride);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = row[x];
            // Each pixel is a native-endian 32-bit value, so the shifts work on either byte order:
            // 0x00FF8000 gives 1.0, 0.502, 0.0. The top byte is unused in RGB24, hence the fixed
            // alpha.
            pixels.push_back({static_cast<float>((p >> 16) & 0xFF) / 255.0f,
                              static_cast<float>((p >> 8) & 0xFF) / 255.0f,
                              static_cast<float>(p & 0xFF) / 255.0f, 1.0f});
        }
    }
    auto texture = std::make_shared<Texture>(std::move(name), width, height);
    texture->SetPixels(0, 0, width, height, pixels);
    texture->Apply();
    return texture;
}

} // namespace mirelon::platform
