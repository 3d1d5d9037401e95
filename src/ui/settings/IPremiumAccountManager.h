#pragma once

#include "kernel/messages/MessageBase.h"
#include "kernel/values/EpochTime.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace mirelon::park {
class IPremiumAccountBonusManager;
}

namespace mirelon::ui {

// The premium account's tiers by value; each tier id form ("pma_tier_silver",
// "premium_account_tier_silver") reads as the same value.
enum class PremiumAccountTiers : std::int32_t { none = 0, bronze = 1, silver = 2, gold = 3 };

// The player's premium-account record.
class IPremiumAccount {
public:
    virtual ~IPremiumAccount() = default;
    virtual const std::optional<kernel::EpochTime>& NextQuestTime() const = 0;
    virtual void NextQuestTime(std::optional<kernel::EpochTime>) {}
    virtual const std::optional<kernel::EpochTime>& ExpireTime() const = 0;
    virtual std::uint32_t CurrentLevel() const = 0;
    virtual bool DailyBonusCollectable() const = 0;
    virtual std::int64_t CurrentXp() const { return 0; }
    // The id of the bought tier; empty while none is active.
    virtual const std::string& CurrentTier() const {
        static const std::string none;
        return none;
    }
    virtual const std::optional<kernel::EpochTime>& ExtendTimeLimit() const {
        static const std::optional<kernel::EpochTime> none;
        return none;
    }
    // The stamps held.
    virtual std::int32_t ExtendedCount() const { return 0; }
    virtual PremiumAccountTiers Tier() const { return PremiumAccountTiers::none; }
};

// The account's levels: XP granted to it, and the overview of its levels.
class IPremiumAccountLevelManager {
public:
    virtual ~IPremiumAccountLevelManager() = default;
    // Adds to the account's XP and checks for a level-up.
    virtual void GrantXp(std::int32_t xp) = 0;
    virtual void ShowOverviewWindow() = 0;
};

// The premium account (store area), as the guidance and task areas use it.
class IPremiumAccountManager {
public:
    virtual ~IPremiumAccountManager() = default;
    // Null while the player has no account record.
    virtual const IPremiumAccount* GetPremiumAccount() const = 0;
    // A record exists and the feature is unlocked.
    virtual bool IsFeatureUnlocked() const = 0;
    // The feature is unlocked and the account has a current tier.
    virtual bool IsAccountEnabled() const = 0;
    // The next quest time: now plus the game constant "premium_account_task_cooldown" seconds.
    virtual void SetQuestTimeStamp() = 0;
    virtual IPremiumAccountLevelManager& GetLevelManager() = 0;
    // Null before the manager has started.
    virtual park::IPremiumAccountBonusManager* GetBonusManager() { return nullptr; }
    // The stamps held.
    virtual std::int32_t GetExtensionCount() const { return 0; }
    // Whole days left of the paid period.
    virtual std::int32_t GetRemainingDays() const { return 0; }
    virtual void ShowMainWindow() {}
};

// The premium account reached a new level.
class PremiumAccountLevelUpMessage : public kernel::MessageBase {
public:
    PremiumAccountLevelUpMessage(kernel::SenderRef sender, std::int32_t newLevel)
        : MessageBase(std::move(sender)), NewLevel(newLevel) {}
    std::int32_t NewLevel;
};

} // namespace mirelon::ui
