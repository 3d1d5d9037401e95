#pragma once

#include "kernel/messages/StandardNotificationData.h"
#include "server/commands/Command.h"
#include "server/wallet/BasePaymentRequest.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace mirelon::server {
class IBasePrice;
}

namespace mirelon::store {

class PremiumAccountManager;
class VOPremiumAccount;
class VOPremiumAccountTierTemplate;
struct PremiumAccountExtendData;

// The confirmation popups of a tier purchase: the price (none when paid with a product) and, for a
// purchase that loses credit, the warning.
class PremiumAccountConfirmationNotificationData : public kernel::StandardNotificationData {
public:
    PremiumAccountConfirmationNotificationData(std::string warning, kernel::NotificationConfig config,
                                               std::string title, std::string text, bool animatePopup,
                                               std::optional<std::uint32_t> price)
        : StandardNotificationData(std::move(config), std::move(title), std::move(text), animatePopup, "",
                                   kernel::PopupPriority::PRIORITY_STANDARD, false),
          Warning(std::move(warning)), Price(price) {}
    std::string Warning;
    std::optional<std::uint32_t> Price;
};

// Buys days of a tier ("extendPremiumAccount"), paid in premium currency or with one piece of the
// option's product. An extension (a running or grace-period membership) gets the extension
// discount and the option's stamps; a move to another tier in the paid period is credited for the
// days left; a price is never below 1.
class ExtendPremiumAccountRequest : public server::BasePaymentRequest<ExtendPremiumAccountRequest> {
public:
    ExtendPremiumAccountRequest(std::int32_t durationDays, const VOPremiumAccountTierTemplate& tier,
                                bool productPrice, VOPremiumAccount& account, PremiumAccountManager& manager);

    std::string CommandName() const override { return "extendPremiumAccount"; }
    template <class V> void Visit(V& v) {
        v("bought_tier", _boughtTierId);
        v("days", _durationDays);
        v("extra_days", _extraDays);
        v("used_product", _productPrice);
    }

    static bool IsExtension(const VOPremiumAccount& account);
    static bool IsUpgrade(const VOPremiumAccount& account, const VOPremiumAccountTierTemplate& tier);
    // Null when the tier sells no option of that many days.
    static std::unique_ptr<server::IBasePrice> CalcPrice(std::int32_t durationDays,
                                                         const VOPremiumAccountTierTemplate& tier,
                                                         bool productPrice, const VOPremiumAccount& account,
                                                         const PremiumAccountManager& manager);

    // The plain or the premium-account confirmation popup; its button hands the request to the
    // wallet and closes the popup.
    void ShowConfirmationMessage();
    std::int32_t ExtraDays() const { return _extraDays; }
    bool Extension() const { return _isExtension; }

protected:
    server::CommandResult ValidatePaidCommand() const override;
    void ExecutePaidCommand() override;
    void PublishExecutionMessages() override;

private:
    const PremiumAccountExtendData* Option() const;

    std::int32_t _durationDays;
    std::int32_t _extraDays = 0;
    const VOPremiumAccountTierTemplate& _boughtTier;
    std::string _boughtTierId;
    bool _isExtension;
    bool _productPrice;
    VOPremiumAccount& _account;
    PremiumAccountManager& _manager;
    std::int32_t _newStamps = 0;
};

// Cashes in ten stamps for one reward product ("chooseExtensionReward"): one piece goes to the
// warehouse, then ExtensionRewardChosenMessage takes the stamps off.
class ChooseExtensionRewardCommand : public server::Command<ChooseExtensionRewardCommand> {
public:
    explicit ChooseExtensionRewardCommand(std::string productId);

    std::string CommandName() const override { return "chooseExtensionReward"; }
    template <class V> void Visit(V& v) {
        v("product_id", _productId);
        v("user_product_id", _stackId);
    }

protected:
    server::CommandResult ValidateExecution() const override;
    void ExecuteCommand() override;
    void PublishExecutionMessages() override;

private:
    std::string _productId;
    std::string _stackId;
};

} // namespace mirelon::store
