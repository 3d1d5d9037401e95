/*
 * Converts numbers to text and back with to_chars and from_chars, which ignore the locale. Both
 * parsers take the same path: trim, drop a plain "+", convert, then demand that the whole text was
 * used.
 */
#include "kernel/values/InvariantCulture.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace mirelon::kernel {

namespace {

// The range from tab to carriage return also covers line feed, vertical tab and form feed.
bool IsWhite(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsWhite(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsWhite(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// from_chars takes "-" but not "+"; a "+" must not be followed by a second sign.
std::string_view StripPlus(std::string_view text) {
    // "+5" becomes "5", while "+-5" and a lone "+" keep their sign and then fail in from_chars.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+') {
        text.remove_prefix(1);
    }
    return text;
}

template <class T> std::string IntegerText(T value) {
    // The longest 64-bit texts have 20 characters. to_chars writes no terminating zero, so
    // result.ptr marks the end.
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

} // namespace

std::string InvariantCulture::ToText(std::int64_t value) {
    return IntegerText(value);
}
std::string InvariantCulture::ToText(std::uint64_t value) {
    return IntegerText(value);
}

std::optional<std::int64_t> InvariantCulture::ParseInt64(std::string_view text) {
    text = StripPlus(Trim(text));
    if (text.empty()) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops without an error at the first character it cannot use: "12a" yields 12 with
    // end at the "a", so only the end check rejects it.
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> InvariantCulture::ParseDouble(std::string_view text) {
    text = StripPlus(Trim(text));
    if (text.empty()) {
        return std::nullopt;
    }
    double value = 0;
    auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // from_chars reads "inf" and "nan" as valid doubles, hence the extra test.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

} // namespace mirelon::kernel
