#pragma once

#include "platform/json/Reader.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <type_traits>

namespace mirelon::platform::json {

namespace detail {
// ReadEnumValue's rules for a text, without throwing: none where they would refuse it.
std::optional<std::int64_t> TryEnumValue(std::string_view text, const EnumText& table, std::int64_t min,
                                         std::uint64_t max);
} // namespace detail

// An enumeration from a member name in any letter case, a comma list of them (flags only) or a
// number text, by the reading rules; none where those refuse the text, and nothing is thrown. For
// callers that try a text against several enumerations, where a refusal is the common answer.
template <NamedEnum E> std::optional<E> TryParseEnum(std::string_view text) {
    using U = std::underlying_type_t<E>;
    constexpr const detail::EnumTable<E>& table = detail::EnumTableOf<E>;
    const detail::EnumText names{table.names, table.values, table.Count, IsFlagsEnum<E>()};
    const std::int64_t min =
        std::is_signed_v<U> ? static_cast<std::int64_t>(std::numeric_limits<U>::min()) : 0;
    const auto value =
        detail::TryEnumValue(text, names, min, static_cast<std::uint64_t>(std::numeric_limits<U>::max()));
    if (!value) {
        return std::nullopt;
    }
    return static_cast<E>(static_cast<U>(*value));
}

} // namespace mirelon::platform::json
