#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::park {

// The sources of a premium account's duration bonuses (their numbers are the server's).
enum class PremiumDurationBonusType : std::int32_t {
    Breeding = 0,
    BreedingCooldown = 1,
    ConstructionTime = 2
};

// A premium account's active duration bonus: DurationPercent percent off a duration's base.
struct PremiumAccountDurationBonus {
    std::int32_t DurationPercent = 0;
    // The bonus's sprite and its localised name with the amount; empty when the source gives none.
    std::string Icon{};
    std::string Description{};
    // The bonus part of a base duration: base × (percent + 100) / 100 − base, in 32-bit arithmetic
    // (the product wraps as the server's does; the division truncates toward zero).
    std::int32_t GetBonusDuration(std::int32_t base) const {
        const auto product = static_cast<std::int32_t>(static_cast<std::uint32_t>(base) *
                                                       static_cast<std::uint32_t>(DurationPercent + 100));
        return product / 100 - base;
    }
};

// The sources of a premium account's balance bonuses.
enum class PremiumBalanceBonusType : std::int32_t { Store = 0, TicketOffice = 1, HelpAllFriends = 2 };

// A premium account's active balance bonus: BalancePercent percent more of a collected amount.
struct PremiumAccountBalanceBonus {
    std::int32_t BalancePercent = 0;
    // The bonus part of an amount: amount × (percent + 100) / 100 − amount in whole numbers (the
    // division truncates toward zero).
    std::int64_t GetBonusAmount(std::int64_t amount) const {
        return amount * (static_cast<std::int64_t>(BalancePercent) + 100) / 100 - amount;
    }
};

// The sources of a premium account's experience bonuses.
enum class PremiumXpBonusType : std::int32_t {
    PlayCareFood = 0,
    WaterPlant = 1,
    CollectWaste = 2,
    Zookeeper = 3,
    Gardener = 4,
    Garbageman = 5
};

// A premium account's active experience bonus: XpPercent percent more of a grant.
struct PremiumAccountXpBonus {
    std::int32_t XpPercent = 0;
    // The bonus part of a grant: xp × (percent + 100) / 100 − xp in 32-bit arithmetic (the
    // division truncates toward zero).
    std::int32_t GetBonusXp(std::int32_t xp) const {
        const auto product = static_cast<std::int32_t>(static_cast<std::uint32_t>(xp) *
                                                       static_cast<std::uint32_t>(XpPercent + 100));
        return product / 100 - xp;
    }
};

// The kinds of a premium account's breeding bonuses (their numbers are the server's).
enum class PremiumBreedingBonusType : std::int32_t { Enclosure = 0, Twins = 1, Triplets = 2, Park = 3 };

// A premium account's active breeding bonus: ChancePercent percent more of a base chance, for one
// enclosure type (empty: every type).
struct PremiumAccountBreedingBonus {
    std::int32_t ChancePercent = 0;
    PremiumBreedingBonusType ChanceSource = PremiumBreedingBonusType::Enclosure;
    std::string EnclosureType;
    // The bonus's sprite and its localised name with the amount; empty when the source gives none.
    std::string Icon{};
    std::string Description{};
    // The extra chance in percent points: base × (percent + 100) / 100 − base, truncated.
    std::int32_t GetBonusAmount(std::int32_t baseChance) const {
        return static_cast<std::int32_t>(static_cast<std::int64_t>(baseChance) * (ChancePercent + 100) / 100 -
                                         baseChance);
    }
};

// The premium account's bonuses (store and premium account area).
class IPremiumAccountBonusManager {
public:
    virtual ~IPremiumAccountBonusManager() = default;
    virtual std::optional<PremiumAccountDurationBonus>
    GetActiveDurationBonus(PremiumDurationBonusType type) const = 0;
    // None while the account has no such bonus.
    virtual std::optional<PremiumAccountBalanceBonus> GetActiveBalanceBonus(PremiumBalanceBonusType) const {
        return std::nullopt;
    }
    // The first active experience bonus of that source, whatever its enclosure type; none while
    // the account has no such bonus.
    virtual std::optional<PremiumAccountXpBonus> GetActiveXpBonus(PremiumXpBonusType) const {
        return std::nullopt;
    }
    // The first active experience bonus of that source for the enclosure type (lower case, as the
    // animal templates name it); none while the account has no such bonus.
    virtual std::optional<PremiumAccountXpBonus>
    GetActiveEnclosureXpBonus(PremiumXpBonusType, const std::string& /*enclosureType*/) const {
        return std::nullopt;
    }
    // The first active breeding bonus of that kind for the enclosure type; none while the account
    // has no such bonus.
    virtual std::optional<PremiumAccountBreedingBonus>
    GetActiveBreedingBonus(PremiumBreedingBonusType, const std::string& /*enclosureType*/) const {
        return std::nullopt;
    }
    // An active breeding bonus, or an active duration bonus on breeding or its cooldown.
    virtual bool HasBreedingRelatedBoni() const { return false; }
    // Every active breeding bonus; the best ones a higher premium level would give; and the best
    // duration bonus of a kind above the active level. Empty or none without a premium account.
    virtual std::vector<PremiumAccountBreedingBonus> GetActiveBreedingBonuses() const { return {}; }
    virtual std::vector<PremiumAccountBreedingBonus> GetMaxPossibleBonusesAboveActiveLevelOfType() const {
        return {};
    }
    virtual std::optional<PremiumAccountDurationBonus>
    GetMaxPossibleDurationBonusAboveActiveLevel(PremiumDurationBonusType) const {
        return std::nullopt;
    }
};

} // namespace mirelon::park
