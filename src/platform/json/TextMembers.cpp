#include "platform/json/TextMembers.h"

#include "platform/json/DocumentWalk.h"

namespace mirelon::platform::json::detail {

bool TextMembers::GatherShort(const TextNode& object) {
    // Kept in locals while the walk runs, as the stores to the array may alias anything else.
    TextMember* const out = _short;
    std::uint8_t* const slots = _slots;
    std::uint64_t signatures = 0;
    bool duplicates = false;
    std::size_t n = 0;
    object.ForEachMember([&](std::string_view key, const TextNode& value) {
        if (n < ShortObject) {
            const std::uint32_t signature = KeySignature(key);
            out[n] = TextMember{key.data(), static_cast<std::uint32_t>(key.size()), signature, value.Offset(),
                                value.SpanCursor()};
            const unsigned slot = SignatureSlot(signature);
            const std::uint64_t bit = std::uint64_t{1} << slot;
            if ((signatures & bit) != 0) {
                // Two members on one slot: only then can a key be there twice.
                slots[slot] = SharedSlot;
                for (std::size_t k = 0; k < n && !duplicates; ++k) {
                    duplicates = out[k].signature == signature && SameKey(out[k], key);
                }
            } else {
                slots[slot] = static_cast<std::uint8_t>(n);
            }
            signatures |= bit;
        }
        ++n;
    });
    if (n > ShortObject) {
        return false;
    }
    _signatures = signatures;
    _count = n;
    _duplicates = duplicates;
    return true;
}

void TextMembers::GatherLong(const TextNode& object) {
    _long = true;
    object.AppendMembers(_all);
    _count = _all.size() - _begin;
    _signatures = 0;
    for (std::size_t n = 0; n < _count; ++n) {
        const TextMember& m = _all[_begin + n];
        const unsigned slot = SignatureSlot(m.signature);
        const std::uint64_t bit = std::uint64_t{1} << slot;
        if ((_signatures & bit) != 0) {
            _slots[slot] = SharedSlot;
            if (!_duplicates) {
                for (std::size_t k = _begin; k < _begin + n; ++k) {
                    if (_all[k].signature == m.signature && SameKey(_all[k], m.Key())) {
                        _duplicates = true;
                        break;
                    }
                }
            }
        } else {
            _slots[slot] = n < SharedSlot ? static_cast<std::uint8_t>(n) : SharedSlot;
        }
        _signatures |= bit;
    }
}

std::optional<TextNode> TextMembers::FindAnywhere(std::string_view key, std::uint32_t signature) {
    const TextMember* const members = Members();
    const auto at = [&](std::size_t i) { return TextNode(_tape, members[i].at, members[i].span); };
    const auto matches = [&](std::size_t i) {
        return members[i].signature == signature && SameKey(members[i], key);
    };
    if (!_duplicates) {
        const std::uint8_t only = _slots[SignatureSlot(signature)];
        if (only != SharedSlot) {
            // The one member whose signature falls on this slot, so the only one that can match,
            // exactly or in another letter case.
            if (members[only].signature != signature) {
                return std::nullopt;
            }
            if (matches(only)) {
                _next = only + 1u;
                return at(only);
            }
            return FindIgnoringCase(key, signature);
        }
        // Each key is there once: search on from the last find.
        for (std::size_t i = _next; i < _count; ++i) {
            if (matches(i)) {
                _next = i + 1;
                return at(i);
            }
        }
        for (std::size_t i = 0; i < _next && i < _count; ++i) {
            if (matches(i)) {
                _next = i + 1;
                return at(i);
            }
        }
    } else {
        for (std::size_t i = _count; i > 0; --i) { // the last of a repeated key
            if (matches(i - 1)) {
                return at(i - 1);
            }
        }
    }
    return FindIgnoringCase(key, signature);
}

std::optional<TextNode> FindTypeMember(const TextNode& object) {
    return FindTypeMemberOf(object);
}

std::optional<TextNode> TextMembers::FindIgnoringCase(std::string_view key, std::uint32_t signature) const {
    const TextMember* const members = Members();
    for (std::size_t i = 0; i < _count; ++i) {
        if (members[i].signature == signature && EqualsIgnoreCase(members[i].Key(), key)) {
            return TextNode(_tape, members[i].at, members[i].span);
        }
    }
    return std::nullopt;
}

} // namespace mirelon::platform::json::detail
