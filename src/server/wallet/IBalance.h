#pragma once

#include "server/wallet/Currency.h"

#include <cstdint>

namespace mirelon::server {

class VOPrice;

// The player's amounts of the six currencies.
class IBalance {
public:
    virtual ~IBalance() = default;

    virtual std::int64_t GetBalance(Currency currency) const = 0;
    virtual bool IsSufficient(Currency currency, std::int64_t amount) const = 0;
    // Balance of the price's currency >= amount x price, computed in 64 bits; a total that does
    // not fit refuses.
    virtual bool IsSufficient(const VOPrice& price, std::uint32_t amount) const = 0;
    // The same checks for one unit; a failure remembers the price (InsufficientPrice).
    virtual bool IsSufficientCheckWithPopup(Currency currency, std::int64_t amount) = 0;
    virtual bool IsSufficientCheckWithPopup(const VOPrice& price) = 0;
};

} // namespace mirelon::server
