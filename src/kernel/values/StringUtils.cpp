#include "kernel/values/StringUtils.h"

#include "kernel/values/InvariantCulture.h"

#include <algorithm>

namespace mirelon::kernel {

namespace {

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool StartsCodePoint(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

} // namespace

std::string StringUtils::FormatNumber(std::int64_t value, const SeparatorSource& separator) {
    const std::uint64_t magnitude =
        value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::string t = InvariantCulture::ToText(magnitude);
    std::string r;
    while (t.size() > 3) {
        if (!r.empty()) {
            r = separator() + r;
        }
        r = t.substr(t.size() - 3) + r;
        t.resize(t.size() - 3);
    }
    std::string grouped = r.size() >= 3 ? t + separator() + r : t;
    return value < 0 ? "-" + grouped : grouped;
}

std::string StringUtils::FormatNumber(std::int64_t value, std::string_view separator) {
    return FormatNumber(value, [separator] { return std::string(separator); });
}

std::string StringUtils::CheckNameLength(std::string_view name, int maxLength) {
    const auto length = std::count_if(name.begin(), name.end(), StartsCodePoint);
    if (length <= maxLength) {
        return std::string(name);
    }
    const long keep = std::max(0, maxLength - 2);
    long seen = 0;
    std::size_t cut = 0;
    for (; cut < name.size(); ++cut) {
        if (StartsCodePoint(name[cut]) && seen++ == keep) {
            break;
        }
    }
    return std::string(name.substr(0, cut)) + "...";
}

std::string StringUtils::ToPascalCase(std::string_view str) {
    std::string words;
    words.reserve(str.size());
    for (char c : str) {
        words += (c == '-' || c == '_') ? ' ' : AsciiLower(c);
    }
    std::string titled = ToTitleCase(words);
    std::erase(titled, ' ');
    return titled;
}

std::string StringUtils::ToTitleCase(std::string_view str) {
    std::string text(str);
    bool wordStart = true;
    for (char& c : text) {
        if (IsBlank(c)) {
            wordStart = true;
        } else if (wordStart) {
            c = AsciiUpper(c);
            wordStart = false;
        }
    }
    return text;
}

} // namespace mirelon::kernel
