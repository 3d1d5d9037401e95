/*
 * Gathers an object's members in one walk and files each under a signature slot, so that a key can
 * be found without comparing it with each member. A short object is kept in the instance's own
 * array, a longer one at the end of a list shared with other objects. Both paths leave the same
 * state for the look-ups: a bit per occupied slot, the slot's sole member or SharedSlot, and
 * whether an exact key repeats.
 */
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
                // Compares only with earlier members, as out[n] already holds this key and would
                // match itself.
                for (std::size_t k = 0; k < n && !duplicates; ++k) {
                    duplicates = out[k].signature == signature && SameKey(out[k], key);
                }
            } else {
                slots[slot] = static_cast<std::uint8_t>(n);
            }
            signatures |= bit;
        }
        // Counts on past the array's end, since the walk cannot be stopped: 17 members give n =
        // 17, of which 16 were stored, and the result is false.
        ++n;
    });
    if (n > ShortObject) {
        return false;
    }
    // Stored only on success, so a refused object leaves _duplicates false, which GatherLong
    // relies on because it never clears it.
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
            // Slots hold indexes relative to _begin: with _begin 20, the member at _all[23] is
            // noted as 3. An index that does not fit below SharedSlot is marked as shared, which
            // sends its look-up to the full search.
            _slots[slot] = n < SharedSlot ? static_cast<std::uint8_t>(n) : SharedSlot;
        }
        _signatures |= bit;
    }
}

std::optional<TextNode> TextMembers::FindAnywhere(std::string_view key, std::uint32_t signature) {
    // Fetched on each call, because growth of the shared list can move its storage.
    const TextMember* const members = Members();
    const std::size_t i = FindMemberIndex(
        members, _count, _slots, _duplicates, _next, signature,
        [&](std::size_t m) { return SameKey(members[m], key); },
        [&](std::size_t m) { return EqualsIgnoreCase(members[m].Key(), key); });
    if (i == NoMember) {
        return std::nullopt;
    }
    return TextNode(_tape, members[i].at, members[i].span);
}

std::optional<TextNode> FindTypeMember(const TextNode& object) {
    return FindTypeMemberOf(object);
}

} // namespace mirelon::platform::json::detail
