#pragma once

#include "server/wallet/VOPrice.h"

#include <cstdint>
#include <optional>

namespace mirelon::park {

// What the upgrade pins ask of the player: the level and the "HideUpgradePin" setting (player
// and settings areas).
class IUpgradePlayer {
public:
    virtual ~IUpgradePlayer() = default;
    virtual std::int32_t PlayerLevel() const = 0;
    virtual bool HideUpgradePin() const = 0;
};

// The first running shop-upgrade discount of the events area applied to a price; none without one.
class IShopUpgradeDiscounts {
public:
    virtual ~IShopUpgradeDiscounts() = default;
    virtual std::optional<server::VOPrice> DiscountedShopUpgradePrice(const server::VOPrice& price) const = 0;
};

} // namespace mirelon::park
