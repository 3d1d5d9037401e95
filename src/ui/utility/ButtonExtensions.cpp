/*
 * Derives a button's state tints from one colour by converting it to hue, saturation and value,
 * scaling one of these, and converting back.
 */
#include "ui/utility/ButtonExtensions.h"

#include "platform/ui/Selectables.h"

#include <algorithm>
#include <cmath>

namespace corvane::services::utility {
namespace {

using mirelon::platform::Color;

struct Hsv {
    float h = 0, s = 0, v = 0; // h in [0, 1)
};

Hsv ToHsv(const Color& c) {
    const float max = std::max({c.r, c.g, c.b});
    const float min = std::min({c.r, c.g, c.b});
    const float delta = max - min;
    Hsv hsv{0.0f, max > 0.0f ? delta / max : 0.0f, max};
    // Greys have no hue; returning here with hue 0 also avoids dividing by zero below.
    if (delta <= 0.0f) {
        return hsv;
    }
    float h = 0.0f;
    if (max == c.r) {
        h = (c.g - c.b) / delta;
    } else if (max == c.g) {
        h = 2.0f + (c.b - c.r) / delta;
    } else {
        h = 4.0f + (c.r - c.g) / delta;
    }
    h /= 6.0f;
    // Hues between magenta and red come out negative and wrap round: (1, 0, 0.5) gives -0.083,
    // stored as 0.917.
    hsv.h = h < 0.0f ? h + 1.0f : h;
    return hsv;
}

Color FromHsv(const Hsv& hsv) {
    const float h = hsv.h * 6.0f;
    // The remainder maps a hue that rounded up to exactly 1 back to sector 0. Hue 0.917 gives
    // sector 5 with f about 0.5, which restores (1, 0, 0.5).
    const int sector = static_cast<int>(std::floor(h)) % 6;
    const float f = h - std::floor(h);
    const float p = hsv.v * (1.0f - hsv.s);
    const float q = hsv.v * (1.0f - hsv.s * f);
    const float t = hsv.v * (1.0f - hsv.s * (1.0f - f));
    switch (sector) {
    case 0:
        return {hsv.v, t, p, 1.0f};
    case 1:
        return {q, hsv.v, p, 1.0f};
    case 2:
        return {p, hsv.v, t, 1.0f};
    case 3:
        return {p, q, hsv.v, 1.0f};
    case 4:
        return {t, p, hsv.v, 1.0f};
    default:
        return {hsv.v, p, q, 1.0f};
    }
}

} // namespace

void ButtonExtensions::SetColor(mirelon::platform::Button& button, mirelon::platform::Color colour) {
    mirelon::platform::ColorBlock colours = button.Colors();
    colours.normalColor = colour;
    colours.selectedColor = colour;
    Hsv highlighted = ToHsv(colour);
    // Pure red becomes (1, 0.45, 0.45) here and (0.7, 0, 0) when pressed. A grey has no saturation
    // to lose, so its highlight keeps the same shade.
    highlighted.s *= 0.55f;
    colours.highlightedColor = FromHsv(highlighted);
    Hsv pressed = ToHsv(colour);
    pressed.v *= 0.7f;
    colours.pressedColor = FromHsv(pressed);
    button.SetColors(colours);
}

} // namespace corvane::services::utility
