#pragma once

#include "platform/json/EnumNames.h"

#include <cstdint>

namespace mirelon::server {

// Why a price cannot be paid. The client's own checks give None, Balance, BalancePremium,
// MissingProducts, NoPriceSelected and Invalid; the rest arrive in the server's payment answer.
enum class PaymentFailure : std::int32_t {
    None = 0,
    Level = 1,
    Balance = 2,        // not enough of the default currency
    BalancePremium = 3, // not enough of any other currency
    Invalid = 4,
    NoPriceSelected = 5,
    Connection = 6,
    MissingProducts = 7,
};

} // namespace mirelon::server

template <> struct mirelon::platform::json::EnumNames<mirelon::server::PaymentFailure> {
    using F = mirelon::server::PaymentFailure;
    static constexpr EnumMember<F> Members[] = {{F::None, "None"},
                                                {F::Level, "Level"},
                                                {F::Balance, "Balance"},
                                                {F::BalancePremium, "BalancePremium"},
                                                {F::Invalid, "Invalid"},
                                                {F::NoPriceSelected, "NoPriceSelected"},
                                                {F::Connection, "Connection"},
                                                {F::MissingProducts, "MissingProducts"}};
};
