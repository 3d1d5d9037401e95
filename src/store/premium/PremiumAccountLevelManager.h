#pragma once

#include "server/account/VOLevelTemplate.h"
#include "server/seams/IPremiumAccountManager.h"
#include "store/premium/PremiumAccountRecords.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mirelon::kernel {
class IMessageBus;
}

namespace mirelon::store {

class PremiumAccountManager;

// The premium account's levels and tiers: which tier a level belongs to, each tier's top level,
// and the active level, which is the record's level capped at its tier's top level (the highest
// tier has no cap).
class PremiumAccountLevelManager : public server::IPremiumAccountLevelManager {
public:
    PremiumAccountLevelManager(kernel::IMessageBus* bus, PremiumAccountManager& manager);

    void Initialize(std::vector<server::VOLevelTemplate> levels,
                    std::vector<VOPremiumAccountTierTemplate> tiers);

    const std::vector<server::VOLevelTemplate>& LevelTemplates() const { return _levels; }
    // By min level ascending (stable).
    const std::vector<VOPremiumAccountTierTemplate>& TierTemplates() const { return _tiers; }
    const VOPremiumAccountTierTemplate* GetTierTemplateById(const std::string& id) const;
    // The tier with the largest min level (the first of them); null without tiers.
    const VOPremiumAccountTierTemplate* GetHighestTier() const;
    // One below the next tier's min level; for the highest tier the last level there is.
    std::uint32_t GetMaxLevelOfTier(const VOPremiumAccountTierTemplate& tier) const;
    std::uint32_t GetMaxLevel() const;
    std::uint32_t GetActiveLevel() const;

    void GrantXp(std::int32_t xp) override;
    void ShowOverviewWindow() override;

private:
    kernel::IMessageBus* _bus;
    PremiumAccountManager& _manager;
    std::vector<server::VOLevelTemplate> _levels;
    std::vector<VOPremiumAccountTierTemplate> _tiers;
};

} // namespace mirelon::store
