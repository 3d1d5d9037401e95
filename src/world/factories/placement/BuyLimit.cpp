/*
 * Works out how many of a shop product a player may buy at a level and how many purchases remain.
 */
#include "world/factories/placement/BuyLimit.h"

#include <algorithm>

namespace mirelon::world {

std::int32_t BuyLimit(const BuyLimits& limits, std::int32_t playerLevel) {
    std::int64_t raw = limits.BuyLimitStart;
    // Also guards the division. With start 2, amount 1, a step of 5, minimum level 10 and max 4,
    // level 27 gives 2 + 17 / 5 = 5, held to 4.
    if (limits.BuyLimitIncrease >= 1) {
        const std::int64_t levels = static_cast<std::int64_t>(playerLevel) - limits.MinLevel;
        raw += static_cast<std::int64_t>(limits.BuyLimitIncreaseAmount) * (levels / limits.BuyLimitIncrease);
    }
    if (raw < 1) {
        return 1;
    }
    return static_cast<std::int32_t>(std::min<std::int64_t>(raw, limits.BuyLimitMax));
}

std::int64_t PurchasesLeft(const BuyLimits& limits, std::int32_t playerLevel, std::int32_t buyCount,
                           std::int32_t extendedBuyCount) {
    // Widened to 64 bits before adding, so the sum can't overflow; it may be negative.
    return static_cast<std::int64_t>(BuyLimit(limits, playerLevel)) + extendedBuyCount - buyCount;
}

} // namespace mirelon::world
