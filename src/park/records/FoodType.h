#pragma once

#include "platform/json/EnumNames.h"

#include <cstdint>

namespace mirelon::park {

// The food bucket a need is met with: free, bought with coins or with the premium currency.
enum class FoodType : std::int32_t { Free = 0, Normal = 1, Premium = 2 };

} // namespace mirelon::park

template <> struct mirelon::platform::json::EnumNames<mirelon::park::FoodType> {
    using F = mirelon::park::FoodType;
    static constexpr EnumMember<F> Members[] = {
        {F::Free, "Free"}, {F::Normal, "Normal"}, {F::Premium, "Premium"}};
};
