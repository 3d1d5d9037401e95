#pragma once

#include "server/wallet/Currency.h"

#include <cstdint>

namespace mirelon::server {

// A signed delta per currency.
class IBalanceChange {
public:
    virtual ~IBalanceChange() = default;
    virtual std::int64_t GetBalanceChange(Currency currency) const = 0;
    virtual void UpdateBalanceChange(Currency currency, std::int64_t newAmount) = 0;
};

} // namespace mirelon::server
