#pragma once

#include <string_view>
#include <type_traits>

namespace mirelon::platform::json {

template <class E> struct EnumMember {
    E value;
    std::string_view name;
};

// The member names of an enumeration, declared once beside it:
//
//   template <> struct EnumNames<Currency> {
//       static constexpr EnumMember<Currency> Members[] = {
//           {Currency::Default, "Default"}, {Currency::Premium, "Premium"}, ...};
//       static constexpr bool Flags = false;   // optional; true lets "a, b" read as a combination
//   };
//
// Written as the lower-case name of the member the value equals, otherwise (no member, or a flag
// combination) as its number; read from a name in any letter case or from a number.
template <class E> struct EnumNames;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
    EnumNames<E>::Members[0].name;
};

template <class E> constexpr bool IsFlagsEnum() {
    if constexpr (requires { EnumNames<E>::Flags; }) {
        return EnumNames<E>::Flags;
    } else {
        return false;
    }
}

} // namespace mirelon::platform::json
