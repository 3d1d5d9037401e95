#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mirelon::kernel {

// Number texts that never depend on the device locale: "." is the decimal mark, no group
// separators. Every number the game writes or parses goes through here.
struct InvariantCulture {
    static std::string ToText(std::int64_t value);
    static std::string ToText(std::uint64_t value);
    static std::string ToText(std::int32_t value) { return ToText(static_cast<std::int64_t>(value)); }

    // Surrounding white space and one leading "+" or "-" are accepted; anything else, or a value
    // outside the 64-bit range, is no number.
    static std::optional<std::int64_t> ParseInt64(std::string_view text);
    // Also accepts a fraction and an exponent; infinities and NaN are no number.
    static std::optional<double> ParseDouble(std::string_view text);
};

} // namespace mirelon::kernel
