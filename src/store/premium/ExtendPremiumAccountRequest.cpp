/*
 * Sells days of a premium tier and hands out reward products. A purchase request fixes its price
 * when it is built, asks for confirmation in a popup, and goes to the wallet when the button is
 * pressed; the validate, execute and publish overrides then check the option, extend the account
 * and announce the result. The popup step also computes the extra days that the execution adds.
 * The reward command follows the same validate, execute and publish pattern, but puts a product
 * into the warehouse and needs no payment.
 */
#include "store/premium/ExtendPremiumAccountRequest.h"

#include "features/products/ProductManager.h"
#include "features/products/VOProduct.h"
#include "features/products/VOWarehouseProduct.h"
#include "kernel/messages/NotificationConfig.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/ServiceLocator.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/MirelontasticRandomNumbers.h"
#include "platform/core/Log.h"
#include "server/account/LocaText.h"
#include "server/seams/EffectMessage.h"
#include "server/seams/IEffectAnchors.h"
#include "server/seams/IProductManager.h"
#include "server/wallet/IPaymentManager.h"
#include "server/wallet/PaymentFailure.h"
#include "server/wallet/VOPrice.h"
#include "server/wallet/VOProductPrice.h"
#include "store/premium/PremiumAccountLevelManager.h"
#include "store/premium/PremiumAccountManager.h"
#include "store/premium/PremiumAccountMessages.h"
#include "store/premium/PremiumAccountRecords.h"

#include <algorithm>
#include <memory>

namespace mirelon::store {

namespace {

// The tier's name: the text of its id followed by "_name".
std::string TierName(const kernel::ILoca* loca, const VOPremiumAccountTierTemplate* tier) {
    // A null tier gives an empty name, so callers need no check of their own.
    return tier != nullptr ? server::LocaText(loca, tier->NameKey()) : std::string();
}

} // namespace

// Price and extension flag are taken from the account as it stands now and do not follow later
// changes to it. The tier, account and manager are held by reference and must outlive the request,
// including the time its popup stays open.
ExtendPremiumAccountRequest::ExtendPremiumAccountRequest(std::int32_t durationDays,
                                                         const VOPremiumAccountTierTemplate& tier,
                                                         bool productPrice, VOPremiumAccount& account,
                                                         PremiumAccountManager& manager)
    : BasePaymentRequest(CalcPrice(durationDays, tier, productPrice, account, manager), 1),
      _durationDays(durationDays), _boughtTier(tier), _boughtTierId(tier.Id()),
      _isExtension(IsExtension(account)), _productPrice(productPrice), _account(account), _manager(manager) {
    _batchType = BatchType::Instant;
}

// Either time is enough, so a membership whose paid period has ended still counts while its extend
// time limit is set.
bool ExtendPremiumAccountRequest::IsExtension(const VOPremiumAccount& account) {
    return !account.CurrentTier().empty() && (account.ExpireTime() || account.ExtendTimeLimit());
}

// Needs a set expire time, so the extend time limit alone does not qualify. Tiers are compared
// only for being different; a move to a cheaper tier passes as well.
bool ExtendPremiumAccountRequest::IsUpgrade(const VOPremiumAccount& account,
                                            const VOPremiumAccountTierTemplate& tier) {
    return !account.CurrentTier().empty() && account.ExpireTime() && account.CurrentTier() != tier.Id();
}

// Builds the price object for the request. Discounts and credit apply to the currency price only;
// a product price is one piece whatever the account's state.
std::unique_ptr<server::IBasePrice>
ExtendPremiumAccountRequest::CalcPrice(std::int32_t durationDays, const VOPremiumAccountTierTemplate& tier,
                                       bool productPrice, const VOPremiumAccount& account,
                                       const PremiumAccountManager& manager) {
    const PremiumAccountExtendData* option = tier.FindOption(durationDays);
    if (option == nullptr) {
        return nullptr;
    }
    if (productPrice) {
        return std::make_unique<server::VOProductPrice>(kernel::MongoId(option->ProductId), 1u);
    }
    // Each upgrade also passes IsExtension, so it gets the extension discount as well as the
    // credit.
    const std::int32_t percentOff = IsExtension(account) ? option->ExtensionDiscount : option->Discount;
    const std::int32_t credit = IsUpgrade(account, tier) ? manager.GetExtensionDiscount() : 0;
    // The discount is turned into the share to pay: 30 days at 10 with 20 percent off ask for 80
    // percent of 300. If that gives 240, a credit of 50 leaves 190.
    const std::int32_t full = kernel::PercentUtil::GetPercent(
        static_cast<std::int32_t>(tier.PricePerDay()) * durationDays, 100 - percentOff);
    // A credit that covers the whole amount still leaves a price of 1. This floor also keeps a
    // negative difference from wrapping in the unsigned cast below.
    const std::int32_t price = full - credit > 1 ? full - credit : 1;
    return std::make_unique<server::VOPrice>(static_cast<std::uint32_t>(price), server::Currency::Premium);
}

const PremiumAccountExtendData* ExtendPremiumAccountRequest::Option() const {
    return _boughtTier.FindOption(_durationDays);
}

// Only shows the popup; nothing is paid until its button is pressed. Without a message bus or a
// matching option it returns with no popup.
void ExtendPremiumAccountRequest::ShowConfirmationMessage() {
    if (_messageBus == nullptr) {
        return;
    }
    const kernel::ILoca* loca = _manager.Loca();
    const PremiumAccountExtendData* option = Option();
    if (option == nullptr) {
        platform::EngineLog::Error("[Premium] " + _boughtTierId + " sells no option of " +
                                   std::to_string(_durationDays) + " days; nothing is bought");
        return;
    }
    const std::string title = server::LocaText(loca, "extend_premium_account_confirmation_title");
    std::string text = server::LocaText(loca, "extend_premium_account_confirmation_text", "days",
                                        std::to_string(_durationDays));
    // The text is already translated, so this call passes no loca and only supplies the value for
    // the second placeholder.
    text = server::LocaText(nullptr, text, "tier", TierName(loca, &_boughtTier));
    std::optional<std::uint32_t> price;
    // The cast fails for a product price, which leaves the popup's price empty.
    if (const auto* currency = dynamic_cast<const server::VOPrice*>(SelectedPrice())) {
        price = currency->Price();
    }
    // The button's closure shares ownership, so the request survives until the popup lets go of
    // it. This requires that the request was created in a shared_ptr; otherwise shared_from_this
    // throws.
    auto self = std::static_pointer_cast<ExtendPremiumAccountRequest>(shared_from_this());
    std::vector<kernel::NotificationButton> buttons;
    buttons.emplace_back(server::LocaText(loca, "alert_button_ok"), [self](kernel::INotification& popup) {
        if (server::IPaymentManager* payments = self->_manager.Payments()) {
            payments->ExecuteRequest(*self);
        } else {
            platform::EngineLog::Warning("[Premium] no wallet to pay the premium account");
        }
        // The popup closes even when there is no wallet; that case is only logged.
        popup.Close();
    });
    kernel::NotificationConfig config("StandardNotification", std::move(buttons));
    // Product purchases and extensions of the same tier need no talk of credit or old tiers. They
    // return before the extra days are computed, so _extraDays keeps its 0. A first purchase in
    // currency takes the longer path below.
    const bool plain = _productPrice || (_isExtension && _account.CurrentTier() == _boughtTierId);
    if (plain) {
        auto data = std::make_shared<PremiumAccountConfirmationNotificationData>("", std::move(config), title,
                                                                                 text, true, price);
        _messageBus->Publish(kernel::ShowPopupMessage(self, "StandardNotification", std::move(data)));
        return;
    }
    const std::int32_t credit = _manager.GetExtensionDiscount();
    // The price before credit and without the floor of 1 that CalcPrice applies, so the comparison
    // below can see how much credit is left over.
    const std::int32_t longestPrice =
        kernel::PercentUtil::GetPercent(static_cast<std::int32_t>(_boughtTier.PricePerDay()) * _durationDays,
                                        100 - option->ExtensionDiscount);
    // Stored in the request, not just shown: ExecutePaidCommand adds these days, and Visit passes
    // them on as "extra_days". This has to happen before the purchase is executed.
    _extraDays = _manager.GetConvertedExtraDays(_boughtTier);
    const VOPremiumAccountTierTemplate* active = _manager.LevelManager().GetCurrentTier();
    std::string warning;
    // Warns only when the credit reaches or exceeds the price and no extra days make up for it.
    // With a price of 100, a credit of 130 and no extra days, the text names 30 as lost.
    if (longestPrice - credit <= 0 && _extraDays <= 0) {
        warning = server::LocaText(loca, "premium_account_extension_confirmation_warning", "old",
                                   TierName(loca, active));
        warning = server::LocaText(nullptr, warning, "lost_premium", std::to_string(credit - longestPrice));
    }
    // Names the tier being left, which exists only when the account moves from one tier to another
    // in the paid period.
    if (IsUpgrade(_account, _boughtTier)) {
        text += "\n" + server::LocaText(loca, "extend_premium_account_cofirmation_last_tier", "old",
                                        TierName(loca, active));
    }
    // Must be set before the config is moved into the data on the next line.
    config.Type = "PremiumAccountConfirmationNotification";
    auto data = std::make_shared<PremiumAccountConfirmationNotificationData>(warning, std::move(config),
                                                                             title, text, true, price);
    _messageBus->Publish(
        kernel::ShowPopupMessage(self, "PremiumAccountConfirmationNotification", std::move(data)));
}

// Repeats the option check for a request that did not go through the popup. The same condition
// made CalcPrice return null, so such a request has no price either.
server::CommandResult ExtendPremiumAccountRequest::ValidatePaidCommand() const {
    if (Option() == nullptr) {
        return server::CommandResult::Refused(_boughtTierId + " sells no option of " +
                                                  std::to_string(_durationDays) + " days",
                                              static_cast<std::int32_t>(server::PaymentFailure::Invalid));
    }
    return server::CommandResult::Passed();
}

// Applies bought and extra days in one step: 30 bought with 5 extra extend the account by 35.
void ExtendPremiumAccountRequest::ExecutePaidCommand() {
    _manager.ApplyPremiumAccountExtension(_boughtTier, _durationDays + _extraDays);
    const PremiumAccountExtendData* option = Option();
    // Stamps are given only for an extension, judged by the flag from construction; a first
    // purchase yields 0. The number travels in the message published afterwards.
    _newStamps = _isExtension && option != nullptr ? option->Stamps : 0;
}

void ExtendPremiumAccountRequest::PublishExecutionMessages() {
    platform::EngineLog::Info("[Premium] bought " + std::to_string(_durationDays) + " (+" +
                              std::to_string(_extraDays) + ") days of " + _boughtTierId +
                              (_isExtension ? " as an extension" : ""));
    if (_messageBus != nullptr) {
        // Carries the bought days without the extra ones, and a pointer to the tier, which is not
        // copied here.
        _messageBus->Publish(PremiumAccountExtendedMessage(shared_from_this(), &_boughtTier, _durationDays,
                                                           _isExtension, _newStamps));
    }
}

ChooseExtensionRewardCommand::ChooseExtensionRewardCommand(std::string productId)
    : _productId(std::move(productId)) {}

namespace {

// Null when there is no locator or when the registered product manager is not a
// features::ProductManager. A non-null result therefore also proves that the locator exists.
features::ProductManager* WarehouseProducts(kernel::IServiceLocator* locator) {
    return locator != nullptr
               ? dynamic_cast<features::ProductManager*>(locator->GetService<server::IProductManager>())
               : nullptr;
}

} // namespace

server::CommandResult ChooseExtensionRewardCommand::ValidateExecution() const {
    if (_productId.empty()) {
        return server::CommandResult::Refused("no reward product chosen");
    }
    const features::ProductManager* products = WarehouseProducts(kernel::ServiceLocator::Instance());
    // A missing product manager is refused with the same message as an unknown product.
    if (products == nullptr || products->FindProduct(_productId) == nullptr) {
        return server::CommandResult::Refused("reward " + _productId + " is not in the catalogue");
    }
    return server::CommandResult::Passed();
}

void ChooseExtensionRewardCommand::ExecuteCommand() {
    kernel::IServiceLocator* locator = kernel::ServiceLocator::Instance();
    features::ProductManager* products = WarehouseProducts(locator);
    const features::VOProduct* product = products != nullptr ? products->FindProduct(_productId) : nullptr;
    if (product == nullptr) {
        return; // checked by the validation
    }
    // Adds exactly one piece; the drop effect below uses the same amount.
    const kernel::MongoId& stack =
        products->AddWarehouseProduct(_productId, 1, false, std::nullopt, std::nullopt, false, false).StackId;
    // Kept for Visit, which passes it on as "user_product_id"; a null stack id becomes an empty
    // string.
    _stackId = stack.IsNull() ? std::string() : stack.ToString();
    // The reward flies from the middle of the screen, where the choice was made, to the menu.
    const auto* anchors = locator->GetService<server::IEffectAnchors>();
    // The product is already in the warehouse at this point, so a missing anchor service or bus
    // costs only the animation.
    if (anchors == nullptr || _messageBus == nullptr) {
        return;
    }
    server::CollectEffect effect = server::DropCollectEffect(product->Skin(), 1);
    const server::ScreenPoint canvas = anchors->CanvasMainSize();
    // Half of each side is the centre: a canvas of 1920 by 1080 starts the effect at 960, 540.
    effect.Start = {canvas.X / 2, canvas.Y / 2};
    effect.Target = anchors->ProductDropTarget();
    _messageBus->Publish(server::EffectMessage(shared_from_this(), std::move(effect)));
}

// Without a bus the message is skipped, and whatever depends on it, such as taking off the stamps,
// does not happen.
void ChooseExtensionRewardCommand::PublishExecutionMessages() {
    if (_messageBus != nullptr) {
        _messageBus->Publish(ExtensionRewardChosenMessage(shared_from_this(), _productId));
    }
}

} // namespace mirelon::store
