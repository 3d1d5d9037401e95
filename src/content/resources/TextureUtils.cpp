/*
 * Resizes textures by sampling and lays one texture over another on the CPU. Both scalers get a
 * new texture from the same helper, fill it pixel by pixel and call Apply at the end, leaving the
 * source as it was. Combining works in place instead: it prepares the whole block in memory,
 * writes it into the background and returns that same background.
 */
#include "content/resources/TextureUtils.h"

#include <algorithm>
#include <stdexcept>

namespace mirelon::content {
namespace {

std::shared_ptr<platform::Texture> Target(const platform::Texture& source, int width, int height,
                                          platform::Texture::Filter filter) {
    // Rejecting sizes below 1 here also protects the scalers, which divide by the target size
    // after this call.
    if (width <= 0 || height <= 0) {
        throw std::invalid_argument("target size " + std::to_string(width) + "x" + std::to_string(height));
    }
    auto target = std::make_shared<platform::Texture>(source.Name(), width, height);
    target->SetFilterMode(filter);
    return target;
}

} // namespace

std::shared_ptr<platform::Texture> TextureScale::ScaleBilinear(const platform::Texture& source,
                                                               int targetWidth, int targetHeight) {
    auto target = Target(source, targetWidth, targetHeight, platform::Texture::Filter::Bilinear);
    for (int y = 0; y < targetHeight; ++y) {
        for (int x = 0; x < targetWidth; ++x) {
            // Dividing by the width, not by width - 1, keeps u below 1: a target 4 wide samples at
            // 0, 0.25, 0.5 and 0.75.
            const float u = static_cast<float>(x) / static_cast<float>(targetWidth);
            const float v = static_cast<float>(y) / static_cast<float>(targetHeight);
            target->SetPixel(x, y, source.GetPixelBilinear(u, v));
        }
    }
    target->Apply();
    return target;
}

std::shared_ptr<platform::Texture> TextureScale::ScalePoint(const platform::Texture& source, int targetWidth,
                                                            int targetHeight) {
    auto target = Target(source, targetWidth, targetHeight, platform::Texture::Filter::Point);
    // Source pixels per target pixel. Shrinking 8 to 4 gives 2 and reads columns 0, 2, 4, 6;
    // enlarging 2 to 4 gives 0.5 and reads 0, 0, 1, 1.
    const float ratioX = static_cast<float>(source.Width()) / static_cast<float>(targetWidth);
    const float ratioY = static_cast<float>(source.Height()) / static_cast<float>(targetHeight);
    for (int y = 0; y < targetHeight; ++y) {
        for (int x = 0; x < targetWidth; ++x) {
            target->SetPixel(x, y,
                             source.GetPixel(static_cast<int>(ratioX * static_cast<float>(x)),
                                             static_cast<int>(ratioY * static_cast<float>(y))));
        }
    }
    target->Apply();
    return target;
}

platform::Texture& TextureCombine::Combine(platform::Texture& textureBackground,
                                           platform::Texture& textureOverlay,
                                           platform::Vector2 textureOverlayOffset, bool mergeAlphaPixel,
                                           bool applyChanges) {
    const int width = textureOverlay.Width();
    const int height = textureOverlay.Height();
    const std::vector<platform::Rgba> kept = textureOverlay.GetPixels(0, 0, width, height);
    // The cast cuts towards zero, so 2.7 becomes 2 and -0.5 becomes 0.
    const int ox = static_cast<int>(textureOverlayOffset.x);
    const int oy = static_cast<int>(textureOverlayOffset.y);
    std::vector<platform::Rgba> block = kept;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Pixels lie row by row: in an overlay 4 wide, (1, 2) is index 9.
            platform::Rgba& pixel = block[static_cast<std::size_t>(y) * width + x];
            if (pixel.a >= 1.0f) {
                continue;
            }
            const platform::Rgba under = textureBackground.GetPixel(ox + x, oy + y);
            if (mergeAlphaPixel) {
                // The less opaque the overlay pixel, the further it moves to the background, alpha
                // included. With alpha 0.25, t is 0.75: red 1 over red 0 gives 0.25, and over an
                // opaque background alpha becomes 0.8125. Without merging, translucent pixels
                // replace the background as they are.
                const float t = std::clamp(1.0f - pixel.a, 0.0f, 1.0f);
                pixel = platform::Rgba{pixel.r + (under.r - pixel.r) * t, pixel.g + (under.g - pixel.g) * t,
                                       pixel.b + (under.b - pixel.b) * t, pixel.a + (under.a - pixel.a) * t};
            }
        }
    }
    textureBackground.SetPixels(ox, oy, width, height, block);
    textureOverlay.SetPixels(0, 0, width, height, kept);
    // A caller stacking several overlays can pass false and apply the background once at the end.
    // The overlay is applied either way.
    if (applyChanges) {
        textureBackground.Apply();
    }
    textureOverlay.Apply();
    return textureBackground;
}

} // namespace mirelon::content
