#pragma once

#include "server/account/VOLevelTemplate.h"
#include "store/premium/PremiumAccountRecords.h"
#include "ui/settings/IPremiumAccountManager.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::kernel {
class IMessageBus;
}

namespace mirelon::store {

class PremiumAccountManager;

// The premium account's levels and tiers: which tier a level belongs to, each tier's top level,
// the active level (the record's level capped at its tier's top level; the highest tier has no
// cap), the level-up of an XP grant and the purchase of the next level.
class PremiumAccountLevelManager : public ui::IPremiumAccountLevelManager {
public:
    PremiumAccountLevelManager(kernel::IMessageBus* bus, PremiumAccountManager& manager);

    void Initialize(std::vector<server::VOLevelTemplate> levels,
                    std::vector<VOPremiumAccountTierTemplate> tiers);

    const std::vector<server::VOLevelTemplate>& GetLevelTemplates() const { return _levels; }
    // By min level ascending (stable).
    const std::vector<VOPremiumAccountTierTemplate>& GetTierTemplates() const { return _tiers; }
    // Null for an empty id or one no tier has.
    const VOPremiumAccountTierTemplate* GetTierTemplateById(const std::string& id) const;
    // The tier the record's CurrentTier names; null without one.
    const VOPremiumAccountTierTemplate* GetCurrentTier() const;
    // The tier with the largest min level (the first of them); null without tiers.
    const VOPremiumAccountTierTemplate* GetHighestTier() const;
    // The highest tier whose min level is at most the level; null below the first.
    const VOPremiumAccountTierTemplate* GetTierTemplateByLevel(std::uint32_t level) const;
    // The first tier whose min level is above the level; null above the last.
    const VOPremiumAccountTierTemplate* GetNextTier(std::uint32_t level) const;
    // GetTierTemplateByLevel of the record's level.
    const VOPremiumAccountTierTemplate* GetHighestPossibleTier() const;
    bool IsTierReached(const std::string& id) const;
    // Position among the tiers by min level; -1 when absent.
    std::int32_t GetOrderForTemplate(const VOPremiumAccountTierTemplate& tier) const;
    std::int32_t GetOrderForLevel(std::uint32_t level) const;
    const server::VOLevelTemplate* GetLevelTemplateByLevel(std::int32_t level) const;
    // The highest level whose needed XP the total reaches (the earlier of equal levels).
    const server::VOLevelTemplate* GetLevelForXp(std::int64_t xp) const;
    // One below the next tier's min level; for the highest tier the last level there is.
    std::uint32_t GetMaxLevelOfTier(const VOPremiumAccountTierTemplate& tier) const;
    std::uint32_t GetMaxLevel() const;
    std::uint32_t GetActiveLevel() const;

    // Adds the XP and checks for a level-up.
    void GrantXp(std::int32_t xp) override;
    // A level-up command when the record's XP has reached a level above its level.
    void CheckLevelUp();
    void ShowOverviewWindow() override;
    // Offers the next level for the XP it lacks (the buy popup); nothing at the highest level.
    void BuyLevelUp();
    // The buy popup's confirmation: the wallet checks and pays the price, then grants the XP.
    void ConfirmBuyLevelUp();

private:
    kernel::IMessageBus* _bus;
    PremiumAccountManager& _manager;
    std::vector<server::VOLevelTemplate> _levels;
    std::vector<VOPremiumAccountTierTemplate> _tiers;
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::store
