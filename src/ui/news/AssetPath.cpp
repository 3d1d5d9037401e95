/*
 * Builds the encoded path in one pass, segment by segment, and gives none at the first segment or
 * character it refuses, so a caller never receives half a path. For example, "news/a b.png"
 * becomes "/news/a%20b.png".
 */
#include "ui/news/AssetPath.h"

#include <algorithm>
#include <cctype>

namespace mirelon::ui {
namespace {

bool Unreserved(unsigned char c) {
    return std::isalnum(c) != 0 || c == '-' || c == '.' || c == '_' || c == '~';
}

bool IsHex(char c) {
    // The cast matters: isxdigit is undefined for a negative char.
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// "." or "..", also when written with escapes ("%2e%2E"), which a host may decode.
bool IsDotSegment(std::string_view segment) {
    std::string plain;
    for (std::size_t i = 0; i < segment.size(); ++i) {
        if (segment[i] == '%' && i + 2 < segment.size() && segment[i + 1] == '2' &&
            (segment[i + 2] == 'e' || segment[i + 2] == 'E')) {
            plain += '.';
            i += 2;
        } else {
            plain += segment[i];
        }
    }
    return plain == "." || plain == "..";
}

} // namespace

std::optional<std::string> AssetPath(std::string_view path) {
    if (path.empty()) {
        return std::nullopt;
    }
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string out;
    std::size_t start = 0;
    // With <=, the text after a final slash is still looked at: for "a/" start reaches 2, the
    // size, and the empty segment is refused.
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view segment = path.substr(start, end - start);
        if (segment.empty() || IsDotSegment(segment)) {
            return std::nullopt;
        }
        out += '/';
        for (std::size_t i = 0; i < segment.size(); ++i) {
            const auto c = static_cast<unsigned char>(segment[i]);
            if (c < 0x20 || c == 0x7F || c == '\\') {
                return std::nullopt;
            }
            if (Unreserved(c)) {
                out += static_cast<char>(c);
            } else if (c == '%' && i + 2 < segment.size() && IsHex(segment[i + 1]) && IsHex(segment[i + 2])) {
                // An escape is copied whole, so "%20" does not turn into "%2520"; a "%" without
                // two hex digits after it falls through and becomes "%25".
                out += segment.substr(i, 3);
                i += 2;
            } else {
                out += '%';
                out += Digits[c >> 4];
                out += Digits[c & 0x0F];
            }
        }
        start = end + 1;
    }
    return out;
}

} // namespace mirelon::ui
