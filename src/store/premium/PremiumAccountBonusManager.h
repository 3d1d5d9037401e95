#pragma once

#include "kernel/messages/MessageSender.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "kernel/services/ServiceManager.h"
#include "park/objects/IPremiumAccountBonuses.h"
#include "store/premium/PremiumAccountBonuses.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::kernel {
class IMessageBus;
class ILoca;
class ServiceCatalog;
} // namespace mirelon::kernel
namespace mirelon::park {
class TriggerPremiumAccountEffectMessage;
}
namespace mirelon::server {
class IUnlockManager;
class IUserManager;
} // namespace mirelon::server

namespace mirelon::store {

class PremiumAccountManager;
class VOPremiumAccountTierTemplate;

// One step of a bonus line: the bonus from that premium-account level on.
struct PremiumAccountBonusStep {
    std::int32_t Level = 0;
    BonusPtr Bonus;
};

// A bonus line ("bonus_templates"), its steps in the server's order.
struct PremiumAccountBonusLine {
    std::string Id;
    std::vector<PremiumAccountBonusStep> Steps;
};

// A tier's part the levels need: its id and its first level.
struct PremiumAccountTier {
    std::string Id;
    std::uint32_t MinLevel = 0;
};

// The bonus lines of a template answer. A step whose bonus "type" names none of the five bonus
// classes is left out with a warning; a line or step that is not what the server sends throws
// platform::json::JsonError.
std::vector<PremiumAccountBonusLine> ReadBonusLines(const nlohmann::json& lines,
                                                    const DailyActionBonus::CraftingPrice& prices = {});

// The level up to which bonuses count: the record's level, capped at the top level of its tier
// unless the tier is the highest one; 0 without a tier of that id.
std::uint32_t ActiveLevel(const std::string& currentTier, std::uint32_t currentLevel,
                          const std::vector<PremiumAccountTier>& tiers, std::int32_t maxLevel);

// Per kind the strongest step at or below the level: the lines in order, each line's steps by
// level descending, a kind taken once, from the first line that reaches it.
std::vector<BonusPtr> BonusesUpToLevel(const std::vector<PremiumAccountBonusLine>& lines,
                                       std::uint32_t level);
// The same with the steps at or above the level: each kind's highest step, when it lies there.
std::vector<BonusPtr> BonusesFromLevel(const std::vector<PremiumAccountBonusLine>& lines,
                                       std::uint32_t level);

// The premium account's bonuses: which it grants now (the lines' strongest steps up to the active
// level while the account is enabled), which a higher level or another tier would give, and which
// belong to one level. It floats each applied bonus's percentage above its cell.
class PremiumAccountBonusManager : public park::IPremiumAccountBonusManager {
public:
    // Reads the record from the player record itself (no premium-account manager): without a
    // locator entry the record is none; without an unlock manager the feature counts as unlocked;
    // without the bus nothing floats.
    PremiumAccountBonusManager(kernel::IMessageBus* bus, kernel::Later<server::IUserManager> users,
                               kernel::Later<server::IUnlockManager> unlocks,
                               kernel::Later<kernel::ILoca> loca);
    // The premium-account manager's own: the record, whether it is enabled and the active level
    // come from the manager and its level manager.
    PremiumAccountBonusManager(PremiumAccountManager& owner, kernel::IMessageBus* bus,
                               kernel::Later<kernel::ILoca> loca);
    ~PremiumAccountBonusManager() override;

    // The template answer ("bonus_templates", "tier_templates", "level_templates"). An answer
    // that cannot be read leaves the templates as they were (logged).
    void InitializeTemplates(const nlohmann::json& response);
    void Initialize(std::vector<PremiumAccountBonusLine> lines) { _lines = std::move(lines); }
    void InitializeLevels(std::vector<PremiumAccountTier> tiers, std::int32_t maxLevel);

    bool IsAccountEnabled() const;
    std::uint32_t GetActiveLevel() const;

    std::vector<BonusPtr> GetAllBonusesUpToLevel(std::uint32_t level) const;
    // Empty while the account is not enabled.
    std::vector<BonusPtr> GetActiveBonuses() const;
    // The record's level, whether or not a tier is active.
    std::vector<BonusPtr> GetAllBonusesUpToCurrentLevel() const;
    // What the tier gives at its top level; empty without a premium-account manager.
    std::vector<BonusPtr> GetBonusOfTier(const VOPremiumAccountTierTemplate& tier) const;
    // The bonuses of the steps at exactly that level, line by line; kinds are not merged.
    std::vector<BonusPtr> GetBonusesForLevelOnly(std::int32_t level) const;
    // The strongest steps from the active level plus one on.
    std::vector<BonusPtr> GetMaxPossibleBonusesAboveActiveLevel() const;

    template <class T> std::vector<std::shared_ptr<const T>> GetActiveBonusesOfType() const {
        return OfType<T>(GetActiveBonuses());
    }
    template <class T>
    std::vector<std::shared_ptr<const T>> GetMaxPossibleBonusesAboveActiveLevelOfType() const {
        return OfType<T>(GetMaxPossibleBonusesAboveActiveLevel());
    }

    // The first active XP bonus of that source; with an enclosure text the first whose enclosure
    // type, as its lower-case member name (empty without one), equals it.
    std::shared_ptr<const PremiumAccountXpBonus>
    GetActiveXpBonus(PremiumAccountXpBonus::BonusType type,
                     const std::optional<std::string>& enclosureType) const;
    std::shared_ptr<const PremiumAccountBreedingBonus>
    GetActiveBreedingBonus(PremiumAccountBreedingBonus::BonusType type,
                           const std::optional<std::string>& enclosureType) const;
    std::shared_ptr<const PremiumAccountDurationBonus>
    GetActiveDurationBonus(PremiumAccountDurationBonus::BonusType type) const;
    std::shared_ptr<const PremiumAccountBalanceBonus>
    GetActiveBalanceBonus(PremiumAccountBalanceBonus::BonusType type) const;
    std::shared_ptr<const PremiumAccountDurationBonus>
    GetMaxPossibleDurationBonusesAboveActiveLevel(PremiumAccountDurationBonus::BonusType type) const;

    // park::IPremiumAccountBonusManager, as the lower layers apply the bonuses.
    std::optional<park::PremiumAccountDurationBonus>
    GetActiveDurationBonus(park::PremiumDurationBonusType type) const override;
    std::optional<park::PremiumAccountBalanceBonus>
    GetActiveBalanceBonus(park::PremiumBalanceBonusType type) const override;
    std::optional<park::PremiumAccountXpBonus> GetActiveXpBonus(park::PremiumXpBonusType type) const override;
    std::optional<park::PremiumAccountXpBonus>
    GetActiveEnclosureXpBonus(park::PremiumXpBonusType type, const std::string& enclosureType) const override;
    std::optional<park::PremiumAccountBreedingBonus>
    GetActiveBreedingBonus(park::PremiumBreedingBonusType type,
                           const std::string& enclosureType) const override;
    bool HasBreedingRelatedBoni() const override;
    std::vector<park::PremiumAccountBreedingBonus> GetActiveBreedingBonuses() const override;
    std::vector<park::PremiumAccountBreedingBonus>
    GetMaxPossibleBonusesAboveActiveLevelOfType() const override;
    std::optional<park::PremiumAccountDurationBonus>
    GetMaxPossibleDurationBonusAboveActiveLevel(park::PremiumDurationBonusType type) const override;

    // The floating text of a bonus: its percentage in the class's text, over the cell.
    void TriggerPremiumAccountEffect(const park::TriggerPremiumAccountEffectMessage& message);

private:
    struct Record {
        std::string CurrentTier;
        std::uint32_t CurrentLevel = 0;
    };
    std::optional<Record> ReadRecord() const;
    template <class T>
    static std::vector<std::shared_ptr<const T>> OfType(const std::vector<BonusPtr>& bonuses) {
        std::vector<std::shared_ptr<const T>> found;
        for (const BonusPtr& bonus : bonuses) {
            if (auto typed = std::dynamic_pointer_cast<const T>(bonus)) {
                found.push_back(std::move(typed));
            }
        }
        return found;
    }

    PremiumAccountManager* _owner = nullptr;
    kernel::IMessageBus* _bus;
    kernel::Later<server::IUserManager> _users;
    kernel::Later<server::IUnlockManager> _unlocks;
    kernel::Later<kernel::ILoca> _loca;
    std::vector<PremiumAccountBonusLine> _lines;
    std::vector<PremiumAccountTier> _tiers;
    std::int32_t _maxLevel = 0;
    kernel::MessageSubscriptionToken _effects;
    kernel::MessageSender _sender{this};
};

// The premium account's entries ("IPremiumAccountManager", "PremiumAccountService"), with the
// manager's bonus manager under park::IPremiumAccountBonusManager and its quests as the task
// area's seam.
void AddPremiumAccountServices(kernel::ServiceCatalog& catalog);

} // namespace mirelon::store
