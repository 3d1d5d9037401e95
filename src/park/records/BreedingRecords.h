#pragma once

// The breeding building's slots as its record carries them. They sit with the park records
// because the building's record owns the list; the breeding area reads and changes them.

#include "kernel/services/GameConstantKeys.h"
#include "kernel/values/EpochTime.h"
#include "kernel/values/MongoId.h"
#include "server/wallet/BuyOptionIds.h"
#include "server/wallet/VOPrice.h"

#include <cstdint>
#include <optional>
#include <string>

namespace mirelon::kernel {
class DateUtils;
class IGameConstants;
} // namespace mirelon::kernel
namespace mirelon::server {
class IPaymentManager;
}

namespace mirelon::park {

// One running breeding of a slot. The father's species decides chance, price, cooldown and growth.
struct VOBreedingProcess {
    kernel::EpochTime BreedingTime{0};
    kernel::MongoId EnclosureID;
    kernel::MongoId FemaleID;
    kernel::MongoId MaleID;
    // The scrambled breeding roll, carried as drawn: the outcome is the server's to decide.
    std::int32_t Random = 0;
    std::int32_t VariantRandom = 0;
    bool DefaultFodderUsed = false;
    std::int32_t UsedPremiumFodderAmount = 0;
    std::int32_t BabyAmount = 0;
    // Percent points fixed at the start (event, native park, premium account).
    std::int32_t BonusChance = 0;

    template <class V> void Visit(V& v) {
        v("breeding_time", BreedingTime);
        v("enclosure_id", EnclosureID);
        v("female_id", FemaleID);
        v("male_id", MaleID);
        v("breeding_info", Random);
        v("variant_random", VariantRandom);
        v("default_fodder_used", DefaultFodderUsed);
        v("used_premium_fodder_amount", UsedPremiumFodderAmount);
        v("baby_amount", BabyAmount);
        v("bonus_chance", BonusChance);
    }
};

struct VOBreedingSlot {
    kernel::MongoId BreedingSlotID;
    // Compared as text with a template's "_id".
    std::string TemplateId;
    std::optional<VOBreedingProcess> CurrentBreeding;
    std::optional<kernel::EpochTime> CleaningTime;
    // Client only: a "breedingFinished" for this slot is on its way and its answer not applied yet.
    bool WaitingToFinish = false;

    template <class V> void Visit(V& v) {
        v("_id", BreedingSlotID);
        v("template_id", TemplateId);
        v("current_breeding", CurrentBreeding);
        v("cleaning_time", CleaningTime);
    }

    bool IsInCooldown(const kernel::DateUtils& clock) const;
    // Premium: the buy option "refresh_breeding_slot_base" × the started hours of cleaning left − 1,
    // at least 1 (so a slot that is not cleaning costs 1).
    server::VOPrice GetSkipCooldownPrice(const server::IPaymentManager& payments,
                                         const kernel::DateUtils& clock) const;
};

struct VOBreedingSlotTemplate {
    std::string Id;
    bool InitiallyUnlocked = false;
    std::int32_t MinLevel = 0;
    std::optional<server::VOPrice> UnlockPrice;

    template <class V> void Visit(V& v) {
        v("_id", Id);
        v("min_level", MinLevel);
        v("initially_unlocked", InitiallyUnlocked);
        v("unlock_price", UnlockPrice);
    }

    // The unlock price at the player's level: below "min_level" each missing level adds the constant
    // "breeding_slot_level_difference_factor", truncated. None when the template has no price.
    std::optional<server::VOPrice> GetLevelAdjustetPrice(std::int32_t currentLevel,
                                                         const kernel::IGameConstants& constants) const;
};

inline constexpr const char* SlotSkipBuyOption = server::buyoptions::RefreshBreedingSlotBase;
inline constexpr const char* SlotLevelFactorConstant = kernel::constkeys::BreedingSlotLevelDifferenceFactor;

// max(1, base × ⌈seconds / 3600⌉ − 1), the hours reckoned in floating point; the rule of every
// hour-based premium skip of breeding.
std::uint32_t HourBasedPremiumPrice(std::int64_t base, std::int64_t remainingSeconds);

} // namespace mirelon::park
