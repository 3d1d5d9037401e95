#pragma once

#include <cmath>
#include <string>

namespace mirelon::kernel {

// Colour helpers for any colour value with float channels r, g, b (and a where used), such as
// kernel::Color.
struct ColorExtensions {
    // RRGGBB in upper-case hex without "#": each channel clamped to 0..1, scaled to 0..255 and
    // rounded. Used in rich-text colour tags ("<color=#" + Hex + ">").
    static std::string Hex(float r, float g, float b);
    // RRGGBBAA, each channel as in Hex.
    static std::string HexRGBA(float r, float g, float b, float a);

    template <class Color> static std::string Hex(const Color& color) {
        return Hex(color.r, color.g, color.b);
    }
    template <class Color> static std::string HexRGBA(const Color& color) {
        return HexRGBA(color.r, color.g, color.b, color.a);
    }

    // Change one channel in place; return the colour for chaining.
    template <class Color> static Color& SetR(Color& color, float r) {
        color.r = r;
        return color;
    }
    template <class Color> static Color& SetG(Color& color, float g) {
        color.g = g;
        return color;
    }
    template <class Color> static Color& SetB(Color& color, float b) {
        color.b = b;
        return color;
    }
    template <class Color> static Color& SetA(Color& color, float a) {
        color.a = a;
        return color;
    }

    // Moves each channel away from the brightness p = sqrt(0.299 r² + 0.587 g² + 0.114 b²) by
    // factor (c' = p + (c - p) * factor: 0 gives grey, 1 the colour itself, above 1 more vivid);
    // alpha becomes 1. Channels are not clamped.
    template <class Color> static Color ChangeSaturation(Color color, float factor) {
        const float p =
            std::sqrt(0.299f * color.r * color.r + 0.587f * color.g * color.g + 0.114f * color.b * color.b);
        color.r = p + (color.r - p) * factor;
        color.g = p + (color.g - p) * factor;
        color.b = p + (color.b - p) * factor;
        color.a = 1.0f;
        return color;
    }
};

} // namespace mirelon::kernel
