/*
 * Formats numbers, changes letter case, shortens names, compares texts and finds numbers in them,
 * all without shared state. Case changes affect ASCII letters alone, so the bytes of multi-byte
 * UTF-8 characters pass through intact, while name lengths and similarity count whole characters.
 * ToPascalCase and ToSnakeCase are chains of the simpler conversions, and the similarity tests all
 * rest on CalculateSimilarity.
 */
#include "kernel/values/StringUtils.h"

#include "kernel/values/InvariantCulture.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace mirelon::kernel {

namespace {

char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
// A space, or one of the control characters from tab to carriage return.
bool IsBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
// UTF-8 continuation bytes have the form 10xxxxxx; every other byte begins a character.
bool StartsCodePoint(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}
bool IsLower(char c) {
    return c >= 'a' && c <= 'z';
}
bool IsUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// One number per UTF-8 character: the lead byte with the payload bits of its continuation bytes
// appended. Only equality matters to the distance, and distinct characters get distinct numbers.
std::vector<std::uint32_t> CodePoints(std::string_view text) {
    std::vector<std::uint32_t> points;
    points.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto unit = static_cast<std::uint32_t>(static_cast<unsigned char>(text[i]));
        // A continuation byte at the very start has no lead byte to join, so it becomes an entry
        // of its own.
        if (StartsCodePoint(text[i]) || points.empty()) {
            points.push_back(unit);
        } else {
            // For example, the bytes C3 A9 become 0xC3 << 6 | 0x29 = 0x30E9, which is not the real
            // code point.
            points.back() = (points.back() << 6) | (unit & 0x3F);
        }
    }
    return points;
}

// Counts the fewest insertions, deletions and substitutions that turn a into b. One row is enough:
// after round i, row[j] is the distance between the first i characters of a and the first j of b.
// "cat" and "cut" give 1.
std::size_t LevenshteinDistance(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) {
        row[j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // The old row[j] is saved before it is overwritten, because the next column needs it
            // as its diagonal.
            const std::size_t above = row[j];
            const std::size_t substitution = diagonal + (a[i - 1] == b[j - 1] ? 0 : 1);
            row[j] = std::min({above + 1, row[j - 1] + 1, substitution});
            diagonal = above;
        }
    }
    return row[b.size()];
}

} // namespace

std::string StringUtils::FormatNumber(std::int64_t value, const SeparatorSource& separator) {
    // Negating in unsigned arithmetic also handles INT64_MIN, whose magnitude does not fit a
    // signed 64-bit integer.
    const std::uint64_t magnitude =
        value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::string t = InvariantCulture::ToText(magnitude);
    std::string r;
    // Moves groups of three digits from the end of t to the front of r and leaves one to three in
    // t: 1234567 ends with t "1" and r "234" and "567" joined by the separator.
    while (t.size() > 3) {
        if (!r.empty()) {
            r = separator() + r;
        }
        r = t.substr(t.size() - 3) + r;
        t.resize(t.size() - 3);
    }
    // r is empty for numbers of up to three digits, which therefore get no separator.
    std::string grouped = r.size() >= 3 ? t + separator() + r : t;
    return value < 0 ? "-" + grouped : grouped;
}

std::string StringUtils::FormatNumber(std::int64_t value, std::string_view separator) {
    return FormatNumber(value, [separator] { return std::string(separator); });
}

std::string StringUtils::WithBlankBetween(std::string_view before, std::string_view after) {
    // Leading spaces and tabs of after are dropped so that exactly one blank is added between the
    // parts; if nothing else remains, the result is before plus that blank.
    const auto first = after.find_first_not_of(" \t");
    const std::string_view rest = first == std::string_view::npos ? std::string_view() : after.substr(first);
    std::string joined(before);
    joined += ' ';
    joined += rest;
    return joined;
}

std::string StringUtils::CheckNameLength(std::string_view name, int maxLength) {
    const auto length = std::count_if(name.begin(), name.end(), StartsCodePoint);
    if (length <= maxLength) {
        return std::string(name);
    }
    // The clamp makes a maxLength below 2 keep no characters at all.
    const long keep = std::max(0, maxLength - 2);
    long seen = 0;
    std::size_t cut = 0;
    for (; cut < name.size(); ++cut) {
        // Stops at the first byte of the first character to drop, so the cut never splits a
        // multi-byte character.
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
        // Everything is lowered first, so the capitals come from word starts alone: "my-ITEM_name"
        // becomes "my item name", then "MyItemName".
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
            // Only the first character of a word changes; "hELLO" becomes "HELLO". A word that
            // starts with a digit or a non-ASCII character gets no capital later on either.
            c = AsciiUpper(c);
            wordStart = false;
        }
    }
    return text;
}

std::string StringUtils::ToDefaultCase(std::string_view str) {
    std::string text;
    text.reserve(str.size());
    bool previousBlank = false;
    for (char c : str) {
        const bool blank = IsBlank(c) || c == '-' || c == '_';
        // A run of blanks, hyphens and underscores shrinks to one space, also at the ends:
        // "--Foo__Bar" gives " foo bar".
        if (blank && previousBlank) {
            continue;
        }
        text += blank ? ' ' : AsciiLower(c);
        previousBlank = blank;
    }
    return text;
}

std::string StringUtils::ToSentenceCase(std::string_view str) {
    std::string text;
    text.reserve(str.size() + str.size() / 2);
    for (std::size_t i = 0; i < str.size(); ++i) {
        // Splits only where a lower-case letter meets a capital: "myItemID" gives "my Item ID",
        // but "HTTPServer" stays whole.
        if (i > 0 && IsLower(str[i - 1]) && IsUpper(str[i])) {
            text += ' ';
        }
        text += str[i];
    }
    return text;
}

std::string StringUtils::ToSnakeCase(std::string_view str) {
    // ToSentenceCase must run first, since ToDefaultCase lowers the capitals that mark the word
    // boundaries. "myItem-Name" passes through "my Item-Name" and "my item name" to
    // "my_item_name".
    std::string text = ToDefaultCase(ToSentenceCase(str));
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    std::replace(text.begin(), text.end(), ' ', '_');
    return text;
}

double StringUtils::CalculateSimilarity(std::string_view a, std::string_view b) {
    const auto pointsA = CodePoints(a);
    const auto pointsB = CodePoints(b);
    const std::size_t longer = std::max(pointsA.size(), pointsB.size());
    // Two empty texts count as equal, which also avoids dividing by zero.
    if (longer == 0) {
        return 1.0;
    }
    // The distance is at most the longer length, so the result stays within 0 to 1; "cat" and
    // "cut" give 1 - 1/3, about 0.67.
    return 1.0 - static_cast<double>(LevenshteinDistance(pointsA, pointsB)) / static_cast<double>(longer);
}

bool StringUtils::SimilarTo(std::string_view a, std::string_view b, double minimum) {
    return CalculateSimilarity(a, b) >= minimum;
}

bool StringUtils::ContainsSimilarityTo(std::span<const std::string> candidates, std::string_view text,
                                       double minimum) {
    // Stops at the first candidate that is similar enough; an empty list gives false.
    return std::any_of(candidates.begin(), candidates.end(),
                       [&](const std::string& candidate) { return SimilarTo(candidate, text, minimum); });
}

std::optional<double> StringUtils::ExtractNumber(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() && !IsDigit(text[start])) {
        ++start;
    }
    if (start == text.size()) {
        return std::nullopt;
    }
    std::size_t end = start;
    while (end < text.size() && IsDigit(text[end])) {
        ++end;
    }
    std::string number;
    // A sign counts only directly before the first digit: "a-5" gives -5, "- 5" gives 5.
    if (start > 0 && (text[start - 1] == '-' || text[start - 1] == '+')) {
        number += text[start - 1];
    }
    number += text.substr(start, end - start);
    // A point or a comma is taken as the decimal mark only when a digit follows: "2,5 kg" gives
    // 2.5, while "3." gives 3.
    if (end + 1 < text.size() && (text[end] == '.' || text[end] == ',') && IsDigit(text[end + 1])) {
        std::size_t fractionEnd = end + 1;
        while (fractionEnd < text.size() && IsDigit(text[fractionEnd])) {
            ++fractionEnd;
        }
        number += '.';
        number += text.substr(end + 1, fractionEnd - end - 1);
    }
    return InvariantCulture::ParseDouble(number);
}

bool StringUtils::ExtractNumberTo(std::string_view text, double& value) {
    const auto number = ExtractNumber(text);
    // Without a number, value keeps what the caller put in it.
    if (number) {
        value = *number;
    }
    return number.has_value();
}

} // namespace mirelon::kernel
