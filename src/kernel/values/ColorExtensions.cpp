/*
 * Both public overloads pass their channels, in output order, to one helper that writes two hex
 * digits per channel.
 */
#include "kernel/values/ColorExtensions.h"

#include <algorithm>
#include <initializer_list>

namespace mirelon::kernel {

namespace {

std::string HexOf(std::initializer_list<float> channels) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (float channel : channels) {
        // NaN needs its own test because std::clamp would return it unchanged, and rounding it
        // gives no usable integer.
        const float clamped = std::isnan(channel) ? 0.0f : std::clamp(channel, 0.0f, 1.0f);
        // A channel of 0.5 gives 127.5, which rounds to 128 and is written as "80".
        const auto value = static_cast<unsigned>(std::lround(clamped * 255.0f));
        text += kDigits[value >> 4];
        text += kDigits[value & 0x0f];
    }
    return text;
}

} // namespace

std::string ColorExtensions::Hex(float r, float g, float b) {
    return HexOf({r, g, b});
}

std::string ColorExtensions::HexRGBA(float r, float g, float b, float a) {
    return HexOf({r, g, b, a});
}

} // namespace mirelon::kernel
