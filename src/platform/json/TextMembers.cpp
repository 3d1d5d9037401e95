#include "platform/json/TextMembers.h"

#include "platform/json/DocumentWalk.h"

namespace mirelon::platform::json::detail {

void TextMembers::Index() {
    for (std::size_t i = _begin; i < _end; ++i) {
        const TextMember& m = _all[i];
        const unsigned slot = SignatureSlot(m.signature);
        const std::uint64_t bit = std::uint64_t{1} << slot;
        if ((_signatures & bit) != 0) {
            _slots[slot] = SharedSlot;
            if (!_duplicates) {
                for (std::size_t k = _begin; k < i; ++k) {
                    if (_all[k].signature == m.signature && TextMembers::SameKey(_all[k], m.Key())) {
                        _duplicates = true;
                        break;
                    }
                }
            }
        } else {
            _slots[slot] = i - _begin < SharedSlot ? static_cast<std::uint8_t>(i - _begin) : SharedSlot;
        }
        _signatures |= bit;
    }
}

std::optional<TextNode> TextMembers::FindAnywhere(std::string_view key, std::uint32_t signature) {
    if (!_duplicates) {
        const std::uint8_t at = _slots[SignatureSlot(signature)];
        if (at != SharedSlot) {
            // The one member whose signature falls on this slot, so the only one that can match,
            // exactly or in another letter case.
            const std::size_t i = _begin + at;
            const TextMember& m = _all[i];
            if (m.signature != signature) {
                return std::nullopt;
            }
            if (TextMembers::SameKey(m, key)) {
                _next = i + 1;
                return TextNode(_tape, m.at, m.span);
            }
            return FindIgnoringCase(key, signature);
        }
        // Each key is there once: search on from the last find.
        for (std::size_t pass = 0; pass < 2; ++pass) {
            const std::size_t from = pass == 0 ? _next : _begin;
            const std::size_t to = pass == 0 ? _end : _next;
            for (std::size_t i = from; i < to; ++i) {
                if (_all[i].signature == signature && TextMembers::SameKey(_all[i], key)) {
                    _next = i + 1;
                    return TextNode(_tape, _all[i].at, _all[i].span);
                }
            }
        }
    } else {
        for (std::size_t i = _end; i > _begin; --i) { // the last of a repeated key
            const TextMember& m = _all[i - 1];
            if (m.signature == signature && TextMembers::SameKey(m, key)) {
                return TextNode(_tape, m.at, m.span);
            }
        }
    }
    return FindIgnoringCase(key, signature);
}

std::optional<TextNode> FindTypeMember(const TextNode& object) {
    return FindTypeMemberOf(object);
}

std::optional<TextNode> TextMembers::FindIgnoringCase(std::string_view key, std::uint32_t signature) const {
    for (std::size_t i = _begin; i < _end; ++i) {
        const TextMember& m = _all[i];
        if (m.signature == signature && EqualsIgnoreCase(m.Key(), key)) {
            return TextNode(_tape, m.at, m.span);
        }
    }
    return std::nullopt;
}

} // namespace mirelon::platform::json::detail
