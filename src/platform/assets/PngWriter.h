#pragma once

#include <string>

namespace mirelon::platform {

class Texture;

// The texture as an 8-bit RGB PNG (alpha dropped), top row first.
// Throws std::runtime_error when the encoder fails.
std::string EncodePng(const Texture& texture);

} // namespace mirelon::platform
