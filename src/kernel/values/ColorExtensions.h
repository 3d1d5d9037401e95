#pragma once

#include <string>

namespace mirelon::kernel {

struct ColorExtensions {
    // RRGGBB in upper-case hex without "#": each channel clamped to 0..1, scaled to 0..255 and
    // rounded. Used in rich-text colour tags ("<color=#" + Hex + ">").
    static std::string Hex(float r, float g, float b);

    // Any colour value with r, g and b channels.
    template <class Color>
    static std::string Hex(const Color& color) {
        return Hex(color.r, color.g, color.b);
    }
};

} // namespace mirelon::kernel
