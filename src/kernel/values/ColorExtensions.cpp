#include "kernel/values/ColorExtensions.h"

#include <algorithm>
#include <cmath>

namespace mirelon::kernel {

std::string ColorExtensions::Hex(float r, float g, float b) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (float channel : {r, g, b}) {
        const float clamped = std::isnan(channel) ? 0.0f : std::clamp(channel, 0.0f, 1.0f);
        const auto value = static_cast<unsigned>(std::lround(clamped * 255.0f));
        text += kDigits[value >> 4];
        text += kDigits[value & 0x0f];
    }
    return text;
}

} // namespace mirelon::kernel
