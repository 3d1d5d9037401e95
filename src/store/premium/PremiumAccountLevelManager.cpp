#include "store/premium/PremiumAccountLevelManager.h"

#include "kernel/messages/Navigate.h"
#include "kernel/services/IMessageBus.h"
#include "store/premium/PremiumAccountManager.h"

#include <algorithm>

namespace mirelon::store {

PremiumAccountLevelManager::PremiumAccountLevelManager(kernel::IMessageBus* bus,
                                                       PremiumAccountManager& manager)
    : _bus(bus), _manager(manager) {}

void PremiumAccountLevelManager::Initialize(std::vector<server::VOLevelTemplate> levels,
                                            std::vector<VOPremiumAccountTierTemplate> tiers) {
    _levels = std::move(levels);
    _tiers = std::move(tiers);
    std::stable_sort(_tiers.begin(), _tiers.end(),
                     [](const auto& a, const auto& b) { return a.MinLevel() < b.MinLevel(); });
}

const VOPremiumAccountTierTemplate*
PremiumAccountLevelManager::GetTierTemplateById(const std::string& id) const {
    for (const VOPremiumAccountTierTemplate& tier : _tiers) {
        if (tier.Id() == id) {
            return &tier;
        }
    }
    return nullptr;
}

const VOPremiumAccountTierTemplate* PremiumAccountLevelManager::GetHighestTier() const {
    const VOPremiumAccountTierTemplate* highest = nullptr;
    for (const VOPremiumAccountTierTemplate& tier : _tiers) {
        if (highest == nullptr || tier.MinLevel() > highest->MinLevel()) {
            highest = &tier;
        }
    }
    return highest;
}

std::uint32_t PremiumAccountLevelManager::GetMaxLevel() const {
    std::int32_t top = 0;
    for (const server::VOLevelTemplate& level : _levels) {
        top = std::max(top, level.Level());
    }
    return static_cast<std::uint32_t>(top);
}

std::uint32_t PremiumAccountLevelManager::GetMaxLevelOfTier(const VOPremiumAccountTierTemplate& tier) const {
    std::optional<std::uint32_t> next;
    for (const VOPremiumAccountTierTemplate& other : _tiers) {
        if (other.MinLevel() > tier.MinLevel() && (!next || other.MinLevel() < *next)) {
            next = other.MinLevel();
        }
    }
    return next ? *next - 1 : GetMaxLevel();
}

std::uint32_t PremiumAccountLevelManager::GetActiveLevel() const {
    const server::IPremiumAccount* account = _manager.GetPremiumAccount();
    if (account == nullptr) {
        return 0;
    }
    const VOPremiumAccountTierTemplate* tier = GetTierTemplateById(account->CurrentTier());
    if (tier == nullptr) {
        return 0;
    }
    if (tier == GetHighestTier()) {
        return account->CurrentLevel();
    }
    return std::min(account->CurrentLevel(), GetMaxLevelOfTier(*tier));
}

void PremiumAccountLevelManager::GrantXp(std::int32_t xp) {
    if (VOPremiumAccount* account = _manager.Account()) {
        account->CurrentXp(account->CurrentXp() + xp);
    }
}

void PremiumAccountLevelManager::ShowOverviewWindow() {
    if (_bus != nullptr) {
        _bus->Publish(kernel::Navigate(nullptr, "PremiumAccountLevelWindow", kernel::NavigateAction::Show));
    }
}

} // namespace mirelon::store
