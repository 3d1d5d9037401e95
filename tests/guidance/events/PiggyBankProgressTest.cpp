/*
 * Checks how a coin count and a list of tiers become a fill ratio, marker positions and permission
 * to buy. The reached tier comes from EventManager over sorted tiers, and its payout is then
 * handed to ComputePiggyBankProgress, which takes the tiers as listed.
 */
#include "guidance/events/PiggyBankProgress.h"

#include "guidance/events/EventManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace mirelon::guidance {
namespace {

VOPiggyBankTier Tier(std::int32_t min, std::int32_t premium) {
    VOPiggyBankTier tier;
    tier.MinValue = min;
    tier.Actions =
        nlohmann::json::array({{{"type", "GrantBalanceAction"}, {"amount", premium}, {"currency", 1}}});
    return tier;
}

TEST(PiggyBankProgressTest, TheBarFillsTowardsTheHighestTierAndTheReachedTierPays) {
    // Listed as 500, 0, 200, so the expectations hold only if order in the list does not matter.
    const std::vector<VOPiggyBankTier> tiers{Tier(500, 30), Tier(0, 0), Tier(200, 10)};
    const auto tier = EventManager::GetCurrentTier(PiggyBankEvent{}.SortedTiers(), 0);
    EXPECT_FALSE(tier.has_value()) << "no tiers, no tier";
    PiggyBankEvent event;
    event.Tiers = tiers;
    const auto reached = EventManager::GetCurrentTier(event.SortedTiers(), 250);
    ASSERT_TRUE(reached.has_value());
    EXPECT_EQ(reached->MinValue, 200);
    EXPECT_EQ(reached->GetPayout(), 10);

    const PiggyBankProgress at250 = ComputePiggyBankProgress(tiers, 250, reached->GetPayout(), false);
    EXPECT_FLOAT_EQ(at250.Ratio, 0.5f) << "250 of 500";
    // Each threshold is divided by the highest, in ascending order: 0/500, 200/500, 500/500.
    EXPECT_EQ(at250.TierRatios, (std::vector<float>{0.0f, 0.4f, 1.0f}));
    EXPECT_TRUE(at250.MayBuy);
    EXPECT_FLOAT_EQ(ComputePiggyBankProgress(tiers, 900, 30, false).Ratio, 1.0f) << "capped at 1";
    EXPECT_FALSE(ComputePiggyBankProgress(tiers, 250, 10, true).MayBuy) << "a purchase waits";
    // 100 coins reach only the tier at 0, whose payout is 0.
    EXPECT_FALSE(ComputePiggyBankProgress(tiers, 100, 0, false).MayBuy) << "below a payout of 1";
}

TEST(PiggyBankProgressTest, ASingleTierAtZeroIsFullInsteadOfDividingByZero) {
    // The highest threshold is the divisor, and here it is 0; an empty list has none, and both
    // count as full.
    const PiggyBankProgress progress = ComputePiggyBankProgress({Tier(0, 5)}, 0, 5, false);
    EXPECT_FLOAT_EQ(progress.Ratio, 1.0f);
    EXPECT_EQ(progress.TierRatios, std::vector<float>{1.0f});
    EXPECT_FLOAT_EQ(ComputePiggyBankProgress({}, 40, 0, false).Ratio, 1.0f);
}

} // namespace
} // namespace mirelon::guidance
