#pragma once

#include "guidance/events/EventTemplates.h"

#include <cstdint>
#include <vector>

namespace mirelon::guidance {

// What the piggy-bank window shows of the counted coins.
struct PiggyBankProgress {
    // spent / full, at most 1, where full is the "min_value" of the highest tier; 1 when full is
    // 0 or less (there is nothing left to fill).
    float Ratio = 0.0f;
    // Each tier's marker height, min_value / full in tier order (1 when full is 0 or less).
    std::vector<float> TierRatios;
    // The buy button works only for a payout of at least 1 and while no purchase waits.
    bool MayBuy = false;
};

// tiers in any order; spent the piggy bank's counted coins.
PiggyBankProgress ComputePiggyBankProgress(const std::vector<VOPiggyBankTier>& tiers, std::int32_t spent,
                                           std::int32_t payout, bool purchasePending);

} // namespace mirelon::guidance
