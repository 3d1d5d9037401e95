/*
 * Converts UTF-8 text to UTF-16 bytes and back, and masks those bytes with a repeating table. To
 * get a text back from masked bytes, the same XOR must be applied before GetString.
 */
#include "kernel/values/StringExtensions.h"

#include "platform/codec/Codec.h"

#include <stdexcept>

namespace mirelon::kernel {

std::vector<std::uint8_t> StringExtensions::GetBytes(std::string_view str) {
    // The codec returns the bytes in a std::string, two per code unit: "ab" gives 61 00 62 00.
    const std::string units = platform::codec::Utf16LeEncode(str);
    return std::vector<std::uint8_t>(units.begin(), units.end());
}

std::vector<std::uint8_t> StringExtensions::Mask(std::string_view str) {
    std::vector<std::uint8_t> bytes = GetBytes(str);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The index counts bytes, not characters, so the 28-byte table starts over every 14 code
        // units.
        bytes[i] ^= ByteMask[i % ByteMask.size()];
    }
    return bytes;
}

std::string BytesExtensions::GetString(std::span<const std::uint8_t> bytes) {
    if (bytes.size() % 2 != 0) {
        throw std::invalid_argument("bytes: UTF-16 text needs an even number of bytes");
    }
    return platform::codec::Utf16LeDecode(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

} // namespace mirelon::kernel
