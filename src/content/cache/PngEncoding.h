#pragma once

#include "platform/assets/Asset.h"

#include <string>

namespace mirelon::content {

// The texture as an 8-bit RGBA PNG (no interlace, every row unfiltered). The platform reads it
// back pixel for pixel.
std::string EncodeToPng(const platform::Texture& texture);

} // namespace mirelon::content
