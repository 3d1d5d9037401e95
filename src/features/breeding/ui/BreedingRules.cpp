/*
 * Works out slot states, chances, baby levels and list pages for the breeding UI from plain
 * arguments, with no scene access and no stored state. Results depend on integer division and on
 * whether a cap is applied before or after the bonuses are added.
 */
#include "features/breeding/ui/BreedingRules.h"

#include <algorithm>
#include <cmath>

namespace mirelon::features {

std::optional<BreedingSlotState> DecideBreedingSlotState(const park::VOBreedingSlotTemplate& slotTemplate,
                                                         const park::VOBreedingSlot* slot, bool eventInfo,
                                                         std::int32_t playerLevel,
                                                         std::optional<std::int64_t> cleaningRemaining) {
    if (eventInfo) {
        return BreedingSlotState::EventInfo;
    }
    // Without a record the level is tested before the price: a priced slot above the player's
    // level is Locked, unless InitiallyUnlocked waives the level.
    if (slot == nullptr) {
        if (playerLevel < slotTemplate.MinLevel && !slotTemplate.InitiallyUnlocked) {
            return BreedingSlotState::Locked;
        }
        if (slotTemplate.UnlockPrice) {
            return BreedingSlotState::Buyable;
        }
        return std::nullopt;
    }
    if (slot->CurrentBreeding) {
        return BreedingSlotState::Breeding;
    }
    // A missing cleaning time counts as finished, and so does exactly 0 seconds left.
    if (!cleaningRemaining || *cleaningRemaining <= 0) {
        return BreedingSlotState::BreedingReady;
    }
    return BreedingSlotState::Cooldown;
}

std::int32_t ShownSliderChance(std::int32_t chance, std::int32_t eventBonus, std::int32_t parkBonus,
                               std::int32_t premiumBonus, std::int32_t totalChance) {
    // A chance of 90 with bonuses 10, 5 and 5 totals 110, so 80 is shown and 80 + 20 makes 100.
    return totalChance > 100 ? 100 - eventBonus - parkBonus - premiumBonus : chance;
}

bool LevelGapAllowsPurchase(std::int32_t minLevel, std::int32_t playerLevel, std::int32_t unlockRange) {
    const std::int32_t gap = minLevel - playerLevel;
    // With minLevel 12 and a range of 2, level 10 may buy and level 9 may not; at level 12 no
    // level is missing, so the answer is false.
    return gap > 0 && gap <= unlockRange;
}

std::int32_t FodderChanceGain(std::int32_t baseChance, float factor) {
    return baseChance * static_cast<std::int32_t>(factor) - baseChance;
}

std::int32_t BreedingBabyLevel(std::int32_t maleLevel, std::int32_t femaleLevel, std::int32_t maxLevel) {
    if (maleLevel == 0) {
        return 1;
    }
    // Levels 5 and 8: 13 / 2 gives 6, plus 1 makes 7, or maxLevel if that is lower.
    return std::min((maleLevel + femaleLevel) / 2 + 1, maxLevel);
}

std::int32_t PreviewBreedingChance(std::int32_t baseChance, std::int32_t pityBonus, std::int32_t eventBonus,
                                   std::int32_t parkBonus, std::int32_t premiumBonus) {
    // Base 95 with pity 10 is capped at 100; an event bonus of 5 then makes 105.
    return std::min(100, baseChance + pityBonus) + eventBonus + parkBonus + premiumBonus;
}

std::int32_t VariantCellChance(bool maleCarries, bool femaleCarries, std::int32_t randomChance,
                               std::int32_t eventBreedingChance, std::int32_t eventRandomChance) {
    if (maleCarries && femaleCarries) {
        return 1000;
    }
    if (maleCarries || femaleCarries) {
        // One carrier uses the event's breeding chance, no carrier its random chance; the maximum
        // means an event can raise the normal chance but not lower it.
        return std::max(randomChance, eventBreedingChance);
    }
    return std::max(randomChance, eventRandomChance);
}

std::int32_t PageOfItem(std::int32_t index, std::int32_t itemsPerPage) {
    return itemsPerPage > 0 ? index / itemsPerPage : 0;
}

} // namespace mirelon::features
