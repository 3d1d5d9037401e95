/*
 * Works out what the breeding building charges: the premium price to skip a slot's cleaning, and
 * the unlock price of a slot for a player below its level. Nothing here changes a record; the
 * caller passes in the clock, payments and constants.
 */
#include "park/records/BreedingRecords.h"

#include "kernel/services/IGameConstants.h"
#include "kernel/values/DateUtils.h"
#include "server/wallet/IPaymentManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace mirelon::park {

std::uint32_t HourBasedPremiumPrice(std::int64_t base, std::int64_t remainingSeconds) {
    const auto hours = static_cast<std::int64_t>(
        std::ceil(static_cast<double>(std::max<std::int64_t>(remainingSeconds, 0)) / 60.0 / 60.0));
    // A started hour counts in full: 3601 seconds make 2 hours, so base 5 gives 5 × 2 − 1 = 9.
    // With no time left the product is 0, and the lower bound turns −1 into 1.
    const std::int64_t amount = std::max<std::int64_t>(1, base * hours - 1);
    return static_cast<std::uint32_t>(
        std::min<std::int64_t>(amount, std::numeric_limits<std::uint32_t>::max()));
}

bool VOBreedingSlot::IsInCooldown(const kernel::DateUtils& clock) const {
    return CleaningTime.has_value() && CleaningTime->GetRemainingSeconds(clock) > 0;
}

server::VOPrice VOBreedingSlot::GetSkipCooldownPrice(const server::IPaymentManager& payments,
                                                     const kernel::DateUtils& clock) const {
    const std::optional<server::VOPrice> option = payments.GetBuyOption(SlotSkipBuyOption);
    // Without the buy option the base is 0, so the price falls to the minimum of 1.
    const std::int64_t base = option ? option->Price() : 0;
    const std::int64_t remaining = CleaningTime ? CleaningTime->GetRemainingSeconds(clock) : 0;
    return server::VOPrice(HourBasedPremiumPrice(base, remaining), server::Currency::Premium);
}

std::optional<server::VOPrice>
VOBreedingSlotTemplate::GetLevelAdjustetPrice(std::int32_t currentLevel,
                                              const kernel::IGameConstants& constants) const {
    if (!UnlockPrice || currentLevel >= MinLevel) {
        return UnlockPrice;
    }
    const auto factor = static_cast<std::int64_t>(constants.GetNumber(SlotLevelFactorConstant));
    // Summed in 64 bits, then clamped. Price 500, minimum level 5, current level 3 and factor 100
    // give 500 + 2 × 100 = 700.
    const std::int64_t price = static_cast<std::int64_t>(UnlockPrice->Price()) +
                               static_cast<std::int64_t>(MinLevel - currentLevel) * factor;
    server::VOPrice adjusted = *UnlockPrice;
    adjusted.Price(static_cast<std::uint32_t>(
        std::clamp<std::int64_t>(price, 0, std::numeric_limits<std::uint32_t>::max())));
    return adjusted;
}

} // namespace mirelon::park
