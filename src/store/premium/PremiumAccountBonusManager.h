#pragma once

#include "kernel/messages/MessageBase.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "kernel/services/ServiceManager.h"
#include "server/seams/IPremiumAccountBonuses.h"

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
namespace mirelon::server {
class IUnlockManager;
class IUserManager;
} // namespace mirelon::server

namespace mirelon::store {

class PremiumAccountManager;

// One bonus of a level step, of the classes this client applies: more of a collected balance,
// more experience, or a shorter duration. Source and enclosure type are the server's values.
struct PremiumAccountBonus {
    // In the classes' sorting order.
    enum class Class : std::int32_t { Balance = 1, Xp = 2, Duration = 4 };

    Class Kind = Class::Balance;
    std::int32_t Source = 0;
    std::int32_t Percent = 0;
    // Experience bonuses only: the habitat it is limited to, as the server wrote it; none: all.
    std::optional<nlohmann::json> EnclosureType;

    // The same kind of bonus: the same class and source, and for experience the same habitat
    // (both absent or both equal). One level's bonus of a kind replaces a lower one.
    bool SameKind(const PremiumAccountBonus& other) const;
};

// One step of a bonus line: the bonus from that premium-account level on.
struct PremiumAccountBonusStep {
    std::int32_t Level = 0;
    PremiumAccountBonus Bonus;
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

// The bonus lines of a template answer. A step whose bonus names a class this client does not
// apply is left out (a breeding or daily bonus) or, for a class nobody knows, left out with a
// warning; a line or step that is not what the server sends throws platform::json::JsonError.
std::vector<PremiumAccountBonusLine> ReadBonusLines(const nlohmann::json& lines);

// The level up to which bonuses count: the record's level, capped at the top level of its tier
// unless the tier is the highest one; 0 without a tier of that id.
std::uint32_t ActiveLevel(const std::string& currentTier, std::uint32_t currentLevel,
                          const std::vector<PremiumAccountTier>& tiers, std::int32_t maxLevel);

// Per kind the strongest step at or below the level: the lines in order, each line's steps by
// level descending, a kind taken once, from the first line that reaches it.
std::vector<PremiumAccountBonus> BonusesUpToLevel(const std::vector<PremiumAccountBonusLine>& lines,
                                                  std::uint32_t level);

// The premium account's bonuses now: the lines' steps up to the active level of the player's
// record ("premium_account": "current_level", "current_tier"), while the account has a tier and
// the feature is unlocked. It floats each applied bonus's percentage above its cell. Without
// templates (they arrive with the premium account's start-up, InitializeTemplates) no bonus
// applies.
class PremiumAccountBonusManager : public server::IPremiumAccountBonusManager {
public:
    // Without a locator entry the record is none; without an unlock manager the feature counts as
    // unlocked; without the bus nothing floats.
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
    // Empty while the account is not enabled.
    std::vector<PremiumAccountBonus> GetActiveBonuses() const;

    std::optional<server::PremiumAccountDurationBonus>
    GetActiveDurationBonus(server::PremiumDurationBonusType type) const override;
    std::optional<server::PremiumAccountBalanceBonus>
    GetActiveBalanceBonus(server::PremiumBalanceBonusType type) const override;
    std::optional<server::PremiumAccountXpBonus>
    GetActiveXpBonus(server::PremiumXpBonusType type) const override;

    // The floating text of a bonus: its percentage in the class's text, over the cell.
    void TriggerPremiumAccountEffect(const server::TriggerPremiumAccountEffectMessage& message);

private:
    struct Record {
        std::string CurrentTier;
        std::uint32_t CurrentLevel = 0;
    };
    std::optional<Record> ReadRecord() const;
    std::optional<PremiumAccountBonus> FirstActive(PremiumAccountBonus::Class kind,
                                                   std::int32_t source) const;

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
// manager's bonus manager under server::IPremiumAccountBonusManager and its quests and level
// manager as the task area's seams.
void AddPremiumAccountServices(kernel::ServiceCatalog& catalog);

} // namespace mirelon::store
