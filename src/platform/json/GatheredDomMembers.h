#pragma once

// Reading many small records from the object model (a player record's list of stacks): each
// object's members are gathered in one pass, and the record's keys are then found by signature
// instead of a map search and, for every key the object lacks, a walk of all its members in any
// letter case, and the plain scalars are read straight. Include it in the .cpp files that read such
// lists; the look-up and the reading rules are DomMembers' and BasicReader's own.

#include "platform/json/MemberLookup.h"
#include "platform/json/Reader.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace mirelon::platform::json {

namespace detail {

// The exact key first (an object model object holds each key once), then the first member in the
// object's order that differs only in letter case; objects longer than the short list are asked
// through FindMember.
class GatheredDomMembers {
public:
    explicit GatheredDomMembers(const nlohmann::json& object) : _object(object) {
        if (object.size() > ShortObject) {
            _long = true;
            return;
        }
        for (auto it = object.begin(); it != object.end(); ++it, ++_count) {
            const std::string& key = it.key();
            Member& m = _members[_count];
            m.key = std::string_view(key);
            m.value = &*it;
            m.signature = KeySignature(m.key);
            const unsigned slot = SignatureSlot(m.signature);
            const std::uint64_t bit = std::uint64_t{1} << slot;
            _slots[slot] = (_signatures & bit) != 0 ? SharedSlot : static_cast<std::uint8_t>(_count);
            _signatures |= bit;
        }
    }
    GatheredDomMembers(const GatheredDomMembers&) = delete;
    GatheredDomMembers& operator=(const GatheredDomMembers&) = delete;

    std::optional<DomNode> Find(std::string_view key) {
        if (_long) {
            const nlohmann::json* j = FindMember(_object, key);
            return j != nullptr ? std::optional<DomNode>(DomNode(*j)) : std::nullopt;
        }
        const std::uint32_t signature = KeySignature(key);
        if ((_signatures & SignatureBit(signature)) == 0) {
            return std::nullopt;
        }
        const std::size_t i = FindMemberIndex(
            _members, _count, _slots, false, _next, signature,
            [&](std::size_t m) { return _members[m].key == key; },
            [&](std::size_t m) { return EqualsIgnoringCase(_members[m].key, key); });
        if (i == NoMember) {
            return std::nullopt;
        }
        return DomNode(*_members[i].value);
    }

private:
    static constexpr std::size_t ShortObject = 16;
    struct Member {
        std::string_view key;
        const nlohmann::json* value;
        std::uint32_t signature;
    };

    static bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
        return a.size() == b.size() && SameBytesIgnoringCase(a.data(), b.data(), a.size());
    }

    const nlohmann::json& _object;
    bool _long = false;
    std::size_t _count = 0;
    std::size_t _next = 0;
    std::uint64_t _signatures = 0;
    // By signature slot, the one member on it or SharedSlot; read only for slots in _signatures.
    std::uint8_t _slots[64];
    Member _members[ShortObject];
};

// The usual forms of the common scalars (a bool, an integer in range, a text) read straight from
// the object model: they cannot fail, so they need no path step and no scalar view. False leaves
// the value to the full rules.
template <class M>
constexpr bool IsPlainDomScalar =
    !HasAdapter<M> && (std::is_same_v<M, bool> || Integer<M> || std::is_same_v<M, std::string>);

template <class M> [[gnu::always_inline]] inline bool ReadPlainDomScalar(const nlohmann::json& j, M& out) {
    if constexpr (std::is_same_v<M, bool>) {
        if (j.is_boolean()) {
            out = j.get<bool>();
            return true;
        }
    } else if constexpr (Integer<M>) {
        if (j.is_number_unsigned()) {
            const auto value = j.get<std::uint64_t>();
            if (value <= static_cast<std::uint64_t>(std::numeric_limits<M>::max())) {
                out = static_cast<M>(value);
                return true;
            }
        } else if (j.is_number_integer()) {
            const auto value = j.get<std::int64_t>();
            if constexpr (std::is_signed_v<M>) {
                if (value >= std::numeric_limits<M>::min() && value <= std::numeric_limits<M>::max()) {
                    out = static_cast<M>(value);
                    return true;
                }
            } else if (value >= 0 && static_cast<std::uint64_t>(value) <= std::numeric_limits<M>::max()) {
                out = static_cast<M>(value);
                return true;
            }
        }
    } else {
        if (j.is_string()) {
            out.assign(j.get_ref<const std::string&>());
            return true;
        }
    }
    return false;
}

// BasicReader's visitor over gathered members, with the plain scalars read straight.
class GatheredDomReader {
public:
    GatheredDomReader(GatheredDomMembers& members, ReadContext& context)
        : _members(members), _context(context) {}

    template <class M> void operator()(std::string_view key, M& member) {
        if (const std::optional<DomNode> j = _members.Find(key)) {
            if constexpr (IsPlainDomScalar<M>) {
                if (ReadPlainDomScalar(j->Json(), member)) {
                    return;
                }
            }
            PathGuard guard(_context, key);
            ReadValue(*j, member, _context);
        }
    }
    template <class M> void operator()(std::string_view key, M& member, const FieldRule& rule) {
        if (const std::optional<DomNode> j = _members.Find(key)) {
            PathGuard guard(_context, key);
            ReadByRule(*j, member, rule, _context);
        }
    }
    template <class M, class C> void operator()(std::string_view key, M& member, const C& converter) {
        if (const std::optional<DomNode> j = _members.Find(key)) {
            PathGuard guard(_context, key);
            CallAdapter(_context, [&] { ReadConverted(converter, *j, member); });
        }
    }

    static constexpr bool Reading = true;

private:
    GatheredDomMembers& _members;
    ReadContext& _context;
};

} // namespace detail

// Read(j, out) for a record read from many small objects, with their members gathered once; the
// same rules, errors and texts.
template <class T> void ReadGathered(const nlohmann::json& j, T& out) {
    static_assert(detail::Record<T> && !HasAdapter<T>, "a record read through its own field list");
    ReadContext context;
    if (j.is_null()) {
        out = T{};
        return;
    }
    if (!j.is_object()) {
        context.FailExpected("object", DomNode(j));
    }
    detail::GatheredDomMembers members(j);
    detail::GatheredDomReader reader(members, context);
    out.Visit(reader);
    if constexpr (requires { out.AfterRead(); }) {
        out.AfterRead();
    }
}

} // namespace mirelon::platform::json
