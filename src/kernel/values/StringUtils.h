#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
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

    // before, one blank, then after without its leading blanks: "5x" and " Gems" give "5x Gems".
    // Some currency texts start with a blank so that a price can be written right after its digits
    // ("30" + " Gems"); joined with a blank of their own they would show two.
    static std::string WithBlankBetween(std::string_view before, std::string_view after);

    // open_shop-window gives OpenShopWindow. Casing applies to ASCII letters.
    static std::string ToPascalCase(std::string_view str);
    // The first letter of each blank-separated word upper-cased; the rest unchanged.
    static std::string ToTitleCase(std::string_view str);
    // Lower case, "-" and "_" read as blanks, every run of white space collapsed to one blank.
    static std::string ToDefaultCase(std::string_view str);
    // A blank between a lower-case letter and a following upper-case one: "openShop" gives
    // "open Shop".
    static std::string ToSentenceCase(std::string_view str);
    // "OpenShop-window  tab" gives "open_shop_window_tab": words split as ToSentenceCase does,
    // then put in default case and joined by "_"; blanks at either end are dropped.
    static std::string ToSnakeCase(std::string_view str);

    // 1 - Levenshtein distance / length of the longer text, over Unicode code points and with
    // letter case significant; two empty texts are identical (1).
    static double CalculateSimilarity(std::string_view a, std::string_view b);
    // CalculateSimilarity(a, b) >= minimum.
    static bool SimilarTo(std::string_view a, std::string_view b, double minimum);
    // One of the candidates is SimilarTo the text.
    static bool ContainsSimilarityTo(std::span<const std::string> candidates, std::string_view text,
                                     double minimum);

    // The first signed decimal number in the text ("-12", "3.5", "3,5"): an optional sign right
    // before the digits, digits, and optionally "." or "," followed by more digits. No number, or
    // one beyond the range of a double, gives nothing.
    static std::optional<double> ExtractNumber(std::string_view text);
    // ExtractNumber into value; false (value unchanged) when the text holds no number.
    static bool ExtractNumberTo(std::string_view text, double& value);
};

} // namespace mirelon::kernel
