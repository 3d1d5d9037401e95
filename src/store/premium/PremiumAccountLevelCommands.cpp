/*
 * Raises the premium account's level and sells the XP that leads to the next one. The level-up
 * command runs the reward actions of the levels above the record's, stores the new level and then
 * shows the popup and publishes the message; the parameters, level and XP it gathers on the way
 * are what Visit hands out. The purchase command derives both price and granted XP from the gap to
 * the next level. It grants XP and does not write the level itself.
 */
#include "store/premium/PremiumAccountLevelCommands.h"

#include "kernel/messages/NotificationConfig.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "platform/core/Log.h"
#include "server/account/LocaText.h"
#include "server/wallet/PaymentFailure.h"
#include "server/wallet/VOPrice.h"
#include "store/premium/PremiumAccountLevelManager.h"
#include "store/premium/PremiumAccountRecords.h"
#include "tasks/actions/ActionReader.h"
#include "tasks/actions/GrantActions.h"
#include "ui/settings/IPremiumAccountManager.h"

#include <cmath>
#include <memory>

namespace mirelon::store {

PremiumAccountLevelUpCommand::PremiumAccountLevelUpCommand(VOPremiumAccount& account,
                                                           std::optional<server::VOLevelTemplate> oldLevel,
                                                           server::VOLevelTemplate newLevel,
                                                           const PremiumAccountLevelManager& levels,
                                                           bool accountEnabled, const kernel::ILoca* loca)
    : _account(account), _old(std::move(oldLevel)), _new(std::move(newLevel)), _levels(levels),
      _accountEnabled(accountEnabled), _loca(loca) {}

void PremiumAccountLevelUpCommand::ExecuteCommand() {
    // From the record's own level, so that a level without a template still counts its rewards once.
    const std::int64_t from = static_cast<std::int64_t>(_account.CurrentLevel()) + 1;
    // A record at level 3 with a new level of 5 runs the rewards of 4 and then 5. The 64-bit
    // counter keeps the addition and the comparison from wrapping.
    for (std::int64_t level = from; level <= _new.Level(); ++level) {
        nlohmann::json params = nlohmann::json::array();
        const server::VOLevelTemplate* reached =
            _levels.GetLevelTemplateByLevel(static_cast<std::int32_t>(level));
        // A level without a template or without actions still adds an empty list below, so the
        // position in _actionParams always tells the level: entry 0 belongs to the old level plus
        // one.
        if (reached != nullptr && reached->HasActions()) {
            for (const std::unique_ptr<tasks::VOAction>& action : tasks::ReadActions(*reached->Actions())) {
                // The list may hold null entries, which are skipped and leave no parameters
                // behind.
                if (action == nullptr) {
                    continue;
                }
                // Fresh for each action, so nothing one action puts there reaches the next.
                server::GlobalActionParams global;
                action->Execute(global);
                params.push_back(action->GetParams());
            }
        }
        _actionParams.push_back(std::move(params));
    }
    // Written only after the loop, so an action that reads the record while the rewards run still
    // sees the old level. The two copies below must follow it, as the messages, the log and Visit
    // use them.
    _account.CurrentLevel(static_cast<std::uint32_t>(_new.Level()));
    _level = _account.CurrentLevel();
    _clientXp = _account.CurrentXp();
}

void PremiumAccountLevelUpCommand::ActionDone(const server::ExecutionBatchResult& result) {
    AbstractCommand::ActionDone(result);
    platform::EngineLog::Info("[Premium] the server took the level-up to " + std::to_string(_level));
}

void PremiumAccountLevelUpCommand::PublishExecutionMessages() {
    if (_messageBus == nullptr) {
        return;
    }
    // Fills the "active" placeholder of the popup text: empty for an enabled account, otherwise
    // the note that the bonus is inactive. The rewards above run in both cases.
    const std::string active = _accountEnabled
                                   ? std::string()
                                   : server::LocaText(_loca, "window_premium_account_main_bonus_inactive");
    auto data = std::make_shared<PremiumAccountLevelUpNotificationData>(
        kernel::NotificationConfig("PremiumAccountLevelUpNotification", {}),
        server::LocaText(_loca, "popup_pma_levelup_title"),
        server::LocaText(_loca, "window_premium_account_main_bonus_text", "active", active), _old, _new, true,
        "char_master_big", kernel::PopupPriority::PRIORITY_STANDARD);
    _messageBus->Publish(
        kernel::ShowPopupMessage(shared_from_this(), "PremiumAccountLevelUpNotification", std::move(data)));
    _messageBus->Publish(
        ui::PremiumAccountLevelUpMessage(shared_from_this(), static_cast<std::int32_t>(_level)));
    platform::EngineLog::Info("[Premium] level " + std::to_string(_level) + " reached with " +
                              std::to_string(_clientXp) + " XP (" + std::to_string(_actionParams.size()) +
                              " levels)");
}

// The base class is built before _account and _levels are set, which is why the price comes from
// static functions fed with the constructor's parameters. It is fixed at this point, whereas
// validation and execution compute the XP gap again.
BuyPremiumAccountLevelUpCommand::BuyPremiumAccountLevelUpCommand(VOPremiumAccount& account,
                                                                 const PremiumAccountLevelManager& levels,
                                                                 const kernel::IGameConstants* constants)
    : BasePaymentRequest(std::make_unique<server::VOPrice>(
                             CalcPrice(CalcNeededXp(levels, account), constants), server::Currency::Premium),
                         1),
      _account(account), _levels(levels) {}

std::int64_t BuyPremiumAccountLevelUpCommand::CalcNeededXp(const PremiumAccountLevelManager& levels,
                                                           const VOPremiumAccount& account) {
    const server::VOLevelTemplate* next =
        levels.GetLevelTemplateByLevel(static_cast<std::int32_t>(account.CurrentLevel()) + 1);
    // With 500 XP needed for the next level and 420 on the record the result is 80. A record
    // already past the threshold gives 0 instead of a negative gap, the same value as having no
    // next level.
    return next != nullptr ? std::max<std::int64_t>(0, next->NeededXP() - account.CurrentXp()) : 0;
}

std::uint32_t BuyPremiumAccountLevelUpCommand::CalcPrice(std::int64_t neededXp,
                                                         const kernel::IGameConstants* constants) {
    const float factor = constants != nullptr && constants->HasConstant(PriceFactorConstant)
                             ? constants->GetNumber(PriceFactorConstant)
                             : 0.0f;
    const float price = factor * static_cast<float>(neededXp);
    // A factor of 0.5 and 81 missing XP make 40.5, which becomes 40. The comparison also keeps
    // negative values away from the unsigned conversion, which is undefined for them.
    return price > 0.0f ? static_cast<std::uint32_t>(price) : 0u;
}

server::CommandResult BuyPremiumAccountLevelUpCommand::ValidatePaidCommand() const {
    // A gap of 0 covers two cases: there is no next level, or the record's XP already reaches it.
    // Both are refused before anything is granted.
    if (CalcNeededXp(_levels, _account) <= 0) {
        return server::CommandResult::Refused("no next premium-account level to buy",
                                              static_cast<std::int32_t>(server::PaymentFailure::Invalid));
    }
    return server::CommandResult::Passed();
}

void BuyPremiumAccountLevelUpCommand::ExecutePaidCommand() {
    tasks::GrantPmaXpAction grant;
    // Read from the record again at execution, so the grant is exactly what is missing at that
    // moment.
    grant.Amount(static_cast<std::int32_t>(CalcNeededXp(_levels, _account)));
    server::GlobalActionParams global;
    grant.Execute(global);
}

} // namespace mirelon::store
