#include "guidance/events/PiggyBankProgress.h"

#include <algorithm>

namespace mirelon::guidance {

namespace {

// A quotient over a full value of 0 or less would be infinite or negative: the bar is full then.
float Share(std::int32_t value, std::int32_t full) {
    return full > 0 ? std::min(static_cast<float>(value) / static_cast<float>(full), 1.0f) : 1.0f;
}

} // namespace

PiggyBankProgress ComputePiggyBankProgress(const std::vector<VOPiggyBankTier>& tiers, std::int32_t spent,
                                           std::int32_t payout, bool purchasePending) {
    std::vector<VOPiggyBankTier> sorted = tiers;
    std::stable_sort(sorted.begin(), sorted.end(), [](const VOPiggyBankTier& a, const VOPiggyBankTier& b) {
        return a.MinValue < b.MinValue;
    });
    PiggyBankProgress progress;
    const std::int32_t full = sorted.empty() ? 0 : sorted.back().MinValue;
    progress.Ratio = Share(spent, full);
    for (const VOPiggyBankTier& tier : sorted) {
        progress.TierRatios.push_back(Share(tier.MinValue, full));
    }
    progress.MayBuy = payout >= 1 && !purchasePending;
    return progress;
}

} // namespace mirelon::guidance
