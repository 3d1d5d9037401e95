#include "server/wallet/PaymentManager.h"

#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/ServiceLocator.h"
#include "platform/core/Log.h"
#include "server/account/IStatistics.h"
#include "server/account/UserMessages.h"
#include "server/account/User.h"
#include "server/seams/IStorePaymentManager.h"
#include "server/wallet/BalanceChange.h"
#include "server/wallet/BalanceChangedMessage.h"
#include "server/wallet/IPaymentRequest.h"
#include "server/wallet/MirelonInternalPaymentService.h"
#include "server/wallet/PriceTotal.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace mirelon::server {

namespace {

std::string PriceTypeName(PriceType type) {
    for (const auto& m : platform::json::EnumNames<PriceType>::Members) {
        if (m.value == type) {
            return std::string(m.name);
        }
    }
    return std::to_string(static_cast<std::int32_t>(type));
}

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string Localized(const std::string& key) {
    if (auto* locator = kernel::ServiceLocator::Instance()) {
        if (auto* loca = locator->GetService<kernel::ILoca>()) {
            return loca->Get(key);
        }
    }
    return key;
}

std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        platform::EngineLog::Error("[Payment:r]Balance change overflows; the amount is capped");
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    }
    return sum;
}

} // namespace

PaymentManager::PaymentManager(MirelonInternalPaymentService* internalPaymentService, kernel::IMessageBus* messageBus,
                               IStatistics* statistics)
    : InitializableService(messageBus), _internalPaymentService(internalPaymentService), _statistics(statistics) {
    if (_bus != nullptr) {
        _permanentSubscriptions.push_back(_bus->Subscribe<UserDataReceivedMessage>([this](const UserDataReceivedMessage& m) {
            if (m.UserData() != nullptr) {
                OnUserDataReceived(m.UserData()->Balance());
            }
        }));
    }
    Balance(server::Balance());
}

PaymentManager::~PaymentManager() = default;

void PaymentManager::Balance(server::Balance value) {
    std::optional<server::Balance> old;
    if (_hasBalance) {
        old = _balance;
    }
    _balance = std::move(value);
    _hasBalance = true;
    if (_bus != nullptr) {
        _bus->Publish(BalanceChangedMessage(_sender, _balance, std::move(old)));
    }
}

void PaymentManager::OnUserDataReceived(const server::Balance& recordBalance) {
    _balance = recordBalance;
    _hasBalance = true;
}

void PaymentManager::UpdateBalance(const IBalanceChange& change) {
    server::Balance next = _balance;
    for (const Currency c : AllCurrencies) {
        next.UpdateBalance(c, SaturatingAdd(_balance.GetBalance(c), change.GetBalanceChange(c)));
    }
    Balance(std::move(next));
}

void PaymentManager::RegisterValidator(IPriceValidator& validator, PriceType type) {
    if (_validators.contains(type)) {
        throw std::logic_error("Tried to register second price validator for price type: " + PriceTypeName(type));
    }
    _validators[type] = &validator;
}

void PaymentManager::DeregisterValidator(IPriceValidator& /*validator*/, PriceType type) { _validators.erase(type); }

IPriceValidator& PaymentManager::ValidatorFor(PriceType type) {
    const auto it = _validators.find(type);
    if (it == _validators.end()) {
        throw std::logic_error("No price validator for price type: " + PriceTypeName(type));
    }
    return *it->second;
}

PaymentFailure PaymentManager::HasSufficientBalance(const IBasePrice& price, std::uint32_t amount) {
    return ValidatorFor(price.Type()).HasSufficientBalance(price, amount);
}

std::int64_t PaymentManager::Pay(const IBasePrice& price, std::uint32_t amount) {
    return ValidatorFor(price.Type()).Pay(price, amount);
}

std::unique_ptr<kernel::ShowPopupMessage> PaymentManager::ShowInsufficientAlert(const IBasePrice& price, std::uint32_t amount,
                                                                                PaymentFailure failure) {
    return ValidatorFor(price.Type()).ShowInsufficientAlert(price, amount, failure);
}

std::int32_t PaymentManager::GetMaxPossibleBuyAmount(const IBasePrice& price) {
    return ValidatorFor(price.Type()).GetMaxPossibleBuyAmount(price);
}

PaymentFailure PaymentManager::CurrencyValidator::HasSufficientBalance(const IBasePrice& price, std::uint32_t amount) {
    const auto* currencyPrice = dynamic_cast<const VOPrice*>(&price);
    if (currencyPrice == nullptr) {
        return PaymentFailure::Invalid;
    }
    if (!PriceTotal(currencyPrice->Price(), amount)) {
        platform::EngineLog::Warning("[Payment:r]Refused a payment whose total does not fit 64 bits");
        return PaymentFailure::Invalid;
    }
    if (_wallet._balance.IsSufficient(*currencyPrice, amount)) {
        return PaymentFailure::None;
    }
    return currencyPrice->Currency() == Currency::Default ? PaymentFailure::Balance : PaymentFailure::BalancePremium;
}

std::int64_t PaymentManager::CurrencyValidator::Pay(const IBasePrice& price, std::uint32_t amount) {
    const auto* currencyPrice = dynamic_cast<const VOPrice*>(&price);
    const auto total = currencyPrice != nullptr ? PriceTotal(currencyPrice->Price(), amount) : std::nullopt;
    if (!total) {
        throw std::logic_error("Pay of a price that failed its check");
    }
    if (currencyPrice->Currency() == Currency::Premium && _wallet._statistics != nullptr) {
        _wallet._statistics->IncrementStat("cashback_premium_count", static_cast<float>(*total));
    }
    BalanceChange change;
    change.UpdateBalanceChange(currencyPrice->Currency(), -*total);
    _wallet.UpdateBalance(change);
    return *total;
}

std::unique_ptr<kernel::ShowPopupMessage> PaymentManager::CurrencyValidator::ShowInsufficientAlert(const IBasePrice& price,
                                                                                                   std::uint32_t /*amount*/,
                                                                                                   PaymentFailure /*failure*/) {
    const auto* currencyPrice = dynamic_cast<const VOPrice*>(&price);
    Currency currency = currencyPrice != nullptr ? currencyPrice->Currency() : Currency::Default;
    if (!IsKnownCurrency(currency) || currency == Currency::Premium) {
        if (currency == Currency::Premium) {
            if (auto* locator = kernel::ServiceLocator::Instance()) {
                if (auto* store = locator->GetService<IStorePaymentManager>()) {
                    store->OpenPaymentWindow();
                }
            }
            return nullptr;
        }
        currency = Currency::Default;
    }
    const std::string name = Lower(CurrencyName(currency));
    std::string text = Localized("purchase_error_balance_" + name + "_text");
    std::string label;
    switch (currency) {
    case Currency::Amber:
    case Currency::Friend_point:
        label = "alert_button_ok";
        break;
    case Currency::Event:
        label = "button_to_event_balance_shop";
        break;
    default:
        label = "purchase_go_to_bank_" + name;
        break;
    }
    if (currency == Currency::Amber || currency == Currency::Friend_point || currency == Currency::Event) {
        const std::string token = "{amount}";
        if (const auto at = text.find(token); at != std::string::npos) {
            text.replace(at, token.size(), std::to_string(price.Price()));
        }
    }
    kernel::IMessageBus* bus = _wallet._bus;
    const bool closesCurrent = currency == Currency::Default || currency == Currency::Fuel;
    kernel::NotificationButton button(Localized(label),
                                      [bus, closesCurrent, sender = &_wallet._sender](kernel::INotification& popup) {
                                          if (closesCurrent && bus != nullptr) {
                                              bus->Publish(kernel::CloseCurrentPopupMessage(*sender));
                                          } else {
                                              popup.Close();
                                          }
                                      },
                                      true, "", "", false, false);
    kernel::NotificationConfig config("InsufficientCurrencyNotification", {std::move(button)});
    auto data = std::make_shared<kernel::StandardNotificationData>(
        std::move(config), Localized("purchase_error_balance_" + name + "_title"), std::move(text), true, "",
        kernel::PopupPriority::PRIORITY_STANDARD, false);
    return std::make_unique<kernel::ShowPopupMessage>(_wallet._sender, "InsufficientCurrencyNotification", std::move(data),
                                                      0.0f, true, false);
}

std::int32_t PaymentManager::CurrencyValidator::GetMaxPossibleBuyAmount(const IBasePrice& price) {
    const auto* currencyPrice = dynamic_cast<const VOPrice*>(&price);
    if (currencyPrice == nullptr || currencyPrice->Price() == 0) {
        return 0;
    }
    const std::int64_t units = _wallet._balance.GetBalance(currencyPrice->Currency()) / currencyPrice->Price();
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(units, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

std::optional<VOPrice> PaymentManager::GetBuyOption(const std::string& identifier) const {
    if (!_buyOptions) {
        platform::EngineLog::Warning("[Payment:r]BuyOption " + identifier + " asked for before the options arrived");
        return std::nullopt;
    }
    const auto it = _buyOptions->find(identifier);
    if (it == _buyOptions->end()) {
        platform::EngineLog::Warning("[Payment:r]Unknown BuyOption " + identifier);
        return std::nullopt;
    }
    return it->second.Price();
}

void PaymentManager::OnBuyOptionsReceived(const std::vector<VOBuyOption>& options) {
    if (!_buyOptions) {
        _buyOptions.emplace();
    }
    for (const auto& option : options) {
        if (option.Id().IsNull()) {
            platform::EngineLog::Warning("[Payment:r]Skipped a buy option without an id");
            continue;
        }
        (*_buyOptions)[option.Id().ToString()] = option;
    }
    IsInitializedSelf(true);
}

void PaymentManager::RequestBuyOptions() {
    if (_internalPaymentService == nullptr) {
        platform::EngineLog::Error("[Payment:r]No payment service: buy options cannot be requested");
        return;
    }
    _internalPaymentService->GetBuyOptions(
        std::nullopt, [this](const std::vector<VOBuyOption>& options) { OnBuyOptionsReceived(options); },
        [](const WebError& error) { platform::EngineLog::Error("[Payment:r]getBuyOptions failed: " + error.message); });
}

void PaymentManager::GetPaymentData() { RequestBuyOptions(); }

void PaymentManager::ExecuteRequest(IPaymentRequest& request) {
    request.Balance(this);
    request.Execute();
}

VOPrice PaymentManager::GetCompletionPrice(float completionPrice, float elapsedTime, float duration, float amount) const {
    const float remaining = std::max(0.0f, duration - elapsedTime);
    const float price = duration > 0 ? std::ceil(remaining / duration * completionPrice * amount) : 0.0f;
    return VOPrice(static_cast<std::uint32_t>(std::clamp(price, 0.0f, 4294967040.0f)), Currency::Premium, false, false);
}

const VOPromoRewardTemplate* PaymentManager::GetPromoReward(const std::string& /*id*/) const { return nullptr; }

void PaymentManager::InitializeSelf() {
    RegisterValidator(_currencyValidator, PriceType::Balance);
    RegisterValidator(_productValidator, PriceType::Product);
    IsInitializedSelf(true);
}

void PaymentManager::DeInitializeSelf() {
    _validators.clear();
    IsInitializedSelf(false);
}

} // namespace mirelon::server
