#include "platform/json/TextCheck.h"

#include "platform/codec/Codec.h"
#include "platform/json/JsonError.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <simdjson.h>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#define MIRELON_JSON_BLOCKS 1
#endif

namespace mirelon::platform::json::detail {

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

namespace {

bool IsSpace(char c) {
    return static_cast<unsigned char>(c) <= ' ' && (c == ' ' || c == '\n' || c == '\r' || c == '\t');
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The end of a scalar or escape that starts at an offset, or where and why it is not one.
struct Scan {
    std::uint32_t end;
    const char* reason; // null when it is one
};

Scan ScanLiteral(const char* text, std::uint32_t size, std::uint32_t i, std::string_view word) {
    if (size - i < word.size() || std::string_view(text + i, word.size()) != word) {
        return {i, "invalid literal"};
    }
    return {i + static_cast<std::uint32_t>(word.size()), nullptr};
}

// One beyond the double range is refused.
Scan ScanNumber(const char* text, std::uint32_t size, std::uint32_t i) {
    const std::uint32_t start = i;
    if (text[i] == '-') {
        ++i;
    }
    if (i >= size || !IsDigit(text[i])) {
        return {i, "invalid number; expected digit after '-'"};
    }
    std::uint32_t significant = 0; // integer digits after leading zeros
    if (text[i] == '0') {
        ++i;
    } else {
        const std::uint32_t first = i;
        while (i + 8 <= size) { // eight bytes at a time
            const unsigned digits = LeadingDigits(text + i);
            i += digits;
            if (digits < 8) {
                break;
            }
        }
        while (i < size && IsDigit(text[i])) {
            ++i;
        }
        significant = i - first;
    }
    if (i < size && text[i] == '.') {
        ++i;
        if (i >= size || !IsDigit(text[i])) {
            return {i, "invalid number; expected digit after '.'"};
        }
        while (i < size && IsDigit(text[i])) {
            ++i;
        }
    }
    std::int64_t exponent = 0;
    if (i < size && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < size && (text[i] == '+' || text[i] == '-')) {
            negative = text[i] == '-';
            ++i;
        }
        if (i >= size || !IsDigit(text[i])) {
            return {i, "invalid number; expected digit after exponent sign"};
        }
        while (i < size && IsDigit(text[i])) {
            if (exponent < 100000) {
                exponent = exponent * 10 + (text[i] - '0');
            }
            ++i;
        }
        if (negative) {
            exponent = -exponent;
        }
    }
    // Only a number whose magnitude may reach 1e308 is parsed here.
    if (static_cast<std::int64_t>(significant) + exponent > 300) {
        const std::string copy(text + start, i - start);
        if (!std::isfinite(std::strtod(copy.c_str(), nullptr))) {
            return {start, "a number is out of range"};
        }
    }
    return {i, nullptr};
}

// The escape at i (a backslash).
Scan ScanEscape(const char* text, std::uint32_t size, std::uint32_t i) {
    if (i + 1 >= size) {
        return {i, "unexpected end of input in an escape"};
    }
    switch (text[i + 1]) {
    case '"':
    case '\\':
    case '/':
    case 'b':
    case 'f':
    case 'n':
    case 'r':
    case 't':
        return {i + 2, nullptr};
    case 'u':
        break;
    default:
        return {i, "invalid escape"};
    }
    const int unit = CodeUnit(text, size, i + 2);
    if (unit < 0) {
        return {i, "'\\u' must be followed by 4 hex digits"};
    }
    if (unit >= 0xdc00 && unit <= 0xdfff) {
        return {i, "a low surrogate must follow a high surrogate"};
    }
    if (unit >= 0xd800 && unit <= 0xdbff) {
        const int low =
            i + 7 < size && text[i + 6] == '\\' && text[i + 7] == 'u' ? CodeUnit(text, size, i + 8) : -1;
        if (low < 0xdc00 || low > 0xdfff) {
            return {i, "a high surrogate must be followed by a low surrogate"};
        }
        return {i + 12, nullptr};
    }
    return {i + 6, nullptr};
}

// A number or literal at i (its first byte known).
Scan ScanScalar(const char* text, std::uint32_t size, std::uint32_t i) {
    switch (text[i]) {
    case 't':
        return ScanLiteral(text, size, i, "true");
    case 'f':
        return ScanLiteral(text, size, i, "false");
    case 'n':
        return ScanLiteral(text, size, i, "null");
    default:
        if (text[i] == '-' || IsDigit(text[i])) {
            return ScanNumber(text, size, i);
        }
        return {i, "invalid literal"};
    }
}

bool HasBom(const char* text, std::uint32_t size) {
    return size >= 3 && std::string_view(text, 3) == "\xEF\xBB\xBF";
}

struct Frame {
    std::uint32_t start;
    std::uint32_t slot;
    std::uint32_t count; // elements or members, once it holds any
    bool isObject;
};

// A short span holds no span inside, so it is the last one noted and is dropped again.
void Close(std::vector<TextSpan>& spans, const Frame& frame, std::uint32_t end) {
    if (end - frame.start < TextSpan::MinLength) {
        spans.pop_back();
    } else {
        TextSpan& span = spans[frame.slot];
        span.end = end;
        span.next = static_cast<std::uint32_t>(spans.size());
        span.count = frame.count;
    }
}

// Checks the text byte by byte, notes its spans and marks its tokens and escapes.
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
        std::uint32_t i = Space(HasBom(_text, _size) ? 3 : 0);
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
                    Close(_spans, _frames[--depth], i + 1);
                    i = i + 1;
                } else if (c == '{') {
                    i = Key(i);
                    continue;
                } else {
                    continue;
                }
            } else if (c == '"') {
                i = String(i);
            } else {
                i = Take(ScanScalar(_text, _size, i));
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
                    Close(_spans, _frames[--depth], i + 1);
                    ++i;
                    continue;
                }
                Fail(i, top.isObject ? "expected ',' or '}'" : "expected ',' or ']'");
            }
        }
    }

private:
    [[noreturn]] void Fail(std::uint32_t at, const char* reason) const {
        throw ParseErrorAt(std::string_view(_text, _size), at, reason);
    }

    std::uint32_t Take(const Scan& scan) const {
        if (scan.reason != nullptr) {
            Fail(scan.end, scan.reason);
        }
        return scan.end;
    }

    void Mark(std::uint32_t i) { _bits[i >> 6] |= std::uint64_t{1} << (i & 63); }

    std::uint32_t Space(std::uint32_t i) const {
        if (i < _size && (static_cast<unsigned char>(_text[i]) > ' ')) { // the usual compact text
            return i;
        }
        while (i < _size && IsSpace(_text[i])) {
            ++i;
        }
        return i;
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

    // The offset after the string opening at i, marking its closing quote.
    std::uint32_t String(std::uint32_t i) {
        ++i;
        while (true) {
#if defined(__SSE2__)
            const __m128i quote = _mm_set1_epi8('"');
            const __m128i backslash = _mm_set1_epi8('\\');
            const __m128i control = _mm_set1_epi8(0x1f);
            while (i + 16 <= _size) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(_text + i));
                const __m128i special =
                    _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)),
                                 _mm_cmpeq_epi8(_mm_max_epu8(v, control), control));
                const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(special));
                if (mask != 0) {
                    i += static_cast<std::uint32_t>(__builtin_ctz(mask));
                    break;
                }
                i += 16;
            }
#endif
            while (i < _size && _text[i] != '"' && _text[i] != '\\' &&
                   static_cast<unsigned char>(_text[i]) >= 0x20) {
                ++i;
            }
            if (i >= _size) {
                Fail(i, "unexpected end of input; expected '\"'");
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
            i = Take(ScanEscape(_text, _size, i));
        }
    }

    const char* _text;
    std::uint32_t _size;
    std::vector<TextSpan>& _spans;
    std::vector<std::uint64_t>& _tokens;
    std::uint64_t* _bits; // _tokens' words
    std::vector<std::uint64_t>& _escapes;
    std::array<Frame, MaxDepth> _frames;
};

#if defined(MIRELON_JSON_BLOCKS)

// The bytes of a 64-byte block by kind, a bit each.
struct BlockBits {
    std::uint64_t quotes;
    std::uint64_t backslashes;
    std::uint64_t brackets;
    std::uint64_t commas;
    std::uint64_t colons;
    std::uint64_t spaces;
    std::uint64_t controls; // below 0x20
    std::uint64_t digits;
    std::uint64_t minuses;
    std::uint64_t zeros;
    std::uint64_t dots;
    std::uint64_t high; // 0x80 or more
};

// Kinds by nibble: bit 0 comma, 1 colon, 2 bracket, 3 the blank, 4 tab, line feed or return. A
// byte is of a kind when the tables of both its nibbles have that bit.
#define MIRELON_NIBBLE_LOW 8, 0, 0, 0, 0, 0, 0, 0, 0, 16, 18, 4, 1, 20, 0, 0
#define MIRELON_NIBBLE_HIGH 16, 0, 9, 2, 0, 4, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0

[[gnu::target("avx2")]] inline std::uint64_t Bits32(__m256i hits, int shift) {
    return std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(hits))} << shift;
}

// Where `kinds` has any of `bits`.
[[gnu::target("avx2")]] inline __m256i Kind(__m256i kinds, char bits) {
    return _mm256_xor_si256(
        _mm256_cmpeq_epi8(_mm256_and_si256(kinds, _mm256_set1_epi8(bits)), _mm256_setzero_si256()),
        _mm256_set1_epi8(-1));
}

[[gnu::target("avx2")]] inline void ClassifyHalf(const char* at, BlockBits& out, int shift) {
    const __m256i low = _mm256_setr_epi8(MIRELON_NIBBLE_LOW, MIRELON_NIBBLE_LOW);
    const __m256i high = _mm256_setr_epi8(MIRELON_NIBBLE_HIGH, MIRELON_NIBBLE_HIGH);
    const __m256i nibble = _mm256_set1_epi8(0x0f);
    const __m256i control = _mm256_set1_epi8(0x1f);
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const __m256i kinds =
        _mm256_and_si256(_mm256_shuffle_epi8(low, _mm256_and_si256(v, nibble)),
                         _mm256_shuffle_epi8(high, _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble)));
    out.quotes |= Bits32(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('"')), shift);
    out.backslashes |= Bits32(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('\\')), shift);
    out.brackets |= Bits32(Kind(kinds, 4), shift);
    out.commas |= Bits32(Kind(kinds, 1), shift);
    out.colons |= Bits32(Kind(kinds, 2), shift);
    out.spaces |= Bits32(Kind(kinds, 24), shift);
    out.controls |= Bits32(_mm256_cmpeq_epi8(_mm256_max_epu8(v, control), control), shift);
    const __m256i digit = _mm256_sub_epi8(v, _mm256_set1_epi8('0'));
    out.digits |= Bits32(_mm256_cmpeq_epi8(_mm256_min_epu8(digit, _mm256_set1_epi8(9)), digit), shift);
    out.minuses |= Bits32(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('-')), shift);
    out.zeros |= Bits32(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('0')), shift);
    out.dots |= Bits32(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('.')), shift);
    out.high |= Bits32(v, shift);
}

[[gnu::target("avx2")]] inline BlockBits ClassifyAvx2(const char* p) {
    BlockBits bits{};
    ClassifyHalf(p, bits, 0);
    ClassifyHalf(p + 32, bits, 32);
    return bits;
}

// The nibble tables once per 128-bit lane, loaded whole: GCC 12 warns that the broadcast
// intrinsic's undefined source "may be used uninitialized" at every optimised inlining.
alignas(64) constexpr std::uint8_t NibbleLow512[64] = {MIRELON_NIBBLE_LOW, MIRELON_NIBBLE_LOW,
                                                       MIRELON_NIBBLE_LOW, MIRELON_NIBBLE_LOW};
alignas(64) constexpr std::uint8_t NibbleHigh512[64] = {MIRELON_NIBBLE_HIGH, MIRELON_NIBBLE_HIGH,
                                                        MIRELON_NIBBLE_HIGH, MIRELON_NIBBLE_HIGH};

[[gnu::target("avx512f,avx512bw")]] inline BlockBits ClassifyAvx512(const char* p) {
    const __m512i low = _mm512_load_si512(NibbleLow512);
    const __m512i high = _mm512_load_si512(NibbleHigh512);
    const __m512i nibble = _mm512_set1_epi8(0x0f);
    const __m512i v = _mm512_loadu_si512(p);
    const __m512i kinds =
        _mm512_and_si512(_mm512_shuffle_epi8(low, _mm512_and_si512(v, nibble)),
                         _mm512_shuffle_epi8(high, _mm512_and_si512(_mm512_srli_epi16(v, 4), nibble)));
    BlockBits bits;
    bits.quotes = _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('"'));
    bits.backslashes = _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('\\'));
    bits.brackets = _mm512_test_epi8_mask(kinds, _mm512_set1_epi8(4));
    bits.commas = _mm512_test_epi8_mask(kinds, _mm512_set1_epi8(1));
    bits.colons = _mm512_test_epi8_mask(kinds, _mm512_set1_epi8(2));
    bits.spaces = _mm512_test_epi8_mask(kinds, _mm512_set1_epi8(24));
    bits.controls = _mm512_cmple_epu8_mask(v, _mm512_set1_epi8(0x1f));
    bits.digits = _mm512_cmple_epu8_mask(_mm512_sub_epi8(v, _mm512_set1_epi8('0')), _mm512_set1_epi8(9));
    bits.minuses = _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('-'));
    bits.zeros = _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('0'));
    bits.dots = _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('.'));
    bits.high = _mm512_movepi8_mask(v);
    return bits;
}

#undef MIRELON_NIBBLE_LOW
#undef MIRELON_NIBBLE_HIGH

// What runs on from one block into the next.
struct Carries {
    std::uint64_t escaped = 0; // the next block's first byte is escaped
    std::uint64_t string = 0;  // all ones while a string runs on
    std::uint64_t scalar = 0;  // the last byte was part of a number or literal
    bool plainRunOn = false;   // and that one is plain so far, its start not to be checked
    std::uint64_t high = 0;    // a byte of 0x80 or more was seen
};

// Up to Batch::Blocks blocks' bits for the grammar. All but `strings`, `quotes` and `starters` are
// of bytes outside strings.
struct Batch {
    static constexpr std::uint32_t Blocks = 16;
    std::uint64_t strings[Blocks];  // from each opening quote up to (not with) its closing quote
    std::uint64_t quotes[Blocks];   // the quotes that open or close a string
    std::uint64_t brackets[Blocks]; // of every kind
    std::uint64_t commas[Blocks];
    std::uint64_t colons[Blocks];
    std::uint64_t blanks[Blocks];       // padding after the text's end too
    std::uint64_t scalarStarts[Blocks]; // the first bytes of numbers and literals
    std::uint64_t scalarEnds[Blocks];   // the bytes after them
    std::uint64_t scalars[Blocks];      // the first bytes of the numbers and literals to check
    std::uint64_t starters[Blocks];     // in strings, the backslashes that start an escape
    std::uint64_t anyStarter;
};

// Bit i: the parity of bits 0 to i (a carry-less multiplication by all ones).
[[gnu::target("pclmul")]] inline std::uint64_t PrefixXor(std::uint64_t x) {
    const __m128i product = _mm_clmulepi64_si128(_mm_cvtsi64_si128(static_cast<long long>(x)),
                                                 _mm_set1_epi8(static_cast<char>(0xff)), 0);
    return static_cast<std::uint64_t>(_mm_cvtsi128_si64(product));
}

// Of a block's numbers and literals (`scalars`, starting at `starts`), the starts of those that
// need a full check: all but the integers and decimals ("-12.5") without a leading zero whose bits
// show them to be valid. One that runs on into the next block is plain when its bytes here are and
// its rest there is digits only, ending in that block; otherwise the next block's first byte is
// marked, from which the full check finds its start.
inline std::uint64_t ScalarsToCheck(const BlockBits& bits, std::uint64_t scalars, std::uint64_t starts,
                                    Carries& carries) {
    constexpr std::uint64_t last = std::uint64_t{1} << 63;
    const std::uint64_t digits = bits.digits & scalars;
    const std::uint64_t signs = starts & bits.minuses;
    const std::uint64_t firstDigits = (starts & digits) | (signs << 1);
    // The byte after each first run of digits (the run's first bit carried through it): a decimal
    // point when it is a dot with a digit after it.
    const std::uint64_t afterFirstRun = (digits + (firstDigits & digits)) & ~digits;
    const std::uint64_t points = afterFirstRun & bits.dots & (digits >> 1);
    std::uint64_t odd = (scalars & ~(digits | signs | points))                // a byte other than these
                        | (firstDigits & bits.zeros & ((digits >> 1) | last)) // a leading zero
                        | (signs & ~(bits.digits >> 1));                      // a sign without a digit
    std::uint64_t check = 0;
    if (carries.plainRunOn) {
        const std::uint64_t rest = scalars & (scalars ^ (scalars + 1)); // the run from byte 0
        if ((rest & ~digits) != 0 || (rest & last) != 0) {
            check = 1;
        }
    }
    carries.plainRunOn = false;
    if ((scalars & last) != 0) {
        // The run on the last byte, when it starts in this block.
        const std::uint64_t others = ~scalars;
        const std::uint64_t tail =
            others == 0 ? ~std::uint64_t{0} : ~std::uint64_t{0} << (64 - __builtin_clzll(others));
        carries.plainRunOn = (tail & starts) != 0 && (tail & odd) == 0;
    }
    while (odd != 0) {
        const unsigned at = static_cast<unsigned>(__builtin_ctzll(odd));
        const std::uint64_t before = starts & (~std::uint64_t{0} >> (63 - at));
        if (before == 0) { // part of one that started in an earlier block, checked there
            odd &= odd - 1;
            continue;
        }
        const unsigned start = 63 - static_cast<unsigned>(__builtin_clzll(before));
        check |= std::uint64_t{1} << start;
        // Past the rest of this one.
        const std::uint64_t rest = ~scalars & (~std::uint64_t{0} << start);
        odd &= rest == 0 ? 0 : ~std::uint64_t{0} << __builtin_ctzll(rest);
    }
    return check;
}

// One block's bits: escaped bytes from the backslash runs, strings from the quotes, the token
// bits from those. False when a string holds a control byte.
[[gnu::always_inline]] inline bool Sort(const BlockBits& bits, bool bom, Carries& carries,
                                        std::uint64_t& marked, Batch& batch, std::uint32_t k) {
    std::uint64_t escaped = carries.escaped;
    if ((bits.backslashes | carries.escaped) != 0) {
        // From the left, each backslash not escaped itself escapes the byte after it.
        std::uint64_t rest = bits.backslashes & ~carries.escaped;
        while (rest != 0) {
            const std::uint64_t lowest = rest & (0 - rest);
            escaped |= lowest << 1;
            rest &= ~(lowest | (lowest << 1));
        }
    }
    carries.high |= bits.high;
    const std::uint64_t starters = bits.backslashes & ~escaped;
    carries.escaped = starters >> 63;
    const std::uint64_t quotes = bits.quotes & ~escaped;
    // From an opening quote up to its closing quote.
    const std::uint64_t inString = PrefixXor(quotes) ^ carries.string;
    carries.string = static_cast<std::uint64_t>(static_cast<std::int64_t>(inString) >> 63);
    std::uint64_t scalars = ~(bits.brackets | bits.commas | bits.colons | bits.spaces | quotes | inString);
    if (bom) {
        scalars &= ~std::uint64_t{7};
    }
    const std::uint64_t scalarStarts = scalars & ~((scalars << 1) | carries.scalar);
    batch.scalarEnds[k] = ~scalars & ((scalars << 1) | carries.scalar);
    carries.scalar = scalars >> 63;
    const std::uint64_t outside = ~inString;
    const std::uint64_t brackets = bits.brackets & outside;
    marked = brackets | quotes | scalarStarts;
    batch.strings[k] = inString;
    batch.quotes[k] = quotes;
    batch.brackets[k] = brackets;
    batch.commas[k] = bits.commas & outside;
    batch.colons[k] = bits.colons & outside;
    batch.blanks[k] = bits.spaces & outside;
    batch.scalarStarts[k] = scalarStarts;
    batch.scalars[k] = ScalarsToCheck(bits, scalars, scalarStarts, carries);
    batch.starters[k] = starters & inString;
    batch.anyStarter |= batch.starters[k];
    return (bits.controls & inString) == 0;
}

// Sorts the blocks from `base` on into `batch` and their token bits into `tokens`; blanks after
// the text's end are no tokens.
#define MIRELON_SORT_BLOCKS(Classify)                                                                        \
    batch.anyStarter = 0;                                                                                    \
    /* Whole blocks first: the padded last one calls out, which would cost the loop its constants. */        \
    const std::uint32_t whole = std::min<std::uint32_t>(blocks, (size - base) / 64);                         \
    for (std::uint32_t k = 0; k < whole; ++k) {                                                              \
        const std::uint32_t at = base + 64 * k;                                                              \
        if (!Sort(Classify(text + at), at == 0 && HasBom(text, size), carries, tokens[at >> 6], batch, k)) { \
            return false;                                                                                    \
        }                                                                                                    \
    }                                                                                                        \
    if (whole < blocks) {                                                                                    \
        const std::uint32_t at = base + 64 * whole;                                                          \
        char tail[64];                                                                                       \
        std::memset(tail, ' ', sizeof tail);                                                                 \
        std::memcpy(tail, text + at, size - at);                                                             \
        if (!Sort(Classify(tail), at == 0 && HasBom(text, size), carries, tokens[at >> 6], batch, whole)) {  \
            return false;                                                                                    \
        }                                                                                                    \
    }                                                                                                        \
    return true;

using SortBlocks = bool (*)(const char* text, std::uint32_t size, std::uint32_t base, std::uint32_t blocks,
                            Carries& carries, std::uint64_t* tokens, Batch& batch);

[[gnu::target("avx2,bmi,popcnt,pclmul")]] bool SortBlocksAvx2(const char* text, std::uint32_t size,
                                                              std::uint32_t base, std::uint32_t blocks,
                                                              Carries& carries, std::uint64_t* tokens,
                                                              Batch& batch) {
    MIRELON_SORT_BLOCKS(ClassifyAvx2)
}

[[gnu::target("avx512f,avx512bw,avx2,bmi,popcnt,pclmul")]] bool
SortBlocksAvx512(const char* text, std::uint32_t size, std::uint32_t base, std::uint32_t blocks,
                 Carries& carries, std::uint64_t* tokens, Batch& batch) {
    MIRELON_SORT_BLOCKS(ClassifyAvx512)
}

#undef MIRELON_SORT_BLOCKS

// The widest sort this CPU runs, or null.
SortBlocks ChooseSort() {
    __builtin_cpu_init();
    if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("bmi") ||
        !__builtin_cpu_supports("popcnt") || !__builtin_cpu_supports("pclmul")) {
        return nullptr;
    }
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")) {
        return SortBlocksAvx512;
    }
    return SortBlocksAvx2;
}

const SortBlocks Sorter = ChooseSort();

// The bytes that may follow a number or literal: blanks, brackets, separators and quotes.
constexpr std::array<bool, 256> EndsScalar = [] {
    std::array<bool, 256> t{};
    for (const char c : std::string_view(" \t\n\r{}[]:,\"")) {
        t[static_cast<unsigned char>(c)] = true;
    }
    return t;
}();

// The end of a number or literal at `at` when it is an integer of up to 15 digits or a literal,
// else 0.
inline std::uint32_t ShortScalarEnd(const char* text, std::uint32_t size, std::uint32_t at) {
    if (size - at < 32) {
        return 0;
    }
    std::uint32_t word;
    std::memcpy(&word, text + at, sizeof word);
    if (word == 0x65757274u || word == 0x6c6c756eu) { // "true", "null"
        return at + 4;
    }
    if (word == 0x736c6166u && text[at + 4] == 'e') { // "fals"
        return at + 5;
    }
    const char* digits = text + at + (text[at] == '-' ? 1 : 0);
    unsigned n = LeadingDigits(digits);
    if (n == 8) {
        n += LeadingDigits(digits + 8);
    }
    const char next = digits[n];
    if (n == 0 || n == 16 || (n > 1 && digits[0] == '0') || next == '.' || next == 'e' || next == 'E') {
        return 0;
    }
    return static_cast<std::uint32_t>(digits + n - text);
}

// A block's items for the successor rules, all outside strings.
struct BlockItems {
    std::uint64_t blanks;
    std::uint64_t strings; // from each opening quote up to (not with) its closing quote
    std::uint64_t quotes;
    std::uint64_t openObjects;
    std::uint64_t openArrays;
    std::uint64_t closes;
    std::uint64_t commas;
    std::uint64_t colons;
    std::uint64_t scalarStarts;
    std::uint64_t scalarEnds; // the bytes after numbers and literals
    std::uint64_t objects;    // bytes whose innermost level is an object
};

// The successor rules, a block at a time. Where an item's successor starts is found by moving a
// bit from the item's last byte to the next byte and carrying it through any run of blanks; bits
// and carries run on into the next block, and one left after the last block is the text's end.
class Successors {
public:
    // Adds to Refused() the items in `b` whose successor is not allowed.
    [[gnu::target("bmi,popcnt")]] void Apply(const BlockItems& b) {
        // Most texts have no blank outside strings: then no bit needs carrying through a run.
        if ((b.blanks | _carrying) == 0) {
            Rules<false>(b);
        } else {
            Rules<true>(b);
            _carrying = _carry[0] | _carry[1] | _carry[2] | _carry[3] | _carry[4] | _carry[5];
        }
    }
    std::uint64_t Refused() const { return _refused; }
    // Whether an item other than a value's end is followed by the text's end.
    bool EndsEarly() const {
        for (int g = 0; g < AfterValue; ++g) {
            if (_shifted[g] != 0 || _carry[g] != 0) {
                return true;
            }
        }
        return false;
    }

private:
    enum Group {
        AfterOpenObject,
        AfterOpenArray,
        AfterObjectComma,
        BeforeValue,
        AfterKey,
        AfterValue,
        Groups
    };

    template <bool Blanks>
    [[gnu::always_inline]] std::uint64_t After(int g, std::uint64_t ends, std::uint64_t blanks,
                                               std::uint64_t more = 0) {
        const std::uint64_t next = (ends << 1) | _shifted[g] | more; // the bytes right after them
        _shifted[g] = ends >> 63;
        if constexpr (!Blanks) {
            return next;
        } else {
            unsigned long long sum = 0;
            _carry[g] = _addcarry_u64(_carry[g], next, blanks, &sum);
            return static_cast<std::uint64_t>(sum) & ~blanks;
        }
    }

    template <bool Blanks> [[gnu::always_inline]] void Rules(const BlockItems& b) {
        const std::uint64_t openQuotes = b.quotes & b.strings;
        const std::uint64_t closeQuotes = b.quotes & ~b.strings;
        const std::uint64_t values = openQuotes | b.scalarStarts | b.openObjects | b.openArrays;
        const std::uint64_t afterBrace = After<Blanks>(AfterOpenObject, b.openObjects, b.blanks);
        std::uint64_t refused = afterBrace & ~(openQuotes | b.closes);
        refused |= After<Blanks>(AfterOpenArray, b.openArrays, b.blanks) & ~(values | b.closes);
        const std::uint64_t keysAfterComma = After<Blanks>(AfterObjectComma, b.commas & b.objects, b.blanks);
        refused |= keysAfterComma & ~openQuotes;
        refused |= After<Blanks>(BeforeValue, (b.commas & ~b.objects) | b.colons, b.blanks) & ~values;
        // A key's closing quote: its opening one carried through the string.
        unsigned long long sum = 0;
        _keyCarry = _addcarry_u64(_keyCarry, b.strings, (afterBrace & openQuotes) | keysAfterComma, &sum);
        const std::uint64_t keyCloses = static_cast<std::uint64_t>(sum) & ~b.strings;
        refused |= After<Blanks>(AfterKey, keyCloses, b.blanks) & ~b.colons;
        // What follows the root value is refused by the count of the items outside it.
        refused |= After<Blanks>(AfterValue, (closeQuotes & ~keyCloses) | b.closes, b.blanks, b.scalarEnds) &
                   ~(b.commas | b.closes);
        _refused |= refused;
    }

    std::uint64_t _shifted[Groups] = {};
    unsigned char _carry[Groups] = {};
    unsigned char _carrying = 0; // any of _carry
    unsigned char _keyCarry = 0; // a key's string runs on into the next block
    std::uint64_t _refused = 0;
};

// The text 64 bytes at a time: a batch of blocks sorted into bits (SortBlocks), numbers and
// literals checked where they start and escapes where a block has a backslash in a string. Only
// the brackets are walked, for the levels, their spans and whether each byte lies in an object, an
// array or outside the root; the grammar between them is a rule on each item's successor (past
// blanks), taken for a whole block at once:
//   after '{': a key or '}';            after '[': a value or ']';
//   after ',' in an object: a key;      after ',' in an array and after ':': a value;
//   after a key: ':';                   after a value: ',', a closing bracket or the text's end,
// where a key is a string after '{' or after a comma in an object, a value is a number, a literal,
// another string or an array or object (ending at its closing bracket), and a closing bracket must
// match its level. Outside the root there is exactly one item: the root value's first one. It runs
// only where a sort does, so it may take the bit instructions those need.
[[gnu::target("bmi,popcnt,pclmul")]] bool CheckBlocks(SortBlocks sort, const char* text, std::uint32_t size,
                                                      std::vector<TextSpan>& spans,
                                                      std::vector<std::uint64_t>& tokenWords,
                                                      std::vector<std::uint64_t>& escapes,
                                                      std::uint32_t& root, bool& ascii) {
    tokenWords.assign(size / 64 + 2, 0);
    std::uint64_t* const tokens = tokenWords.data();
    struct Level {
        std::uint32_t start;
        std::uint32_t slot;
        std::uint32_t commas; // commas before it
        std::uint32_t nested; // commas inside the levels it holds
        bool isObject;
    };
    std::array<Level, MaxDepth> levels;
    int depth = 0;
    std::uint32_t commas = 0; // commas before the block
    // Whether a block's first byte lies in an object or outside the root (all-ones words), before
    // the change a bracket at the last block's byte 63 leaves for it; whether the bytes after the
    // last bracket walked lie in an object.
    std::uint64_t inObject = 0;
    std::uint64_t outsideRoot = ~std::uint64_t{0};
    std::uint64_t objectChange = 0;
    std::uint64_t rootChange = 0;
    bool objectNow = false;
    Successors rules;
    std::uint32_t rootItems = 0; // items outside the root
    std::uint32_t escapeEnd = 0; // the offset after the last escape checked
    const std::uint32_t textStart = HasBom(text, size) ? 3 : 0;
    Carries carries;
    Batch batch;

    for (std::uint32_t first = 0; first < size; first += 64 * Batch::Blocks) {
        const std::uint32_t blocks = std::min<std::uint32_t>(Batch::Blocks, (size - first + 63) / 64);
        if (!sort(text, size, first, blocks, carries, tokens, batch)) {
            return false;
        }
        for (std::uint32_t k = 0; batch.anyStarter != 0 && k < blocks; ++k) {
            for (std::uint64_t inside = batch.starters[k]; inside != 0; inside &= inside - 1) {
                const std::uint32_t at = first + 64 * k + static_cast<std::uint32_t>(__builtin_ctzll(inside));
                if (at < escapeEnd) {
                    continue; // the second half of a surrogate pair
                }
                const Scan scan = ScanEscape(text, size, at);
                if (scan.reason != nullptr) {
                    return false;
                }
                escapeEnd = scan.end;
                if (escapes.empty()) {
                    escapes.assign(tokenWords.size(), 0);
                }
                escapes[at >> 6] |= std::uint64_t{1} << (at & 63);
            }
        }
        // Numbers and literals apart from the grammar, which only needs to know where they are.
        for (std::uint32_t k = 0; k < blocks; ++k) {
            for (std::uint64_t scalars = batch.scalars[k]; scalars != 0; scalars &= scalars - 1) {
                std::uint32_t at = first + 64 * k + static_cast<std::uint32_t>(__builtin_ctzll(scalars));
                // The rest of one that ran on from the last block: its start is further back.
                while (at > textStart && !EndsScalar[static_cast<unsigned char>(text[at - 1])]) {
                    --at;
                }
                std::uint32_t end = ShortScalarEnd(text, size, at);
                if (end == 0) {
                    const Scan scan = ScanScalar(text, size, at);
                    if (scan.reason != nullptr) {
                        return false;
                    }
                    end = scan.end;
                }
                if (end < size && !EndsScalar[static_cast<unsigned char>(text[end])]) {
                    return false;
                }
            }
        }
        for (std::uint32_t k = 0; k < blocks; ++k) {
            const std::uint32_t base = first + 64 * k;
            const std::uint64_t blockCommas = batch.commas[k];
            // The brackets: levels, spans, and where the enclosing kind changes (after each bracket).
            std::uint64_t openObjects = 0;
            std::uint64_t openArrays = 0;
            std::uint64_t closes = 0;
            std::uint64_t objectChanges = objectChange;
            std::uint64_t rootChanges = rootChange;
            objectChange = 0;
            rootChange = 0;
            for (std::uint64_t walk = batch.brackets[k]; walk != 0; walk &= walk - 1) {
                const unsigned bit = static_cast<unsigned>(__builtin_ctzll(walk));
                const std::uint32_t at = base + bit;
                const std::uint64_t one = std::uint64_t{1} << bit;
                const std::uint32_t commasBefore =
                    commas + static_cast<std::uint32_t>(__builtin_popcountll(blockCommas & (one - 1)));
                const char c = text[at];
                bool object = false;
                if (c == '{' || c == '[') {
                    if (depth == MaxDepth) {
                        return false;
                    }
                    object = c == '{';
                    (object ? openObjects : openArrays) |= one;
                    if (depth == 0) {
                        rootChanges |= one << 1;
                        rootChange |= bit == 63 ? 1 : 0;
                    }
                    levels[depth++] =
                        Level{at, static_cast<std::uint32_t>(spans.size()), commasBefore, 0, object};
                    spans.push_back(TextSpan{at, 0, 0, 0});
                } else {
                    if (depth == 0) {
                        return false;
                    }
                    const Level level = levels[--depth];
                    if (level.isObject != (c == '}')) {
                        return false;
                    }
                    closes |= one;
                    const std::uint32_t inside = commasBefore - level.commas;
                    std::uint32_t count = inside - level.nested;
                    // Items are one more than their commas, unless there are none.
                    if (count != 0 || TokenCursor(tokens, level.start + 1).Next() != at) {
                        ++count;
                    }
                    if (depth == 0) {
                        rootChanges |= one << 1;
                        rootChange |= bit == 63 ? 1 : 0;
                    } else {
                        levels[depth - 1].nested += inside;
                        object = levels[depth - 1].isObject;
                    }
                    Close(spans, Frame{level.start, level.slot, count, false}, at + 1);
                }
                if (object != objectNow) {
                    objectChanges |= one << 1;
                    objectChange |= bit == 63 ? 1 : 0;
                    objectNow = object;
                }
            }
            commas += static_cast<std::uint32_t>(__builtin_popcountll(blockCommas));
            const std::uint64_t objects = PrefixXor(objectChanges) ^ inObject;
            inObject = static_cast<std::uint64_t>(static_cast<std::int64_t>(objects) >> 63);
            // Inside the root, as most blocks are, the bytes outside it need no count.
            const std::uint64_t outside =
                (rootChanges | outsideRoot) == 0 ? 0 : PrefixXor(rootChanges) ^ outsideRoot;
            outsideRoot = static_cast<std::uint64_t>(static_cast<std::int64_t>(outside) >> 63);

            rules.Apply(BlockItems{batch.blanks[k], batch.strings[k], batch.quotes[k], openObjects,
                                   openArrays, closes, blockCommas, batch.colons[k], batch.scalarStarts[k],
                                   batch.scalarEnds[k], objects});
            if (outside != 0) {
                const std::uint64_t items = (batch.quotes[k] & batch.strings[k]) | batch.scalarStarts[k] |
                                            openObjects | openArrays | closes | blockCommas | batch.colons[k];
                rootItems += static_cast<std::uint32_t>(__builtin_popcountll(items & outside));
            }
        }
        if (rules.Refused() != 0) {
            return false;
        }
    }
    tokens[size >> 6] |= std::uint64_t{1} << (size & 63); // stops every walk
    // Only a value's end may be followed by the text's end.
    if (depth != 0 || rootItems != 1 || carries.string != 0 || rules.EndsEarly()) {
        return false;
    }
    // The root value's first byte is the first token.
    std::uint32_t word = 0;
    while (tokens[word] == 0) {
        ++word;
    }
    root = (word << 6) + static_cast<std::uint32_t>(__builtin_ctzll(tokens[word]));
    ascii = carries.high == 0;
    return true;
}

#endif

} // namespace

#if defined(MIRELON_JSON_BLOCKS)
namespace {

// The sort of that width (0: the widest), or null when the CPU cannot run it.
SortBlocks SortOfWidth(unsigned width) {
    if (width == 0 || Sorter == nullptr) {
        return Sorter;
    }
    if (width == 256) {
        return SortBlocksAvx2;
    }
    return width == 512 && Sorter == SortBlocksAvx512 ? Sorter : nullptr;
}

} // namespace
#endif

bool BlockCheckSupported(unsigned width) {
#if defined(MIRELON_JSON_BLOCKS)
    return SortOfWidth(width) != nullptr;
#else
    (void)width;
    return false;
#endif
}

namespace {

bool CheckTextByBlocks(std::string_view text, std::vector<TextSpan>& spans,
                       std::vector<std::uint64_t>& tokens, std::vector<std::uint64_t>& escapes,
                       std::uint32_t& root, unsigned width, bool& ascii) {
#if defined(MIRELON_JSON_BLOCKS)
    if (const SortBlocks sort = SortOfWidth(width)) {
        return CheckBlocks(sort, text.data(), static_cast<std::uint32_t>(text.size()), spans, tokens, escapes,
                           root, ascii);
    }
#endif
    (void)text;
    (void)spans;
    (void)tokens;
    (void)escapes;
    (void)root;
    (void)width;
    (void)ascii;
    return false;
}

void CheckUtf8(std::string_view text) {
    if (!simdjson::validate_utf8(text.data(), text.size())) {
        throw JsonError("not JSON: the text is not valid UTF-8");
    }
}

} // namespace

bool CheckTextByBlocks(std::string_view text, std::vector<TextSpan>& spans,
                       std::vector<std::uint64_t>& tokens, std::vector<std::uint64_t>& escapes,
                       std::uint32_t& root, unsigned width) {
    bool ascii = false;
    return CheckTextByBlocks(text, spans, tokens, escapes, root, width, ascii);
}

std::uint32_t CheckText(std::string_view text, std::vector<TextSpan>& spans,
                        std::vector<std::uint64_t>& tokens, std::vector<std::uint64_t>& escapes,
                        TextCheckPath path) {
    if (path == TextCheckPath::Fastest && BlockCheckSupported()) {
        std::uint32_t root = 0;
        bool ascii = false;
        if (CheckTextByBlocks(text, spans, tokens, escapes, root, 0, ascii)) {
            // A text of ASCII bytes only is valid UTF-8.
            if (!ascii) {
                CheckUtf8(text);
            }
            return root;
        }
        // Not JSON: the byte-wise check finds the first fault and names it, once the UTF-8 is
        // checked as on every path.
        spans.clear();
        escapes.clear();
    }
    CheckUtf8(text);
    return Checker(text, spans, tokens, escapes).Run();
}

} // namespace mirelon::platform::json::detail
