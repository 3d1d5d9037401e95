#pragma once

#include "platform/assets/Asset.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace mirelon::platform {

class PngError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Largest side accepted, so a forged header cannot make us allocate gigabytes.
inline constexpr int MaxPngSide = 4096;

// Decodes a non-interlaced 8-bit PNG (grey, grey + alpha, RGB, RGBA) into a readable texture.
// Anything else, a truncated file or a side above MaxPngSide throws PngError.
std::shared_ptr<Texture> ReadPng(std::string name, std::string_view bytes);

} // namespace mirelon::platform
