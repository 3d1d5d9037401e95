#pragma once

#include "platform/json/EnumNames.h"

#include <cstdint>

namespace mirelon::server {

enum class PriceType : std::int32_t {
    Composite = 0, // no validator; no price has this type
    Balance = 1,   // a currency price, checked by the wallet
    Product = 2,   // warehouse products, checked by ProductPaymentValidator
};

} // namespace mirelon::server

template <> struct mirelon::platform::json::EnumNames<mirelon::server::PriceType> {
    using P = mirelon::server::PriceType;
    static constexpr EnumMember<P> Members[] = {
        {P::Composite, "Composite"}, {P::Balance, "Balance"}, {P::Product, "Product"}};
};
