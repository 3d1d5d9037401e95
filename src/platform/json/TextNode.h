#pragma once

// A value read straight from a JSON text, with no parsed copy of it: the text is checked once
// (TextDocument), which also notes where each long array or object ends, and the reading walks the
// text itself. Gives the same view as the other nodes (Node.h): a kind, a scalar, elements and
// members in document order.

#include "platform/json/Node.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace mirelon::platform::json {

// An array or object of at least TextSpan::MinLength bytes: where it opens, where it ends (the
// offset after its closing bracket), the index of the first span after it, and its number of
// elements or members. Spans are
// kept in the order they open, so a reader walking the text keeps a cursor into them: the first
// span that opens at or after its position. Jumping over a long value is then one look-up; a short
// one is scanned, and holds no span, so the cursor stays.
struct TextSpan {
    static constexpr std::uint32_t MinLength = 64;
    std::uint32_t start;
    std::uint32_t end;
    std::uint32_t next;
    std::uint32_t count;
};

// The ends of the short arrays and objects walked last, by their offset: a list walks each item
// once to read it, and finds its end here instead of walking it again.
struct TextEnds {
    static constexpr std::uint32_t Size = 64;
    struct Entry {
        std::uint32_t start = 0;
        std::uint32_t end = 0; // 0: none
    };
    Entry entries[Size];
    static std::uint32_t Slot(std::uint32_t start) { return (start * 0x9e3779b1u) >> 26; }
};

// A checked text and its spans; valid while its TextDocument lives.
struct TextTape {
    const char* text = nullptr;
    std::uint32_t size = 0;
    const TextSpan* spans = nullptr;
    std::uint32_t spanCount = 0;
    TextEnds* ends = nullptr;
    // Texts with escapes, decoded once asked for; they live as long as the document.
    std::deque<std::string>* decoded = nullptr;
    // A bit per byte: every bracket outside strings, both quotes of every string and the first
    // byte of every number and literal, and one more bit at `size`. Walking a value's members is
    // then a bit search per step, with no byte of the text scanned: after a key comes its value,
    // after a value the next item or the closing bracket.
    const std::uint64_t* tokens = nullptr;
    // A bit at each backslash that starts an escape; null when the text has none.
    const std::uint64_t* escapes = nullptr;
};

// The token bits from an offset on, in order.
class TokenCursor {
public:
    TokenCursor(const std::uint64_t* tokens, std::uint32_t from)
        : _tokens(tokens), _word(from >> 6), _bits(tokens[from >> 6] & (~std::uint64_t{0} << (from & 63))) {}
    // The next token's offset; the bit at the text's end stops every walk.
    [[gnu::always_inline]] std::uint32_t Next() {
        while (_bits == 0) {
            _bits = _tokens[++_word];
        }
        const std::uint32_t at = (_word << 6) + static_cast<std::uint32_t>(__builtin_ctzll(_bits));
        _bits &= _bits - 1;
        return at;
    }

private:
    const std::uint64_t* _tokens;
    std::uint32_t _word;
    std::uint64_t _bits;
};

struct TextMember;

namespace detail {

// The number of digits the 8 bytes at p start with.
[[gnu::always_inline]] inline unsigned LeadingDigits(const char* p) {
    std::uint64_t x;
    std::memcpy(&x, p, sizeof x);
    const std::uint64_t a = x ^ 0x3030303030303030u; // digits become 0 to 9, nothing else does
    const std::uint64_t other = (((a & 0x7f7f7f7f7f7f7f7fu) + 0x7676767676767676u) | a) & 0x8080808080808080u;
    return other == 0 ? 8 : static_cast<unsigned>(__builtin_ctzll(other)) / 8;
}

inline constexpr std::uint64_t PowersOfTen[9] = {1,      10,      100,      1000,     10000,
                                                 100000, 1000000, 10000000, 100000000};

// The value of the n digits (1 to 8) that start the 8 bytes v (in text order).
[[gnu::always_inline]] inline std::uint64_t WordDigitsValue(std::uint64_t v, unsigned n) {
    constexpr std::uint64_t Ones = 0x0101010101010101;
    // The digits moved to the top bytes, below them zeros, then pairs, fours, eights.
    std::uint64_t d = (v - 0x30 * Ones) << (64 - 8 * n);
    d = (d * 10 + (d >> 8)) & 0x00ff00ff00ff00ff;
    d = (d * 100 + (d >> 16)) & 0x0000ffff0000ffff;
    return (d * 10000 + (d >> 32)) & 0xffffffff;
}

// How a TextDocument checks its text (TextCheck.h).
enum class TextCheckPath {
    Fastest, // 64 bytes at a time where the CPU can, else byte by byte
    Bytes,
};

// Whether the string between the quotes at `open` and `close` holds an escape.
inline bool HasEscape(const TextTape& tape, std::uint32_t open, std::uint32_t close) {
    if (tape.escapes == nullptr) {
        return false;
    }
    for (std::uint32_t w = open >> 6; w <= (close >> 6); ++w) {
        std::uint64_t bits = tape.escapes[w];
        if (w == (open >> 6)) {
            bits &= ~std::uint64_t{0} << (open & 63);
        }
        if (w == (close >> 6)) {
            bits &= (std::uint64_t{1} << (close & 63)) - 1;
        }
        if (bits != 0) {
            return true;
        }
    }
    return false;
}

// TrySignedAt a digit at a time: integers of 16 digits or more, fractions, exponents and integers
// near the text's end.
[[gnu::noinline]] bool TrySignedByDigits(const TextTape& tape, std::uint32_t at, std::int64_t& out);

// The integer within 64 signed bits at `at` (`end` is the text's end); false for any other value.
[[gnu::always_inline]] inline bool TrySignedAt(const TextTape& tape, const char* end, std::uint32_t at,
                                               std::int64_t& out) {
    const char* const text = tape.text;
    const bool negative = text[at] == '-';
    // A checked text has a digit after every '-', so one test refuses every other value.
    const char* const p = text + at + (negative ? 1 : 0);
    if (static_cast<unsigned char>(*p - '0') > 9) {
        return false;
    }
    // Most integers are short: up to 15 digits in one or two 8-byte looks, with no branch per
    // digit, and the byte after them in the last look.
    const auto nonDigits = [](std::uint64_t x) {
        const std::uint64_t a = x ^ 0x3030303030303030u;
        return (((a & 0x7f7f7f7f7f7f7f7fu) + 0x7676767676767676u) | a) & 0x8080808080808080u;
    };
    const auto ends = [](std::uint64_t x, unsigned stopBit) { // no fraction or exponent follows
        const unsigned stop = static_cast<unsigned>(x >> (stopBit - 7)) & 0xff;
        return stop != '.' && (stop | 0x20) != 'e';
    };
    if (p + 8 <= end) {
        std::uint64_t x;
        std::memcpy(&x, p, sizeof x);
        const std::uint64_t other = nonDigits(x);
        std::uint64_t value = 0;
        bool known = false;
        if (other != 0) {
            const unsigned stopBit = static_cast<unsigned>(__builtin_ctzll(other)); // 8 × digits + 7
            known = ends(x, stopBit);
            value = WordDigitsValue(x, stopBit / 8);
        } else if (p + 16 <= end) {
            std::uint64_t y;
            std::memcpy(&y, p + 8, sizeof y);
            const std::uint64_t more = nonDigits(y);
            if (more != 0) {
                const unsigned stopBit = static_cast<unsigned>(__builtin_ctzll(more));
                known = ends(y, stopBit);
                value = WordDigitsValue(x, 8);
                if (stopBit > 7) {
                    value = value * PowersOfTen[stopBit / 8] + WordDigitsValue(y, stopBit / 8);
                }
            }
        }
        if (known) {
            out = negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value);
            return true;
        }
    }
    return TrySignedByDigits(tape, at, out);
}

std::string_view DecodeString(const TextTape& tape, std::uint32_t open, std::uint32_t close);
Scalar LoadNumber(const TextTape& tape, std::uint32_t at);
JsonKind NumberKind(const TextTape& tape, std::uint32_t at);

} // namespace detail

// A value in a TextDocument; cheap to copy; the default one is null.
class TextNode {
public:
    TextNode() : _tape(&NullTape), _at(0), _span(0) {}
    TextNode(const TextTape* tape, std::uint32_t at, std::uint32_t span)
        : _tape(tape), _at(at), _span(span) {}

    JsonKind Kind() const {
        switch (First()) {
        case '{':
            return JsonKind::Object;
        case '[':
            return JsonKind::Array;
        case '"':
            return JsonKind::String;
        case 't':
        case 'f':
            return JsonKind::Boolean;
        case 'n':
            return JsonKind::Null;
        default:
            return detail::NumberKind(*_tape, _at);
        }
    }
    Scalar Load() const {
        Scalar s;
        switch (First()) {
        case '{':
            s.kind = JsonKind::Object;
            break;
        case '[':
            s.kind = JsonKind::Array;
            break;
        case '"':
            s.kind = JsonKind::String;
            s.text = Text();
            break;
        case 't':
            s.kind = JsonKind::Boolean;
            s.boolean = true;
            break;
        case 'f':
            s.kind = JsonKind::Boolean;
            break;
        case 'n':
            break;
        default:
            return detail::LoadNumber(*_tape, _at);
        }
        return s;
    }

    // The number of elements of an array or members of an object (0 for anything else).
    std::size_t Size() const {
        if (_span < _tape->spanCount && _tape->spans[_span].start == _at) {
            return _tape->spans[_span].count;
        }
        std::size_t n = 0;
        if (First() == '[') {
            ForEachElement([&](const TextNode&) { ++n; });
        } else if (First() == '{') {
            ForEachMember([&](std::string_view, const TextNode&) { ++n; });
        }
        return n;
    }

    // The tape's fields and each element's first byte are held in locals, as in ForEachMember.
    template <class F> void ForEachElement(F&& f) const {
        const TextTape* const tape = _tape;
        const char* const text = tape->text;
        if (text[_at] != '[') {
            return;
        }
        std::uint32_t span = Inner();
        TokenCursor tokens(tape->tokens, _at + 1);
        std::uint32_t i = tokens.Next();
        char c = text[i];
        if (c == ']') {
            return;
        }
        while (true) {
            f(static_cast<const TextNode&>(TextNode(tape, i, span)));
            PassFrom(c, i, span, tokens);
            i = tokens.Next(); // the next element, past the comma
            c = text[i];
            if (c == ']') {
                Ended(i + 1);
                return;
            }
        }
    }
    // As ForEachElement, for a list of numbers: an element that is an integer within 64 signed
    // bits goes to integer(value) first, and one it refuses (false), like every other element, to
    // element(node, index).
    template <class I, class E> void ForEachElementOrInteger(I&& integer, E&& element) const {
        const TextTape* const tape = _tape;
        const char* const text = tape->text;
        if (text[_at] != '[') {
            return;
        }
        std::uint32_t span = Inner();
        TokenCursor tokens(tape->tokens, _at + 1);
        std::uint32_t i = tokens.Next();
        char c = text[i];
        if (c == ']') {
            return;
        }
        const char* const end = text + tape->size;
        for (std::size_t index = 0;; ++index) {
            std::int64_t value;
            if (!detail::TrySignedAt(*tape, end, i, value) || !integer(value)) {
                element(static_cast<const TextNode&>(TextNode(tape, i, span)), index);
                PassFrom(c, i, span, tokens);
            }
            i = tokens.Next(); // the next element, past the comma
            c = text[i];
            if (c == ']') {
                Ended(i + 1);
                return;
            }
        }
    }
    // In document order. The tape's fields are held in locals: the callback's stores cannot then
    // make the walk load them again.
    template <class F> void ForEachMember(F&& f) const {
        const TextTape* const tape = _tape;
        const char* const text = tape->text;
        if (text[_at] != '{') {
            return;
        }
        const bool escapes = tape->escapes != nullptr;
        std::uint32_t span = Inner();
        TokenCursor tokens(tape->tokens, _at + 1);
        std::uint32_t i = tokens.Next();
        if (text[i] == '}') {
            return;
        }
        while (true) {
            const std::uint32_t close = tokens.Next();
            const std::string_view key = escapes && detail::HasEscape(*tape, i, close)
                                             ? detail::DecodeString(*tape, i, close)
                                             : std::string_view(text + i + 1, close - i - 1);
            i = tokens.Next(); // the value, past the colon
            const char c = text[i];
            f(key, static_cast<const TextNode&>(TextNode(tape, i, span)));
            PassFrom(c, i, span, tokens);
            i = tokens.Next(); // the next key, past the comma
            if (text[i] == '}') {
                Ended(i + 1);
                return;
            }
        }
    }

    nlohmann::json ToJson() const;
    nlohmann::ordered_json ToOrderedJson() const;

    // Direct looks at the common scalars, for the readers' shortest paths.
    bool IsString() const { return First() == '"'; }
    std::string_view Text() const { // of a string
        const std::uint32_t close = TokenCursor(_tape->tokens, _at + 1).Next();
        if (detail::HasEscape(*_tape, _at, close)) {
            return detail::DecodeString(*_tape, _at, close);
        }
        return {_tape->text + _at + 1, close - _at - 1};
    }
    // An integer within 64 signed bits; false for anything else.
    [[gnu::always_inline]] bool TrySigned(std::int64_t& out) const {
        return detail::TrySignedAt(*_tape, _tape->text + _tape->size, _at, out);
    }
    // Any number, as a double (the value the full rules give it); false for anything else.
    bool TryNumber(double& out) const {
        const char c = First();
        if (!((c >= '0' && c <= '9') || c == '-')) {
            return false;
        }
        const Scalar s = detail::LoadNumber(*_tape, _at);
        out = s.kind == JsonKind::Float ? s.number
              : s.isUnsigned            ? static_cast<double>(s.unsignedInteger)
                                        : static_cast<double>(s.integer);
        return true;
    }
    // 1 for true, 0 for false, -1 for anything else.
    int Boolean() const {
        const char c = First();
        return c == 't' ? 1 : c == 'f' ? 0 : -1;
    }

    // Appends an object's members in document order, in one pass.
    inline void AppendMembers(std::vector<TextMember>& out) const;

    const TextTape* Tape() const { return _tape; }
    std::uint32_t Offset() const { return _at; }
    std::uint32_t SpanCursor() const { return _span; }
    // Whether an array or object is long enough to hold a span and has more than n items (a shorter
    // one, under TextSpan::MinLength bytes, holds few).
    bool HasSpanOfMoreThan(std::size_t n) const {
        return _span < _tape->spanCount && _tape->spans[_span].start == _at && _tape->spans[_span].count > n;
    }

private:
    static const TextTape NullTape;

    char First() const { return _tape->text[_at]; }
    // The span cursor inside this array or object.
    std::uint32_t Inner() const {
        return _span < _tape->spanCount && _tape->spans[_span].start == _at ? _span + 1 : _span;
    }
    // Notes where this array or object ends, for the walk of its parent.
    void Ended(std::uint32_t end) const {
        if (_tape->ends != nullptr) {
            _tape->ends->entries[TextEnds::Slot(_at)] = {_at, end};
        }
    }
    // Moves `tokens` past the value at `i` (a token it has passed), whose first byte is `c`, and
    // `span` past the spans inside it.
    [[gnu::always_inline]] void PassFrom(char c, std::uint32_t i, std::uint32_t& span,
                                         TokenCursor& tokens) const {
        if (c == '"') {
            tokens.Next(); // the closing quote
        } else if (c == '{' || c == '[') {
            tokens = TokenCursor(_tape->tokens, End(i, span));
        }
    }
    // The offset after the array or object at `i`.
    std::uint32_t End(std::uint32_t i, std::uint32_t& span) const {
        if (span < _tape->spanCount && _tape->spans[span].start == i) {
            const TextSpan& s = _tape->spans[span];
            span = s.next;
            return s.end;
        }
        if (_tape->ends != nullptr) {
            const TextEnds::Entry& e = _tape->ends->entries[TextEnds::Slot(i)];
            if (e.start == i && e.end != 0) {
                return e.end;
            }
        }
        // A short one: count its brackets, passing over each string's closing quote.
        const char* text = _tape->text;
        TokenCursor tokens(_tape->tokens, i + 1);
        int depth = 1;
        while (true) {
            const std::uint32_t k = tokens.Next();
            const char b = text[k];
            if (b == '"') {
                tokens.Next();
            } else if (b == '{' || b == '[') {
                ++depth;
            } else if ((b == '}' || b == ']') && --depth == 0) {
                return k + 1;
            }
        }
    }

    const TextTape* _tape;
    std::uint32_t _at;   // offset of the value's first byte
    std::uint32_t _span; // the first span opening at or after _at
};

// An object's member while a record is read: the key and where its value is.
struct TextMember {
    const char* key;
    std::uint32_t length;
    std::uint32_t signature; // KeySignature(key)
    std::uint32_t at;
    std::uint32_t span;

    std::string_view Key() const { return {key, length}; }
};

inline void TextNode::AppendMembers(std::vector<TextMember>& out) const {
    ForEachMember([&](std::string_view key, const TextNode& value) {
        TextMember& m = out.emplace_back();
        m.key = key.data();
        m.length = static_cast<std::uint32_t>(key.size());
        m.signature = KeySignature(key);
        m.at = value._at;
        m.span = value._span;
    });
}

// The nodes of a parsed text (not the object model), which adapters may read directly.
template <class Node>
concept DocumentNode = std::is_same_v<Node, FastNode> || std::is_same_v<Node, TextNode>;

// Checks a text and notes its long arrays and objects; the text must outlive the document. A text
// that is not JSON, nests deeper than MaxDepth, holds a number beyond the double range or is 4 GiB
// or longer throws JsonError naming the position and the reason only.
class TextDocument {
public:
    explicit TextDocument(std::string_view text, detail::TextCheckPath path = detail::TextCheckPath::Fastest);
    TextDocument(const TextDocument&) = delete;
    TextDocument& operator=(const TextDocument&) = delete;

    const TextNode& Root() const { return _root; }

private:
    std::vector<TextSpan> _spans;
    std::vector<std::uint64_t> _tokens;
    std::vector<std::uint64_t> _escapes;
    std::deque<std::string> _decoded;
    std::string _own; // a copy of a text that is only a number
    TextEnds _ends;
    TextTape _tape;
    TextNode _root;
};

} // namespace mirelon::platform::json
