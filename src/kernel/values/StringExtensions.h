#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mirelon::kernel {

struct StringExtensions {
    // The text's UTF-16 code units, two bytes each, low byte first, no byte-order mark.
    static std::vector<std::uint8_t> GetBytes(std::string_view str);

    // The scrambling table of Mask. Obfuscation, not security: the table is public in the
    // binary, so a masked text is as readable as plain text to anyone who looks. Never mask a
    // secret with it.
    static constexpr std::array<std::uint8_t, 28> ByteMask = {
        0x5B, 0x1E, 0xC7, 0x93, 0x2A, 0x6D, 0xF0, 0x48, 0x0C, 0xB5, 0x71, 0xE2, 0x39, 0x84,
        0xDA, 0x17, 0x66, 0xAF, 0x03, 0xCE, 0x52, 0x9B, 0x24, 0x7E, 0xE9, 0x30, 0xBD, 0x85};
    // The text's UTF-16 bytes (GetBytes) XORed with ByteMask, cycled. The result is bytes, not
    // text: a masked code unit may be half of a surrogate pair. Masking the result again with
    // the same table restores GetBytes(str).
    static std::vector<std::uint8_t> Mask(std::string_view str);
};

struct BytesExtensions {
    // The inverse of StringExtensions::GetBytes, back to UTF-8; std::invalid_argument for an odd
    // byte count.
    static std::string GetString(std::span<const std::uint8_t> bytes);
};

} // namespace mirelon::kernel
