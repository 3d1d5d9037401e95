/*
 * Works out which level and tier a premium account has, may use or can reach, and starts the
 * level-up when its XP suffices. Initialize supplies both tables and sorts the tiers by minimum
 * level, an order several lookups depend on. GrantXp writes the XP and calls CheckLevelUp, which
 * leaves the change of level to PremiumAccountLevelUpCommand. Buying takes two calls: BuyLevelUp
 * shows the popup and ConfirmBuyLevelUp hands the request to the payments. The template pointers
 * returned here point into the tables and must not be kept across another Initialize.
 */
#include "store/premium/PremiumAccountLevelManager.h"

#include "kernel/messages/Navigate.h"
#include "kernel/messages/NotificationConfig.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/services/IMessageBus.h"
#include "platform/core/Log.h"
#include "server/account/LocaText.h"
#include "server/wallet/IPaymentManager.h"
#include "store/premium/PremiumAccountLevelCommands.h"
#include "store/premium/PremiumAccountManager.h"

#include <algorithm>
#include <memory>

namespace mirelon::store {

PremiumAccountLevelManager::PremiumAccountLevelManager(kernel::IMessageBus* bus,
                                                       PremiumAccountManager& manager)
    : _bus(bus), _manager(manager) {}

void PremiumAccountLevelManager::Initialize(std::vector<server::VOLevelTemplate> levels,
                                            std::vector<VOPremiumAccountTierTemplate> tiers) {
    _levels = std::move(levels);
    _tiers = std::move(tiers);
    // GetNextTier, GetMaxLevelOfTier and the order functions need ascending minimum levels. The
    // stable sort keeps tiers with equal minimum levels in the order they arrived. The level table
    // is not sorted, so its lookups scan all rows where order would matter.
    std::stable_sort(_tiers.begin(), _tiers.end(),
                     [](const auto& a, const auto& b) { return a.MinLevel() < b.MinLevel(); });
}

const VOPremiumAccountTierTemplate*
PremiumAccountLevelManager::GetTierTemplateById(const std::string& id) const {
    // An empty id means no tier, even if a row of the table had an empty id itself.
    if (id.empty()) {
        return nullptr;
    }
    for (const VOPremiumAccountTierTemplate& tier : _tiers) {
        if (tier.Id() == id) {
            return &tier;
        }
    }
    return nullptr;
}

const VOPremiumAccountTierTemplate* PremiumAccountLevelManager::GetCurrentTier() const {
    const ui::IPremiumAccount* account = _manager.GetPremiumAccount();
    return account != nullptr ? GetTierTemplateById(account->CurrentTier()) : nullptr;
}

const VOPremiumAccountTierTemplate* PremiumAccountLevelManager::GetHighestTier() const {
    const VOPremiumAccountTierTemplate* highest = nullptr;
    for (const VOPremiumAccountTierTemplate& tier : _tiers) {
        // The strict comparison keeps the first of several tiers that share the highest minimum
        // level.
        if (highest == nullptr || tier.MinLevel() > highest->MinLevel()) {
            highest = &tier;
        }
    }
    return highest;
}

const VOPremiumAccountTierTemplate*
PremiumAccountLevelManager::GetTierTemplateByLevel(std::uint32_t level) const {
    // With tiers starting at 1, 5 and 10, level 7 gives the tier of 5 and level 0 gives null.
    const VOPremiumAccountTierTemplate* found = nullptr;
    for (const VOPremiumAccountTierTemplate& tier : _tiers) {
        // Ascending: the last qualifying min level, the first of equal ones.
        if (tier.MinLevel() <= level && (found == nullptr || tier.MinLevel() > found->MinLevel())) {
            found = &tier;
        }
    }
    return found;
}

const VOPremiumAccountTierTemplate* PremiumAccountLevelManager::GetNextTier(std::uint32_t level) const {
    for (const VOPremiumAccountTierTemplate& tier : _tiers) {
        // Thanks to the ascending order the first larger minimum is also the nearest one. With
        // tiers at 1, 5 and 10, level 5 leads to the tier of 10, and level 10 to null.
        if (tier.MinLevel() > level) {
            return &tier;
        }
    }
    return nullptr;
}

const VOPremiumAccountTierTemplate* PremiumAccountLevelManager::GetHighestPossibleTier() const {
    const ui::IPremiumAccount* account = _manager.GetPremiumAccount();
    // Judged by the level alone, whatever tier the account holds now. A missing account counts as
    // level 0.
    return GetTierTemplateByLevel(account != nullptr ? account->CurrentLevel() : 0);
}

bool PremiumAccountLevelManager::IsTierReached(const std::string& id) const {
    const ui::IPremiumAccount* account = _manager.GetPremiumAccount();
    const VOPremiumAccountTierTemplate* tier = GetTierTemplateById(id);
    // Compares levels and ignores the current tier, so a tier can count as reached while the
    // account has none.
    return account != nullptr && tier != nullptr && account->CurrentLevel() >= tier->MinLevel();
}

std::int32_t PremiumAccountLevelManager::GetOrderForTemplate(const VOPremiumAccountTierTemplate& tier) const {
    for (std::size_t i = 0; i < _tiers.size(); ++i) {
        // Compares ids, not addresses, so a copy of a template is found too. The result is the
        // position in the sorted table, 0 being the lowest tier, and -1 means the id is not in it.
        if (_tiers[i].Id() == tier.Id()) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

std::int32_t PremiumAccountLevelManager::GetOrderForLevel(std::uint32_t level) const {
    const VOPremiumAccountTierTemplate* tier = GetTierTemplateByLevel(level);
    return tier != nullptr ? GetOrderForTemplate(*tier) : -1;
}

const server::VOLevelTemplate* PremiumAccountLevelManager::GetLevelTemplateByLevel(std::int32_t level) const {
    for (const server::VOLevelTemplate& row : _levels) {
        if (row.Level() == level) {
            return &row;
        }
    }
    return nullptr;
}

const server::VOLevelTemplate* PremiumAccountLevelManager::GetLevelForXp(std::int64_t xp) const {
    const server::VOLevelTemplate* found = nullptr;
    for (const server::VOLevelTemplate& row : _levels) {
        // Takes the highest level whose XP is covered, whatever the row order. With level 1 at 0
        // XP, 2 at 100 and 3 at 250, 180 XP gives level 2; XP below the smallest threshold gives
        // null.
        if (row.NeededXP() <= xp && (found == nullptr || row.Level() > found->Level())) {
            found = &row;
        }
    }
    return found;
}

std::uint32_t PremiumAccountLevelManager::GetMaxLevel() const {
    // Starting at 0 gives an empty table the maximum 0 and keeps a negative value from reaching
    // the unsigned conversion.
    std::int32_t top = 0;
    for (const server::VOLevelTemplate& level : _levels) {
        top = std::max(top, level.Level());
    }
    return static_cast<std::uint32_t>(top);
}

std::uint32_t PremiumAccountLevelManager::GetMaxLevelOfTier(const VOPremiumAccountTierTemplate& tier) const {
    for (const VOPremiumAccountTierTemplate& other : _tiers) {
        if (other.MinLevel() > tier.MinLevel()) {
            // With tiers at 1, 5 and 10 the tier of 5 ends at level 9. The subtraction cannot
            // wrap, because this minimum is larger than another unsigned one and so at least 1.
            // The last tier has no successor and ends at the highest level of the table.
            return other.MinLevel() - 1;
        }
    }
    return GetMaxLevel();
}

std::uint32_t PremiumAccountLevelManager::GetActiveLevel() const {
    const ui::IPremiumAccount* account = _manager.GetPremiumAccount();
    const VOPremiumAccountTierTemplate* tier = GetCurrentTier();
    // Without a current tier the active level is 0, however high the level on the record is.
    if (account == nullptr || tier == nullptr) {
        return 0;
    }
    // The highest tier is not capped, so a record level above the level table is returned as it
    // is. Comparing pointers works because both functions return addresses inside _tiers.
    if (tier == GetHighestTier() && account->CurrentLevel() > tier->MinLevel()) {
        return account->CurrentLevel();
    }
    // An account at level 12 that holds the tier of 5, with the next one starting at 10, is active
    // at level 9 only.
    return std::min(account->CurrentLevel(), GetMaxLevelOfTier(*tier));
}

void PremiumAccountLevelManager::GrantXp(std::int32_t xp) {
    VOPremiumAccount* account = _manager.Account();
    if (account == nullptr) {
        platform::EngineLog::Warning("[Premium] no premium account to take " + std::to_string(xp) + " XP");
        return;
    }
    // Stored before the check, since CheckLevelUp takes no argument and reads the XP from the
    // record.
    account->CurrentXp(account->CurrentXp() + xp);
    CheckLevelUp();
}

void PremiumAccountLevelManager::CheckLevelUp() {
    VOPremiumAccount* account = _manager.Account();
    if (account == nullptr) {
        return;
    }
    // The XP may have passed several thresholds at once; this is the last of them, and the command
    // runs the levels between.
    const server::VOLevelTemplate* reached = GetLevelForXp(account->CurrentXp());
    // Only upwards: a record ahead of its XP keeps its level instead of losing it.
    if (reached == nullptr || reached->Level() <= static_cast<std::int64_t>(account->CurrentLevel())) {
        return;
    }
    // Stays empty if the record's level has no template. It is a copy, so the command does not
    // depend on the table for it.
    std::optional<server::VOLevelTemplate> old;
    if (const server::VOLevelTemplate* held =
            GetLevelTemplateByLevel(static_cast<std::int32_t>(account->CurrentLevel()))) {
        old = *held;
    }
    // The command hands itself out through shared_from_this and therefore needs make_shared. Once
    // it has stored the new level, another check with the same XP stops at the guard above. The
    // enabled state only selects the popup's text.
    std::make_shared<PremiumAccountLevelUpCommand>(*account, old, *reached, *this,
                                                   _manager.IsAccountEnabled(), _manager.Loca())
        ->Execute();
}

void PremiumAccountLevelManager::ShowOverviewWindow() {
    if (_bus == nullptr) {
        return;
    }
    kernel::NavigateOptions options;
    options.Tracking = true;
    options.ShowNextWindowInHistory = true;
    options.ForceWindowClose = true;
    _bus->Publish(kernel::Navigate(_sender, "PremiumAccountLevelWindow", kernel::NavigateAction::Show,
                                   std::move(options)));
}

void PremiumAccountLevelManager::BuyLevelUp() {
    const VOPremiumAccount* account = _manager.Account();
    if (account == nullptr || _bus == nullptr || account->CurrentLevel() >= GetMaxLevel()) {
        return;
    }
    const server::VOLevelTemplate* next =
        GetLevelTemplateByLevel(static_cast<std::int32_t>(account->CurrentLevel()) + 1);
    // The level table may have a gap below its maximum, so passing the check above does not
    // guarantee a next row.
    if (next == nullptr) {
        return;
    }
    std::optional<server::VOLevelTemplate> old;
    if (const server::VOLevelTemplate* held =
            GetLevelTemplateByLevel(static_cast<std::int32_t>(account->CurrentLevel()))) {
        old = *held;
    }
    const kernel::ILoca* loca = _manager.Loca();
    // The same data type as the popup for a reached level, but here the new level is the one on
    // offer. Nothing is paid or changed until ConfirmBuyLevelUp.
    auto data = std::make_shared<PremiumAccountLevelUpNotificationData>(
        kernel::NotificationConfig("BuyPremiumAccountLevelUpNotification", {}),
        server::LocaText(loca, "popup_pma_buy_levelup_title"),
        server::LocaText(loca, "popup_pma_buy_levelup_text", "level", std::to_string(next->Level())), old,
        *next, true, "char_master_big", kernel::PopupPriority::PRIORITY_STANDARD);
    _bus->Publish(kernel::ShowPopupMessage(_sender, "BuyPremiumAccountLevelUpNotification", std::move(data)));
}

void PremiumAccountLevelManager::ConfirmBuyLevelUp() {
    VOPremiumAccount* account = _manager.Account();
    server::IPaymentManager* payments = _manager.Payments();
    if (account == nullptr || payments == nullptr) {
        platform::EngineLog::Warning(
            "[Premium] a premium level cannot be bought without a record and a wallet");
        return;
    }
    // Price and gap are computed now, from the record as it is at confirmation and not as it was
    // when the popup opened. Whether there is a next level to buy is left to ValidatePaidCommand.
    auto request = std::make_shared<BuyPremiumAccountLevelUpCommand>(*account, *this, _manager.Constants());
    payments->ExecuteRequest(*request);
}

} // namespace mirelon::store
