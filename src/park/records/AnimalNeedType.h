/*
 * Names the kinds of animal need and gives the JSON layer a text for each, so a new kind needs
 * both.
 */
#pragma once

#include "platform/json/EnumNames.h"

#include <cstdint>

namespace mirelon::park {

enum class AnimalNeedType : std::int32_t { Care = 0, Food = 1, Play = 2 };

} // namespace mirelon::park

template <> struct mirelon::platform::json::EnumNames<mirelon::park::AnimalNeedType> {
    using N = mirelon::park::AnimalNeedType;
    static constexpr EnumMember<N> Members[] = {{N::Care, "Care"}, {N::Food, "Food"}, {N::Play, "Play"}};
};
