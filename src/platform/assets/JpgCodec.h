#pragma once

#include "platform/assets/Asset.h"
#include "platform/assets/PngReader.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace mirelon::platform {

class JpgError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Largest side accepted, checked on the header before any pixel memory is taken.
inline constexpr int MaxJpgSide = MaxPngSide;
// More scans than any real progressive file has; a forged file with thousands of tiny scans
// would otherwise keep the decoder busy for a long time.
inline constexpr int MaxJpgScans = 500;
// The quality an image is stored with when the caller has no reason to choose another.
inline constexpr int DefaultJpgQuality = 75;

// Decodes a baseline or progressive JPG (grey, YCbCr or RGB) into an opaque readable texture.
// Bytes that are not a JPG, a truncated or damaged file (also where the decoder would only warn
// and fill in grey), an unsupported colour space or a side above MaxJpgSide throw JpgError.
std::shared_ptr<Texture> ReadJpg(std::string name, std::string_view bytes);

// The texture as a baseline RGB JPG of the given quality (1..100); alpha is dropped.
std::string EncodeToJpg(const Texture& texture, int quality = DefaultJpgQuality);

} // namespace mirelon::platform
