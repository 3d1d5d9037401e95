#pragma once

#include "park/records/BreedingRecords.h"

#include <cstdint>
#include <optional>

namespace mirelon::features {

// The face of one slot card in the breeding window.
enum class BreedingSlotState : std::int32_t {
    BreedingReady = 0,
    Buyable = 1,
    Locked = 2,
    Breeding = 3,
    Cooldown = 4,
    EventInfo = 5
};

// The card's state for its template and slot record; none leaves the card as it was (a template
// with neither an unlock price nor a record). cleaningRemaining is the cleaning's remaining
// seconds (negative once over), none without a cleaning time.
std::optional<BreedingSlotState> DecideBreedingSlotState(const park::VOBreedingSlotTemplate& slotTemplate,
                                                         const park::VOBreedingSlot* slot, bool eventInfo,
                                                         std::int32_t playerLevel,
                                                         std::optional<std::int64_t> cleaningRemaining);

// The chance the detail slider names beside its bonuses: above 100 in total the base part shrinks
// so that the parts add up to 100.
std::int32_t ShownSliderChance(std::int32_t chance, std::int32_t eventBonus, std::int32_t parkBonus,
                               std::int32_t premiumBonus, std::int32_t totalChance);

// Whether the level-too-low popup offers buying the slot anyway: the missing levels are within
// the unlock range.
bool LevelGapAllowsPurchase(std::int32_t minLevel, std::int32_t playerLevel, std::int32_t unlockRange);

// What one fodder adds: base × factor − base, the factor truncated first.
std::int32_t FodderChanceGain(std::int32_t baseChance, float factor);

// The baby's level: 1 for a level-0 father, else the parents' mean (integer division) plus 1,
// at most maxLevel.
std::int32_t BreedingBabyLevel(std::int32_t maleLevel, std::int32_t femaleLevel, std::int32_t maxLevel);

// The preview's chance: the capped base with pity, then every bonus on top, not capped again.
std::int32_t PreviewBreedingChance(std::int32_t baseChance, std::int32_t pityBonus, std::int32_t eventBonus,
                                   std::int32_t parkBonus, std::int32_t premiumBonus);

// The per-mille chance of one variant cell. eventBreedingChance and eventRandomChance are the
// running breeding event's entry for the variant; without an event (or entry) both are 0.
std::int32_t VariantCellChance(bool maleCarries, bool femaleCarries, std::int32_t randomChance,
                               std::int32_t eventBreedingChance, std::int32_t eventRandomChance);

// The page of the list item at index (0 without a page size).
std::int32_t PageOfItem(std::int32_t index, std::int32_t itemsPerPage);

} // namespace mirelon::features
