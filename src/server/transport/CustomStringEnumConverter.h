#pragma once

// Every enumeration on the wire: written as its lower-case member name, or as its number when the
// value is no single member (a flag combination included); read from a member name in any letter
// case or from a number. Enumerations take part by declaring platform::json::EnumNames<E>.

#include "platform/json/EnumNames.h"
#include "platform/json/Reader.h"
#include "platform/json/Writer.h"

#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>

namespace mirelon::server {

class CustomStringEnumConverter {
public:
    template <class E> static constexpr bool CanConvert() { return std::is_enum_v<E>; }

    template <class E> static void WriteJson(nlohmann::json& j, E value) {
        j = platform::json::ToJson(value);
    }

    template <class E> static E ReadJson(const nlohmann::json& j) { return platform::json::Read<E>(j); }
};

} // namespace mirelon::server
