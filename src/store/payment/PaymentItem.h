#pragma once

#include "platform/device/InAppStore.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::payment {

using ProductType = mirelon::platform::StoreProductType;

// A price as the store states it: digits and a decimal scale, so that no binary rounding creeps
// into the amounts sent to the payment server.
struct PaymentDecimal {
    std::int64_t mantissa = 0;
    int scale = 0; // digits after the decimal point

    // "4.99", "-0.5", "12"; none for anything else.
    static std::optional<PaymentDecimal> Parse(std::string_view text);
    std::string ToString() const;
    // This value divided by the whole number, rounded to `digits` decimals with halves to the even
    // neighbour; 0 for a zero divisor.
    double DividedRounded(std::int64_t divisor, int digits) const;
};

// One real-money package the store sells.
struct PaymentItem {
    std::int32_t Value = 0;      // premium currency without bonus
    std::int32_t BonusValue = 0; // premium currency with bonus
    std::string Tier;
    bool IsBonusOffer = false;
    bool IsBestPrice = false;
    std::string PackageId;
    ProductType Type = ProductType::Consumable;
    std::vector<std::int32_t> BonusItems;
    std::int32_t IngameCurrency = 0;

    std::int32_t DiscountValue() const { return BonusValue - Value; }
    // The percentage of extra currency, in single precision with halves to even; 0 when Value is 0.
    std::int32_t Discount() const;
};

// The store's description of a product, or the identity of one transaction.
struct PaymentStorePackageDefinition {
    std::string Identifier;
    std::string LocalizedPriceString;
    std::string LocalizedPrice; // decimal text
    std::string LocalizedName;
    std::string LocalizedDescription;
    std::string TransactionID;
    std::string IsoCurrencyCode;

    PaymentStorePackageDefinition() = default;
    PaymentStorePackageDefinition(std::string identifier, std::string transactionId)
        : Identifier(std::move(identifier)), TransactionID(std::move(transactionId)) {}
};

} // namespace corvane::payment
