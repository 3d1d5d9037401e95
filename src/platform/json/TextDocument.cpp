#include "platform/codec/Codec.h"
#include "platform/json/DocumentWalk.h"
#include "platform/json/JsonError.h"
#include "platform/json/TextCheck.h"
#include "platform/json/TextNode.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <simdjson.h>
#include <string>

namespace mirelon::platform::json {

namespace {
const char NullText[] = "null";
} // namespace

const TextTape TextNode::NullTape{NullText, 4, nullptr, 0, nullptr, nullptr, nullptr, nullptr};

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xc0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xe0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    }
}

// A number's text as a double; the text is known to be a JSON number within the double range.
// from_chars refuses what rounds to zero, which strtod gives as the object model does.
double ParseDouble(const char* first, const char* last) {
    double d = 0;
    const auto [end, ec] = std::from_chars(first, last, d);
    if (ec == std::errc() && end == last) {
        return d;
    }
    const std::string copy(first, last);
    return std::strtod(copy.c_str(), nullptr);
}

const char* NumberEnd(const char* p) {
    while (IsDigit(*p) || *p == '-' || *p == '+' || *p == '.' || *p == 'e' || *p == 'E') {
        ++p;
    }
    return p;
}

} // namespace

namespace detail {

std::string_view DecodeString(const TextTape& tape, std::uint32_t open, std::uint32_t close) {
    std::string& out = tape.decoded->emplace_back();
    out.reserve(close - open - 1);
    const char* text = tape.text;
    for (std::uint32_t i = open + 1; i < close; ++i) {
        const char c = text[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        const char e = text[++i];
        switch (e) {
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'u': {
            std::uint32_t cp = static_cast<std::uint32_t>(CodeUnit(text, close, i + 1));
            i += 4;
            if (cp >= 0xd800 && cp <= 0xdbff) { // a checked pair: "\uD8xx\uDCxx"
                const auto low = static_cast<std::uint32_t>(CodeUnit(text, close, i + 3));
                cp = 0x10000 + ((cp - 0xd800) << 10) + (low - 0xdc00);
                i += 6;
            }
            AppendUtf8(out, cp);
            break;
        }
        default: // '"', '\\' and '/'
            out += e;
            break;
        }
    }
    return out;
}

bool TrySignedByDigits(const TextTape& tape, std::uint32_t at, std::int64_t& out) {
    const char c = tape.text[at];
    const char* p = tape.text + at + (c == '-' ? 1 : 0);
    // Up to 18 digits cannot overflow; longer numbers and fractions take the full parse.
    std::uint64_t value = 0;
    int digits = 0;
    while (*p >= '0' && *p <= '9' && digits < 19) {
        value = value * 10 + static_cast<std::uint64_t>(*p - '0');
        ++p;
        ++digits;
    }
    if (digits == 19 || *p == '.' || *p == 'e' || *p == 'E') {
        const Scalar s = LoadNumber(tape, at);
        if (s.kind != JsonKind::Integer || s.isUnsigned) {
            return false;
        }
        out = s.integer;
        return true;
    }
    out = c == '-' ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value);
    return true;
}

Scalar LoadNumber(const TextTape& tape, std::uint32_t at) {
    Scalar s;
    const char* first = tape.text + at;
    const char* p = first;
    const bool negative = *p == '-';
    if (negative) {
        ++p;
    }
    // 19 digits always fit in 64 bits; only the ones after them may overflow.
    std::uint64_t value = 0;
    const char* const safe = p + 19;
    while (p < safe && IsDigit(*p)) {
        value = value * 10 + static_cast<std::uint64_t>(*p - '0');
        ++p;
    }
    bool overflow = false;
    while (IsDigit(*p)) {
        overflow = overflow || __builtin_mul_overflow(value, 10, &value) ||
                   __builtin_add_overflow(value, static_cast<std::uint64_t>(*p - '0'), &value);
        ++p;
    }
    const bool integral = *p != '.' && *p != 'e' && *p != 'E';
    constexpr std::uint64_t signedLimit = std::uint64_t{1} << 63;
    if (integral && !overflow && (!negative || value <= signedLimit)) {
        s.kind = JsonKind::Integer;
        if (negative) {
            s.integer = static_cast<std::int64_t>(0 - value);
            s.unsignedInteger = static_cast<std::uint64_t>(s.integer);
        } else {
            s.isUnsigned = value >= signedLimit;
            s.unsignedInteger = value;
            s.integer = static_cast<std::int64_t>(value);
        }
        return s;
    }
    // A fraction, an exponent, or an integer beyond 64 bits: a float, as the object model reads it.
    s.kind = JsonKind::Float;
    // Up to 15 digits with a fraction and no exponent: the digits and the power of ten are both
    // exact in a double, so the one division gives the correctly rounded value.
    if (*p == '.' && !overflow) {
        const char* q = p + 1;
        std::uint64_t digitsValue = value;
        auto digits = static_cast<std::size_t>(p - first) - (negative ? 1 : 0);
        while (IsDigit(*q) && digits <= 15) {
            digitsValue = digitsValue * 10 + static_cast<std::uint64_t>(*q - '0');
            ++q;
            ++digits;
        }
        if (digits <= 15 && !IsDigit(*q) && *q != 'e' && *q != 'E') {
            static constexpr double Scales[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                  1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
            const double magnitude = static_cast<double>(digitsValue) / Scales[q - p - 1];
            s.number = negative ? -magnitude : magnitude;
            return s;
        }
    }
    s.number = ParseDouble(first, NumberEnd(p));
    return s;
}

JsonKind NumberKind(const TextTape& tape, std::uint32_t at) {
    const char* p = tape.text + at + (tape.text[at] == '-' ? 1 : 0);
    int digits = 0;
    while (IsDigit(*p)) {
        ++p;
        ++digits;
    }
    if (*p == '.' || *p == 'e' || *p == 'E') {
        return JsonKind::Float;
    }
    // Up to 18 digits fit every integer type; longer ones may be floats beyond 64 bits.
    return digits <= 18 ? JsonKind::Integer : LoadNumber(tape, at).kind;
}

} // namespace detail

nlohmann::json TextNode::ToJson() const {
    return detail::ToObjectModel<nlohmann::json>(*this);
}

nlohmann::ordered_json TextNode::ToOrderedJson() const {
    return detail::ToObjectModel<nlohmann::ordered_json>(*this);
}

TextDocument::TextDocument(std::string_view text, detail::TextCheckPath path) {
    if (text.size() >= std::numeric_limits<std::uint32_t>::max() - 1) {
        throw JsonError("not JSON: the text is 4 GiB or longer");
    }
    // Room for a span per 256 bytes, which a text of records rarely exceeds.
    _spans.reserve(text.size() / 256);
    const std::uint32_t root = detail::CheckText(text, _spans, _tokens, _escapes, path);
    _tape.text = text.data();
    _tape.size = static_cast<std::uint32_t>(text.size());
    if (text[root] == '-' || IsDigit(text[root])) {
        // The number parse reads up to the first byte that is not part of a number, which a text
        // holding only a number may not have.
        _own.assign(text);
        _tape.text = _own.c_str();
    }
    _tape.spans = _spans.data();
    _tape.spanCount = static_cast<std::uint32_t>(_spans.size());
    _tape.decoded = &_decoded;
    _tape.ends = &_ends;
    _tape.tokens = _tokens.data();
    _tape.escapes = _escapes.empty() ? nullptr : _escapes.data();
    _root = TextNode(&_tape, root, 0);
}

} // namespace mirelon::platform::json
