/*
 * Keeps a text and its colour in step: writing either one replaces or discards the other, and
 * reading the colour fills a cache.
 */
#include "ui/widgets/VOColour.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace mirelon::ui {

namespace {

// Clamps to 0..1, then rounds: 0.5 gives 127.5 and so 128, 2.0 gives 255.
int Byte(float component) {
    if (!(component > 0.0f)) {
        return 0; // NaN too
    }
    return static_cast<int>(std::lround(std::min(component, 1.0f) * 255.0f));
}

} // namespace

void VOColour::HexString(std::string value) {
    _hexString = std::move(value);
    _color.reset();
}

platform::Color VOColour::Color() const {
    if (!_color) {
        if (auto parsed = platform::ParseHtmlColor(_hexString)) {
            _color = *parsed;
        } else {
            // The failure colour is cached too, so a bad text warns once.
            platform::EngineLog::Warning("VOColour: the hex text is not a colour");
            _color = FailureColour;
        }
    }
    return *_color;
}

void VOColour::Color(platform::Color colour) {
    _color = colour;
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", Byte(colour.r), Byte(colour.g), Byte(colour.b));
    _hexString = text;
}

} // namespace mirelon::ui
