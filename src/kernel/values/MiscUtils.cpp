/*
 * Turns hexadecimal text into bytes and back. Both directions handle the high digit of a byte
 * first, so writing the bytes of a text gives that text again, in lower case.
 */
#include "kernel/values/MiscUtils.h"

#include "platform/codec/Codec.h"

#include <stdexcept>

namespace mirelon::kernel {

std::vector<std::uint8_t> MiscUtils::ConvertHexStringToByteArray(std::string_view hex) {
    if (hex.size() % 2 != 0) {
        throw std::invalid_argument("hex text has an odd number of digits (" + std::to_string(hex.size()) +
                                    ")");
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = platform::codec::HexDigitValue(hex[i]);
        const int low = platform::codec::HexDigitValue(hex[i + 1]);
        // Both digits are tested before they are combined. If both are bad, the message gives the
        // position of the first.
        if (high < 0 || low < 0) {
            throw std::invalid_argument("hex text has a non-hex character at " +
                                        std::to_string(high < 0 ? i : i + 1));
        }
        // The high digit fills the upper four bits: "7f" gives 7 << 4 | 15 = 127.
        bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    return bytes;
}

std::string MiscUtils::ConvertByteArrayToHexString(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (std::uint8_t byte : bytes) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0x0f];
    }
    return hex;
}

} // namespace mirelon::kernel
