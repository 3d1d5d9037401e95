#pragma once

#include "kernel/messages/StandardNotificationData.h"
#include "kernel/services/GameConstantKeys.h"
#include "server/account/VOLevelTemplate.h"
#include "server/commands/Command.h"
#include "server/wallet/BasePaymentRequest.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace mirelon::kernel {
class IGameConstants;
class ILoca;
} // namespace mirelon::kernel

namespace mirelon::store {

class PremiumAccountLevelManager;
class VOPremiumAccount;

// The level-up popups' data: the level left and the level reached (or to be bought).
class PremiumAccountLevelUpNotificationData : public kernel::StandardNotificationData {
public:
    PremiumAccountLevelUpNotificationData(kernel::NotificationConfig config, std::string title,
                                          std::string text, std::optional<server::VOLevelTemplate> oldLevel,
                                          server::VOLevelTemplate newLevel, bool animatePopup,
                                          std::string imageName, std::int32_t priority)
        : StandardNotificationData(std::move(config), std::move(title), std::move(text), animatePopup,
                                   std::move(imageName), priority, false),
          OldLevel(std::move(oldLevel)), NewLevel(std::move(newLevel)) {}
    std::optional<server::VOLevelTemplate> OldLevel;
    server::VOLevelTemplate NewLevel;
};

// The premium account reached one or more levels: each level's reward actions run in order,
// one list of their parameters per level, then the record's level becomes the new one. It shows
// the level-reached popup and publishes PremiumAccountLevelUpMessage.
class PremiumAccountLevelUpCommand : public server::Command<PremiumAccountLevelUpCommand> {
public:
    // oldLevel may be missing (a record level without a template); the levels run from the
    // record's level on.
    PremiumAccountLevelUpCommand(VOPremiumAccount& account, std::optional<server::VOLevelTemplate> oldLevel,
                                 server::VOLevelTemplate newLevel, const PremiumAccountLevelManager& levels,
                                 bool accountEnabled, const kernel::ILoca* loca);

    std::string CommandName() const override { return "levelUpPremiumAccount"; }
    template <class V> void Visit(V& v) {
        v("level", _level);
        v("client_xp", _clientXp);
        v("action_params", _actionParams);
    }
    const nlohmann::json& ActionParams() const { return _actionParams; }

protected:
    void ExecuteCommand() override;
    void PublishExecutionMessages() override;
    void ActionDone(const server::ExecutionBatchResult& result) override;

private:
    VOPremiumAccount& _account;
    std::optional<server::VOLevelTemplate> _old;
    server::VOLevelTemplate _new;
    const PremiumAccountLevelManager& _levels;
    bool _accountEnabled;
    const kernel::ILoca* _loca;
    std::uint32_t _level = 0;
    std::int64_t _clientXp = 0;
    nlohmann::json _actionParams = nlohmann::json::array();
};

// Buys the XP missing to the next premium-account level ("buyPMALevel"): the price is the game
// constant "premium_account_levelup_price_factor" × the missing XP in single precision,
// truncated; the XP arrives through a premium-XP grant at the end of the frame.
class BuyPremiumAccountLevelUpCommand : public server::BasePaymentRequest<BuyPremiumAccountLevelUpCommand> {
public:
    static constexpr const char* PriceFactorConstant = kernel::constkeys::PremiumAccountLevelupPriceFactor;

    BuyPremiumAccountLevelUpCommand(VOPremiumAccount& account, const PremiumAccountLevelManager& levels,
                                    const kernel::IGameConstants* constants);

    std::string CommandName() const override { return "buyPMALevel"; }
    template <class V> void Visit(V&) {}

    // The next level's XP less the record's; 0 at the highest level.
    static std::int64_t CalcNeededXp(const PremiumAccountLevelManager& levels,
                                     const VOPremiumAccount& account);
    static std::uint32_t CalcPrice(std::int64_t neededXp, const kernel::IGameConstants* constants);

protected:
    server::CommandResult ValidatePaidCommand() const override;
    void ExecutePaidCommand() override;

private:
    VOPremiumAccount& _account;
    const PremiumAccountLevelManager& _levels;
};

} // namespace mirelon::store
