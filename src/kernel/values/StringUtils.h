#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace mirelon::kernel {

// Display texts of numbers and names; digits are always the invariant ones.
struct StringUtils {
    // The localised thousands separator (the text of "string_format_separator_thousand"); it is
    // asked again for every group.
    using SeparatorSource = std::function<std::string()>;

    // Decimal digits grouped in threes from the right: 1234567 with "." gives 1.234.567. A
    // negative value keeps its sign in front of the grouped digits (-1.000).
    static std::string FormatNumber(std::int64_t value, const SeparatorSource& separator);
    static std::string FormatNumber(std::int64_t value, std::string_view separator);

    // Unchanged up to maxLength characters; otherwise the first maxLength - 2 characters and
    // "...". Characters are Unicode code points, so a multi-byte character is never cut apart.
    static std::string CheckNameLength(std::string_view name, int maxLength);

    // open_shop-window gives OpenShopWindow. Casing applies to ASCII letters.
    static std::string ToPascalCase(std::string_view str);
    // The first letter of each blank-separated word upper-cased; the rest unchanged.
    static std::string ToTitleCase(std::string_view str);
};

} // namespace mirelon::kernel
