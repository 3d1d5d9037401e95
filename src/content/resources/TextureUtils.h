#pragma once

#include "platform/assets/Asset.h"
#include "platform/scene/Vector3.h"

#include <memory>

namespace mirelon::content {

struct TextureScale {
    // Each target pixel samples the source at its lower-left corner (x / width, y / height).
    static std::shared_ptr<platform::Texture> ScaleBilinear(const platform::Texture& source, int targetWidth,
                                                            int targetHeight);
    // Pixel (x, y) takes source pixel (trunc(ratioX * x), trunc(ratioY * y)).
    static std::shared_ptr<platform::Texture> ScalePoint(const platform::Texture& source, int targetWidth,
                                                         int targetHeight);
};

struct TextureCombine {
    // Writes the overlay into the background at the offset (truncated to whole pixels), blending
    // its translucent pixels towards the background first when mergeAlphaPixel is set. The
    // overlay is left unchanged; a block that does not fit throws std::out_of_range.
    static platform::Texture& Combine(platform::Texture& textureBackground, platform::Texture& textureOverlay,
                                      platform::Vector2 textureOverlayOffset, bool mergeAlphaPixel,
                                      bool applyChanges);
};

} // namespace mirelon::content
