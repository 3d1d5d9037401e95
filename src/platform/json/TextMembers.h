#pragma once

// An object's members while a record is filled from a text (TextNode.h), with the lookup of the
// other readers: the exact key first (the last one of that name), then the first one in document
// order that differs only in letter case.

#include "platform/json/MemberLookup.h"
#include "platform/json/TextNode.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace mirelon::platform::json::detail {

class TextMembers {
public:
    // An object of up to ShortObject members is gathered into an array inside the look-up, in the
    // one walk that also fills the signature slots; a longer one into the read's shared list
    // (Context::TextMembers()), innermost last.
    template <class Context>
    TextMembers(const TextNode& object, Context& context)
        : _tape(object.Tape()), _all(context.TextMembers()), _begin(_all.size()) {
        if (object.HasSpanOfMoreThan(ShortObject) || !GatherShort(object)) {
            GatherLong(object);
        }
    }
    TextMembers(const TextMembers&) = delete;
    TextMembers& operator=(const TextMembers&) = delete;
    ~TextMembers() {
        if (_long) {
            _all.resize(_begin);
        }
    }

    // Inlined where a record's Visit asks for a key: an absent key and a key whose signature slot
    // holds one member cost no call, in whatever order the fields come.
    [[gnu::always_inline]] std::optional<TextNode> Find(std::string_view key) {
        const std::uint32_t signature = KeySignature(key);
        const unsigned slot = SignatureSlot(signature);
        if ((_signatures & (std::uint64_t{1} << slot)) == 0) {
            return std::nullopt;
        }
        if (!_duplicates) {
            const std::uint8_t at = _slots[slot];
            if (at != SharedSlot) {
                const TextMember& m = Members()[at];
                if (m.signature == signature && SameKey(m, key)) {
                    return TextNode(_tape, m.at, m.span);
                }
            }
        }
        return FindAnywhere(key, signature);
    }

    [[gnu::always_inline]] static bool SameKey(const TextMember& m, std::string_view key) {
        return m.length == key.size() && SameKeyBytes(m.key, key.data(), key.size());
    }

private:
    // Objects of up to this many members keep them here; longer ones in the read's shared list.
    static constexpr std::size_t ShortObject = 16;

    const TextMember* Members() const { return _long ? _all.data() + _begin : _short; }
    // False, with nothing kept, for an object of more than ShortObject members.
    bool GatherShort(const TextNode& object);
    void GatherLong(const TextNode& object);
    [[gnu::noinline]] std::optional<TextNode> FindAnywhere(std::string_view key, std::uint32_t signature);

    const TextTape* _tape;
    std::vector<TextMember>& _all;
    std::size_t _begin;            // a long object's first member in _all
    std::size_t _count = 0;        // members
    std::size_t _next = 0;         // where the next search starts
    std::uint64_t _signatures = 0; // SignatureBit of every member
    bool _long = false;            // the members are in _all
    bool _duplicates = false;      // a key appears more than once
    // By signature slot, the member that is the only one on it, or SharedSlot; set only for the
    // slots whose bit is in _signatures.
    std::uint8_t _slots[64];
    TextMember _short[ShortObject];
};

} // namespace mirelon::platform::json::detail
