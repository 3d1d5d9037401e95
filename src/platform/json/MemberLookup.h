#pragma once

// What the readers' member look-ups (FastMembers in Reader.h, TextMembers.h) share: the key
// comparison and the search behind Find once a key's signature slot has not answered alone.

#include "platform/json/Node.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace mirelon::platform::json::detail {

// A slot that more than one member's signature falls on.
inline constexpr std::uint8_t SharedSlot = 0xff;
inline constexpr std::size_t NoMember = static_cast<std::size_t>(-1);

// Whether n bytes are equal once each word of them has gone through `fold`: a few word compares,
// with no call and no loop over the bytes of a short text. A word of fewer than 8 bytes has zeros
// above them.
template <class Fold>
[[gnu::always_inline]] inline bool SameWords(const char* a, const char* b, std::size_t n, Fold fold) {
    const auto load8 = [](const char* p) {
        std::uint64_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
    };
    const auto load4 = [](const char* p) {
        std::uint32_t v;
        std::memcpy(&v, p, sizeof v);
        return std::uint64_t{v};
    };
    if (n >= 8) {
        for (std::size_t i = 0; i + 8 < n; i += 8) {
            if (fold(load8(a + i)) != fold(load8(b + i))) {
                return false;
            }
        }
        return fold(load8(a + n - 8)) == fold(load8(b + n - 8));
    }
    if (n >= 4) {
        return fold(load4(a) | load4(a + n - 4) << 32) == fold(load4(b) | load4(b + n - 4) << 32);
    }
    std::uint64_t x = 0;
    std::uint64_t y = 0;
    for (std::size_t i = 0; i < n; ++i) {
        x = x << 8 | static_cast<unsigned char>(a[i]);
        y = y << 8 | static_cast<unsigned char>(b[i]);
    }
    return fold(x) == fold(y);
}

// Keys are short: the words compared as they are.
[[gnu::always_inline]] inline bool SameKeyBytes(const char* a, const char* b, std::size_t n) {
    return SameWords(a, b, n, [](std::uint64_t x) { return x; });
}

// The member a key with this signature names: the exact key first (of a repeated key the last),
// else the first in document order that differs only in letter case; NoMember when neither is
// there. slots[s] holds the one member on signature slot s, or SharedSlot; `next` is where the
// search for a key that is there once starts, as fields tend to be asked for in the order they
// come. exact(i) and ignoringCase(i) compare member i's key, whose signature is the key's.
template <class Member, class Exact, class IgnoringCase>
std::size_t FindMemberIndex(const Member* members, std::size_t count, const std::uint8_t (&slots)[64],
                            bool duplicates, std::size_t& next, std::uint32_t signature, Exact&& exact,
                            IgnoringCase&& ignoringCase) {
    const auto matches = [&](std::size_t i) { return members[i].signature == signature && exact(i); };
    const auto firstIgnoringCase = [&]() {
        for (std::size_t i = 0; i < count; ++i) {
            if (members[i].signature == signature && ignoringCase(i)) {
                return i;
            }
        }
        return NoMember;
    };
    if (!duplicates) {
        const std::uint8_t only = slots[SignatureSlot(signature)];
        if (only != SharedSlot) {
            // The one member whose signature falls on this slot, so the only one that can match,
            // exactly or in another letter case.
            if (members[only].signature != signature) {
                return NoMember;
            }
            if (matches(only)) {
                next = only + 1u;
                return only;
            }
            return firstIgnoringCase();
        }
        for (std::size_t i = next; i < count; ++i) {
            if (matches(i)) {
                next = i + 1;
                return i;
            }
        }
        for (std::size_t i = 0; i < next && i < count; ++i) {
            if (matches(i)) {
                next = i + 1;
                return i;
            }
        }
    } else {
        for (std::size_t i = count; i > 0; --i) { // the last of a repeated key
            if (matches(i - 1)) {
                return i - 1;
            }
        }
    }
    return firstIgnoringCase();
}

} // namespace mirelon::platform::json::detail
