#pragma once

// The two kinds of parsed value the record readers walk: the object model (DomNode) and simdjson's
// document (FastNode, FastDocument.h). Both give the same view: a kind, a scalar, elements and
// members; the object model gives members sorted by key, the fast document in document order.
// This header does not include simdjson.

#include "platform/json/ObjectModel.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <vector>

namespace mirelon::platform::json {

// A scalar as the reading rules see it. An integer is held as unsigned when isUnsigned is set.
struct Scalar {
    JsonKind kind = JsonKind::Null;
    bool boolean = false;
    bool isUnsigned = false;
    std::int64_t integer = 0;
    std::uint64_t unsignedInteger = 0;
    double number = 0;
    std::string_view text;
};

// The object a family's Create is asked about; made into the object model only when asked for.
class ObjectSource {
public:
    virtual const nlohmann::json& Json() const = 0;

protected:
    ~ObjectSource() = default;
};

class DomNode {
public:
    explicit DomNode(const nlohmann::json& j) : _j(&j) {}

    JsonKind Kind() const { return KindOf(*_j); }
    Scalar Load() const {
        Scalar s;
        s.kind = Kind();
        switch (s.kind) {
        case JsonKind::Boolean:
            s.boolean = _j->get<bool>();
            break;
        case JsonKind::Integer:
            s.isUnsigned = _j->is_number_unsigned();
            s.integer = _j->get<std::int64_t>();
            s.unsignedInteger = _j->get<std::uint64_t>();
            break;
        case JsonKind::Float:
            s.number = _j->get<double>();
            break;
        case JsonKind::String:
            s.text = _j->get_ref<const std::string&>();
            break;
        default:
            break;
        }
        return s;
    }

    std::size_t Size() const { return _j->is_array() || _j->is_object() ? _j->size() : 0; }
    template <class F> void ForEachElement(F&& f) const {
        for (const auto& element : *_j) {
            f(DomNode(element));
        }
    }
    // In key order, the object model's own.
    template <class F> void ForEachMember(F&& f) const {
        for (auto it = _j->begin(); it != _j->end(); ++it) {
            f(std::string_view(it.key()), DomNode(*it));
        }
    }

    const nlohmann::json& Json() const { return *_j; }
    const nlohmann::json& ToJson() const { return *_j; }
    nlohmann::ordered_json ToOrderedJson() const { return nlohmann::ordered_json(*_j); }

private:
    const nlohmann::json* _j;
};

// A cheap stand-in for a key or a name: the length and the first and last bytes with bit 5 set, so
// keys that differ only in letter case share it (and a few others, which the comparison tells
// apart). Lookups compare it before the key itself; one OR a byte, as it is worked out for every
// member gathered.
[[gnu::always_inline]] inline constexpr std::uint32_t KeySignature(std::string_view key) {
    if (key.empty()) {
        return 0;
    }
    const auto folded = [](char c) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(c)) | 0x20u;
    };
    return static_cast<std::uint32_t>(key.size() & 0xffff) | folded(key.front()) << 16 |
           folded(key.back()) << 24;
}

namespace detail {
// By type letter: the kind, and how many words a scalar takes (0 for arrays and objects).
struct TapeLetter {
    JsonKind kind = JsonKind::Null;
    std::uint8_t words = 1;
};
inline constexpr std::array<TapeLetter, 128> TapeLetters = [] {
    // Every entry is set here: with the entries value-initialised, GCC 12's optimised builds held
    // 0 words for a null, so the walk after a null member jumped back to the tape's start.
    std::array<TapeLetter, 128> t;
    for (TapeLetter& letter : t) {
        letter = {JsonKind::Null, 1};
    }
    t['n'] = {JsonKind::Null, 1};
    t['{'] = {JsonKind::Object, 0};
    t['['] = {JsonKind::Array, 0};
    t['"'] = {JsonKind::String, 1};
    t['l'] = {JsonKind::Integer, 2};
    t['u'] = {JsonKind::Integer, 2};
    t['d'] = {JsonKind::Float, 2};
    t['t'] = {JsonKind::Boolean, 1};
    t['f'] = {JsonKind::Boolean, 1};
    return t;
}();
} // namespace detail

// simdjson's parsed document as its tape: one 64-bit word per value, the type letter in the top
// byte. Numbers keep their value in the next word; a string's word holds its offset in the string
// buffer, where a 32-bit length precedes the bytes; an array's or object's word holds the index
// after its end. FastDocument.cpp checks these letters against simdjson's own.
struct FastTape {
    const std::uint64_t* words = nullptr;
    const char* strings = nullptr;

    // The text of the string at index i.
    std::string_view TextAt(std::size_t i) const {
        const char* at = strings + (words[i] & 0x00ffffffffffffffULL);
        std::uint32_t length = 0;
        std::memcpy(&length, at, sizeof length);
        return {at + sizeof length, length};
    }
    // The index after the value at i. Worked out from the letter without a table look-up: walks
    // chain one value's word to the next, so every load on that chain counts.
    std::size_t After(std::size_t i) const {
        const std::uint64_t word = words[i];
        const unsigned letter = static_cast<unsigned>(word >> 56);
        if ((letter | 0x20u) == '{') { // '[' or '{': the index after its end
            return static_cast<std::uint32_t>(word);
        }
        // A branch, not arithmetic on the letter: records repeat their layout, so the next index
        // is predicted and the walk's next loads start before this word has arrived. The empty
        // statement keeps GCC from turning the branch back into arithmetic.
        if (((TwoWordLetters >> (letter & 63)) & 1) != 0) {
#if defined(__GNUC__)
            asm volatile("");
#endif
            return i + 2;
        }
        return i + 1;
    }
    // Numbers take two words, their value in the second; every other scalar one.
    static constexpr std::uint64_t TwoWordLetters =
        std::uint64_t{1} << ('l' & 63) | std::uint64_t{1} << ('u' & 63) | std::uint64_t{1} << ('d' & 63);
};

// One of 64 bits for a key signature: an object's members OR theirs together, so that a key the
// object lacks (most of a wide record's keys) is usually refused without a scan. Two members on
// one slot cost a scan and a repeated-key check per object, so the multiplier is the one of a few
// thousand odd ones tried that spread the records' keys and the enumerations' names best (about
// half the shared slots of the golden-ratio one, none within a catalogue product); it changes
// only the cost of a look-up, never its answer.
[[gnu::always_inline]] inline constexpr unsigned SignatureSlot(std::uint32_t signature) {
    return (signature * 0x820062edu) >> 26;
}
[[gnu::always_inline]] inline std::uint64_t SignatureBit(std::uint32_t signature) {
    return std::uint64_t{1} << SignatureSlot(signature);
}

// A value inside a FastDocument; valid while the document lives. Cheap to copy; the default one is
// null. The walks are inline and touch only the tape, so reading costs no calls per value.
class FastNode {
public:
    FastNode() : _tape(&NullTape), _index(0) {}
    FastNode(const FastTape* tape, std::size_t index) : _tape(tape), _index(index) {}

    JsonKind Kind() const { return KindOfLetter(Letter()); }
    Scalar Load() const {
        Scalar s;
        const char letter = Letter();
        s.kind = KindOfLetter(letter);
        switch (letter) {
        case 't':
            s.boolean = true;
            break;
        case 'l':
            s.integer = static_cast<std::int64_t>(_tape->words[_index + 1]);
            s.unsignedInteger = _tape->words[_index + 1];
            break;
        case 'u':
            s.isUnsigned = true;
            s.unsignedInteger = _tape->words[_index + 1];
            s.integer = static_cast<std::int64_t>(s.unsignedInteger);
            break;
        case 'd':
            std::memcpy(&s.number, &_tape->words[_index + 1], sizeof s.number);
            break;
        case '"':
            s.text = TextAt(_index);
            break;
        default:
            break;
        }
        return s;
    }

    // The number of elements of an array or members of an object (0 for anything else).
    [[gnu::always_inline]] std::size_t Size() const {
        const char letter = Letter();
        if (letter != '[' && letter != '{') {
            return 0;
        }
        const std::size_t count = (_tape->words[_index] >> 32) & 0xffffff;
        return count < 0xffffff ? count : CountItems();
    }

    template <class F> void ForEachElement(F&& f) const {
        if (Letter() != '[') {
            return;
        }
        const std::size_t end = EndOf(_index) - 1;
        for (std::size_t i = _index + 1; i < end; i = After(i)) {
            f(static_cast<const FastNode&>(FastNode(_tape, i)));
        }
    }
    // In document order.
    template <class F> void ForEachMember(F&& f) const {
        EveryMember([&](std::string_view key, const FastNode& value) {
            f(key, value);
            return true;
        });
    }
    // In document order until f answers false: false then, or when this is not an object.
    template <class F> bool EveryMember(F&& f) const {
        if (Letter() != '{') {
            return false;
        }
        const std::size_t end = EndOf(_index) - 1;
        for (std::size_t i = _index + 1; i < end; i = After(i + 1)) {
            if (!f(TextAt(i), static_cast<const FastNode&>(FastNode(_tape, i + 1)))) {
                return false;
            }
        }
        return true;
    }

    nlohmann::json ToJson() const;
    nlohmann::ordered_json ToOrderedJson() const;

    // Direct looks at the common scalars, for the readers' shortest paths.
    bool IsString() const { return Letter() == '"'; }
    std::string_view Text() const { return TextAt(_index); } // of a string
    bool IsSigned() const { return Letter() == 'l'; }
    std::int64_t Signed() const { return static_cast<std::int64_t>(_tape->words[_index + 1]); } // of an 'l'
    bool IsDouble() const { return Letter() == 'd'; }
    double Double() const { // of a 'd'
        double d = 0;
        std::memcpy(&d, &_tape->words[_index + 1], sizeof d);
        return d;
    }
    // 1 for true, 0 for false, -1 for anything else.
    int Boolean() const {
        const char letter = Letter();
        return letter == 't' ? 1 : letter == 'f' ? 0 : -1;
    }

    const FastTape* Tape() const { return _tape; }
    std::size_t Index() const { return _index; }

private:
    static const FastTape NullTape;

    // The items of an array or object whose count the tape saturates, counted one by one.
    [[gnu::noinline]] std::size_t CountItems() const {
        std::size_t n = 0;
        if (Letter() == '[') {
            ForEachElement([&](const FastNode&) { ++n; });
        } else {
            ForEachMember([&](std::string_view, const FastNode&) { ++n; });
        }
        return n;
    }
    char Letter() const { return static_cast<char>(_tape->words[_index] >> 56); }
    static JsonKind KindOfLetter(char letter) {
        return detail::TapeLetters[static_cast<unsigned char>(letter) & 0x7f].kind;
    }
    std::size_t EndOf(std::size_t i) const { return static_cast<std::uint32_t>(_tape->words[i]); }
    std::size_t After(std::size_t i) const { return _tape->After(i); }
    std::string_view TextAt(std::size_t i) const { return _tape->TextAt(i); }

    const FastTape* _tape;
    std::size_t _index;
};

// An object's member while a record is read: where its key and value are on the tape.
struct FastMember {
    std::uint32_t key;       // the key's tape index; the value follows it
    std::uint32_t signature; // the key's signature in the look-up that gathered it
};

} // namespace mirelon::platform::json
