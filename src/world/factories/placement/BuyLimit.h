#pragma once

#include <cstdint>

namespace mirelon::world {

// A shop product's buy limit: how many of it the player may have bought at a level.
struct BuyLimits {
    std::int32_t MinLevel = 0;
    std::int32_t BuyLimitStart = 0;
    std::int32_t BuyLimitIncrease = 0;
    std::int32_t BuyLimitIncreaseAmount = 0;
    std::int32_t BuyLimitMax = 0;
};

// The one rule of the limit, shared by every display, placement, purchase and extension: start +
// amount × whole steps of `BuyLimitIncrease` levels above the product's level (truncated towards
// zero, also below the level); an increase below 1 means the limit does not grow; a limit below 1
// is 1, any other is held to the max.
std::int32_t BuyLimit(const BuyLimits& limits, std::int32_t playerLevel);
// The limit plus the purchases extensions added, less those made; none is left below 1.
std::int64_t PurchasesLeft(const BuyLimits& limits, std::int32_t playerLevel, std::int32_t buyCount,
                           std::int32_t extendedBuyCount);

} // namespace mirelon::world
