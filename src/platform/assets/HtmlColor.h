#pragma once

#include <optional>
#include <string_view>

namespace mirelon::platform {

struct HtmlColor {
    float r = 0, g = 0, b = 0, a = 1;
    bool operator==(const HtmlColor&) const = default;
};

// "#RGB", "#RRGGBB", "#RGBA" or "#RRGGBBAA" (hex digits in any case); nullopt otherwise.
std::optional<HtmlColor> ParseHtmlColor(std::string_view text);

} // namespace mirelon::platform
