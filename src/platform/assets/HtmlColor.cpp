#include "platform/assets/HtmlColor.h"

#include "platform/codec/Codec.h"

#include <array>

namespace mirelon::platform {
std::optional<HtmlColor> ParseHtmlColor(std::string_view text) {
    if (text.empty() || text[0] != '#') {
        return std::nullopt;
    }
    const std::string_view digits = text.substr(1);
    const std::size_t n = digits.size();
    if (n != 3 && n != 4 && n != 6 && n != 8) {
        return std::nullopt;
    }
    const bool shortForm = n <= 4;
    const std::size_t channels = shortForm ? n : n / 2;
    std::array<float, 4> values{0, 0, 0, 1};
    for (std::size_t i = 0; i < channels; ++i) {
        int value = 0;
        if (shortForm) {
            const int d = codec::HexDigitValue(digits[i]);
            if (d < 0) {
                return std::nullopt;
            }
            value = d * 17;
        } else {
            const int hi = codec::HexDigitValue(digits[2 * i]);
            const int lo = codec::HexDigitValue(digits[2 * i + 1]);
            if (hi < 0 || lo < 0) {
                return std::nullopt;
            }
            value = hi * 16 + lo;
        }
        values[i] = static_cast<float>(value) / 255.0f;
    }
    return HtmlColor{values[0], values[1], values[2], values[3]};
}

} // namespace mirelon::platform
