#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mirelon::kernel {

struct StringExtensions {
    // The text's UTF-16 code units, two bytes each, low byte first, no byte-order mark.
    static std::vector<std::uint8_t> GetBytes(std::string_view str);
};

struct BytesExtensions {
    // The inverse of StringExtensions::GetBytes, back to UTF-8; std::invalid_argument for an odd
    // byte count.
    static std::string GetString(std::span<const std::uint8_t> bytes);
};

} // namespace mirelon::kernel
