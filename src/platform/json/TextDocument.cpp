#include "platform/codec/Codec.h"
#include "platform/json/DocumentWalk.h"
#include "platform/json/JsonError.h"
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

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mirelon::platform::json {

namespace {
const char NullText[] = "null";
} // namespace

const TextTape TextNode::NullTape{NullText, 4, nullptr, 0, nullptr, nullptr, nullptr, nullptr};

namespace {

bool IsSpace(char c) {
    return static_cast<unsigned char>(c) <= ' ' && (c == ' ' || c == '\n' || c == '\r' || c == '\t');
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The four hex digits after "\u" at `at`, or -1.
int CodeUnit(const char* text, std::size_t size, std::size_t at) {
    if (at + 4 > size) {
        return -1;
    }
    int unit = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        const int h = codec::HexDigitValue(text[at + k]);
        if (h < 0) {
            return -1;
        }
        unit = unit * 16 + h;
    }
    return unit;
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

// Checks the text in one pass, notes its spans and marks its tokens and escapes.
class Checker {
public:
    Checker(std::string_view text, std::vector<TextSpan>& spans, std::vector<std::uint64_t>& tokens,
            std::vector<std::uint64_t>& escapes)
        : _text(text.data()), _size(static_cast<std::uint32_t>(text.size())), _spans(spans), _tokens(tokens),
          _escapes(escapes) {
        _tokens.assign(_size / 64 + 2, 0);
        _bits = _tokens.data();
        Mark(_size); // stops every walk
    }

    // The offset of the root value.
    std::uint32_t Run() {
        // A byte order mark before the value is passed over, as the object model does.
        const bool mark = _size >= 3 && std::string_view(_text, 3) == "\xEF\xBB\xBF";
        std::uint32_t i = Space(mark ? 3 : 0);
        const std::uint32_t root = i;
        int depth = 0;
        while (true) {
            // A value starts at i.
            if (i >= _size) {
                Fail(i, "unexpected end of input; expected value");
            }
            const char c = _text[i];
            Mark(i);
            if (c == '{' || c == '[') {
                if (depth == MaxDepth) {
                    throw JsonError("not JSON: nested deeper than " + std::to_string(MaxDepth) + " levels");
                }
                _frames[depth++] = Frame{i, static_cast<std::uint32_t>(_spans.size()), 1, c == '{'};
                _spans.push_back(TextSpan{i, 0, 0, 0});
                i = Space(i + 1);
                const char close = c == '{' ? '}' : ']';
                if (i < _size && _text[i] == close) {
                    Mark(i);
                    _frames[depth - 1].count = 0; // an empty one
                    Close(_frames[--depth], i + 1);
                    i = i + 1;
                } else if (c == '{') {
                    i = Key(i);
                    continue;
                } else {
                    continue;
                }
            } else if (c == '"') {
                i = String(i);
            } else if (c == 't') {
                i = Literal(i, "true");
            } else if (c == 'f') {
                i = Literal(i, "false");
            } else if (c == 'n') {
                i = Literal(i, "null");
            } else if (c == '-' || IsDigit(c)) {
                i = Number(i);
            } else {
                Fail(i, "invalid literal");
            }
            // After a value: the next member or element, or the end of the enclosing levels.
            while (true) {
                i = Space(i);
                if (depth == 0) {
                    if (i != _size) {
                        Fail(i, "unexpected text after the value; expected end of input");
                    }
                    return root;
                }
                const Frame top = _frames[depth - 1];
                if (i >= _size) {
                    Fail(i, top.isObject ? "unexpected end of input; expected '}'"
                                         : "unexpected end of input; expected ']'");
                }
                const char next = _text[i];
                if (next == ',') {
                    ++_frames[depth - 1].count;
                    i = Space(i + 1);
                    if (top.isObject) {
                        i = Key(i);
                    }
                    break;
                }
                if (next == (top.isObject ? '}' : ']')) {
                    Mark(i);
                    Close(_frames[--depth], i + 1);
                    ++i;
                    continue;
                }
                Fail(i, top.isObject ? "expected ',' or '}'" : "expected ',' or ']'");
            }
        }
    }

private:
    struct Frame {
        std::uint32_t start;
        std::uint32_t slot;
        std::uint32_t count; // elements or members, once it holds any
        bool isObject;
    };

    [[noreturn]] void Fail(std::uint32_t at, const char* reason) const {
        std::size_t line = 1;
        std::size_t lineStart = 0;
        for (std::uint32_t k = 0; k < at && k < _size; ++k) {
            if (_text[k] == '\n') {
                ++line;
                lineStart = k + 1;
            }
        }
        throw JsonError("not JSON: parse error at line " + std::to_string(line) + ", column " +
                        std::to_string(at - lineStart + 1) + ": " + reason);
    }

    void Mark(std::uint32_t i) { _bits[i >> 6] |= std::uint64_t{1} << (i & 63); }

    // The number of digits among the 8 bytes at p.
    static unsigned LeadingDigits(const char* p) {
        std::uint64_t x;
        std::memcpy(&x, p, sizeof x);
        const std::uint64_t a = x ^ 0x3030303030303030u; // digits become 0 to 9, nothing else does
        const std::uint64_t other =
            (((a & 0x7f7f7f7f7f7f7f7fu) + 0x7676767676767676u) | a) & 0x8080808080808080u;
        return other == 0 ? 8 : static_cast<unsigned>(__builtin_ctzll(other)) / 8;
    }

    std::uint32_t Space(std::uint32_t i) const {
        if (i < _size && (static_cast<unsigned char>(_text[i]) > ' ')) { // the usual compact text
            return i;
        }
        while (i < _size && IsSpace(_text[i])) {
            ++i;
        }
        return i;
    }

    // A short span holds no span inside, so it is the last one noted and is dropped again.
    void Close(const Frame& frame, std::uint32_t end) {
        if (end - frame.start < TextSpan::MinLength) {
            _spans.pop_back();
        } else {
            TextSpan& span = _spans[frame.slot];
            span.end = end;
            span.next = static_cast<std::uint32_t>(_spans.size());
            span.count = frame.count;
        }
    }

    // A member's key and colon at i; the offset of its value.
    std::uint32_t Key(std::uint32_t i) {
        if (i >= _size || _text[i] != '"') {
            Fail(i, "expected a member name");
        }
        Mark(i);
        i = Space(String(i));
        if (i >= _size || _text[i] != ':') {
            Fail(i, "expected ':'");
        }
        return Space(i + 1);
    }

    std::uint32_t Literal(std::uint32_t i, std::string_view word) const {
        if (_size - i < word.size() || std::string_view(_text + i, word.size()) != word) {
            Fail(i, "invalid literal");
        }
        return i + static_cast<std::uint32_t>(word.size());
    }

    // The offset after the string opening at i, marking its closing quote. UTF-8 is checked for
    // the whole text beforehand.
    std::uint32_t String(std::uint32_t i) {
        ++i;
        while (true) {
#if defined(__SSE2__)
            const __m128i quote = _mm_set1_epi8('"');
            const __m128i backslash = _mm_set1_epi8('\\');
            const __m128i control = _mm_set1_epi8(0x1f);
            bool found = false;
            while (i + 16 <= _size) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(_text + i));
                const __m128i special =
                    _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)),
                                 _mm_cmpeq_epi8(_mm_max_epu8(v, control), control));
                const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(special));
                if (mask != 0) {
                    i += static_cast<std::uint32_t>(__builtin_ctz(mask));
                    found = true;
                    break;
                }
                i += 16;
            }
            if (!found)
#endif
            {
                while (i < _size && _text[i] != '"' && _text[i] != '\\' &&
                       static_cast<unsigned char>(_text[i]) >= 0x20) {
                    ++i;
                }
                if (i >= _size) {
                    Fail(i, "unexpected end of input; expected '\"'");
                }
            }
            const char c = _text[i];
            if (c == '"') {
                Mark(i);
                return i + 1;
            }
            if (c != '\\') {
                Fail(i, "control character in a string");
            }
            if (_escapes.empty()) {
                _escapes.assign(_tokens.size(), 0);
            }
            _escapes[i >> 6] |= std::uint64_t{1} << (i & 63);
            i = Escape(i);
        }
    }

    // The offset after the escape at i (a backslash).
    std::uint32_t Escape(std::uint32_t i) const {
        if (i + 1 >= _size) {
            Fail(i, "unexpected end of input in an escape");
        }
        switch (_text[i + 1]) {
        case '"':
        case '\\':
        case '/':
        case 'b':
        case 'f':
        case 'n':
        case 'r':
        case 't':
            return i + 2;
        case 'u':
            break;
        default:
            Fail(i, "invalid escape");
        }
        const int unit = CodeUnit(_text, _size, i + 2);
        if (unit < 0) {
            Fail(i, "'\\u' must be followed by 4 hex digits");
        }
        if (unit >= 0xdc00 && unit <= 0xdfff) {
            Fail(i, "a low surrogate must follow a high surrogate");
        }
        if (unit >= 0xd800 && unit <= 0xdbff) {
            const int low = i + 7 < _size && _text[i + 6] == '\\' && _text[i + 7] == 'u'
                                ? CodeUnit(_text, _size, i + 8)
                                : -1;
            if (low < 0xdc00 || low > 0xdfff) {
                Fail(i, "a high surrogate must be followed by a low surrogate");
            }
            return i + 12;
        }
        return i + 6;
    }

    // The offset after the number at i; one beyond the double range is refused.
    std::uint32_t Number(std::uint32_t i) const {
        const std::uint32_t start = i;
        if (_text[i] == '-') {
            ++i;
        }
        if (i >= _size || !IsDigit(_text[i])) {
            Fail(i, "invalid number; expected digit after '-'");
        }
        std::uint32_t significant = 0; // integer digits after leading zeros
        if (_text[i] == '0') {
            ++i;
        } else {
            const std::uint32_t first = i;
            while (i + 8 <= _size) { // eight bytes at a time
                const unsigned digits = LeadingDigits(_text + i);
                i += digits;
                if (digits < 8) {
                    break;
                }
            }
            while (i < _size && IsDigit(_text[i])) {
                ++i;
            }
            significant = i - first;
        }
        if (i < _size && _text[i] == '.') {
            ++i;
            if (i >= _size || !IsDigit(_text[i])) {
                Fail(i, "invalid number; expected digit after '.'");
            }
            while (i < _size && IsDigit(_text[i])) {
                ++i;
            }
        }
        std::int64_t exponent = 0;
        if (i < _size && (_text[i] == 'e' || _text[i] == 'E')) {
            ++i;
            bool negative = false;
            if (i < _size && (_text[i] == '+' || _text[i] == '-')) {
                negative = _text[i] == '-';
                ++i;
            }
            if (i >= _size || !IsDigit(_text[i])) {
                Fail(i, "invalid number; expected digit after exponent sign");
            }
            while (i < _size && IsDigit(_text[i])) {
                if (exponent < 100000) {
                    exponent = exponent * 10 + (_text[i] - '0');
                }
                ++i;
            }
            if (negative) {
                exponent = -exponent;
            }
        }
        // Only a number whose magnitude may reach 1e308 is parsed here.
        if (static_cast<std::int64_t>(significant) + exponent > 300) {
            const std::string copy(_text + start, i - start);
            if (!std::isfinite(std::strtod(copy.c_str(), nullptr))) {
                Fail(start, "a number is out of range");
            }
        }
        return i;
    }

    const char* _text;
    std::uint32_t _size;
    std::vector<TextSpan>& _spans;
    std::vector<std::uint64_t>& _tokens;
    std::uint64_t* _bits; // _tokens' words
    std::vector<std::uint64_t>& _escapes;
    std::array<Frame, MaxDepth> _frames;
};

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

TextDocument::TextDocument(std::string_view text) {
    if (text.size() >= std::numeric_limits<std::uint32_t>::max() - 1) {
        throw JsonError("not JSON: the text is 4 GiB or longer");
    }
    if (!simdjson::validate_utf8(text.data(), text.size())) {
        throw JsonError("not JSON: the text is not valid UTF-8");
    }
    // Room for a span per 256 bytes, which a text of records rarely exceeds.
    _spans.reserve(text.size() / 256);
    const std::uint32_t root = Checker(text, _spans, _tokens, _escapes).Run();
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
