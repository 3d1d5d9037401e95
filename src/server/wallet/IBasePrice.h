#pragma once

#include "server/wallet/PriceType.h"

#include <cstdint>
#include <memory>
#include <string>

namespace mirelon::server {

// Anything the player can pay: an amount of a currency or a number of warehouse products.
class IBasePrice {
public:
    virtual ~IBasePrice() = default;

    virtual PriceType Type() const = 0;
    // Amount per unit.
    virtual std::uint32_t Price() const = 0;
    virtual void Price(std::uint32_t value) = 0;
    // The sprite name shown beside the price.
    virtual std::string GetIcon() const = 0;
    // A copy changed by `factor` percent: a bonus rounds up, a discount cuts off; never below 1.
    virtual std::unique_ptr<IBasePrice> Clone(float factor, bool bonus) const = 0;
    virtual std::unique_ptr<IBasePrice> Copy() const = 0;
    virtual bool Discounted() const = 0;
};

} // namespace mirelon::server
