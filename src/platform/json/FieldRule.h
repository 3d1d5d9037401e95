#pragma once

// Members of a server record that must not fail the record they are in. A Visit function names
// one as `v("key", member, json::OrDefault)`: a value of the wrong form, or a number below the
// rule's minimum, leaves the member at its default with one warning naming the member's path, and
// the rest of the record is read. A list read with `EachItemOrLeftOut` keeps its good items and
// leaves out each bad one with such a warning; `NotNullOrDefault` also refuses a null, which a
// plain read takes as empty. `NotNegative` only adds the range to a plain read.
// Writing is as for a plain member.

#include <cstdint>
#include <limits>

namespace mirelon::platform::json {

struct FieldRule {
    // Integers below this are refused like a value of the wrong form.
    std::int64_t min = std::numeric_limits<std::int64_t>::min();
    // For lists: each item that fails is left out on its own, instead of the whole list.
    bool eachItem = false;
    // A failure is not defaulted: it fails the record, as a plain member's would (for `min`).
    bool strict = false;
    // A null is refused like a value of the wrong form, where a plain read takes it as empty.
    bool nullRefused = false;
};

inline constexpr FieldRule OrDefault{};
inline constexpr FieldRule NotNegativeOrDefault{.min = 0};
inline constexpr FieldRule EachItemOrLeftOut{.eachItem = true};
// A text or list that must be there: null keeps the default with the warning.
inline constexpr FieldRule NotNullOrDefault{.nullRefused = true};
// A member without which the record means nothing: null refuses the record it is in.
inline constexpr FieldRule NotNull{.strict = true, .nullRefused = true};
// A count or target that has no sound default: below zero refuses the record it is in.
inline constexpr FieldRule NotNegative{.min = 0, .strict = true};

} // namespace mirelon::platform::json
