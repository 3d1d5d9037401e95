/*
 * Holds the player's balance and everything that checks, changes or refills it. A paid command
 * enters through ExecuteRequest and comes back with HasSufficientBalance and Pay, which are passed
 * to the validator registered for the price's type. Currency payments end in UpdateBalance, which
 * stores the new balance and announces it in one message. Buy options, promotion rewards and the
 * payment event are requested from the payment service and kept for later lookups. InitializeSelf
 * has to register the validators before a price can be tested.
 */
#include "server/wallet/PaymentManager.h"

#include "kernel/messages/DeepLinkMessage.h"
#include "kernel/messages/EnclosureInterfaceMessages.h"
#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/messages/Navigate.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/Logger.h"
#include "kernel/values/DateUtils.h"
#include "platform/core/Log.h"
#include "server/account/IStatistics.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "server/account/User.h"
#include "server/account/UserMessages.h"
#include "server/seams/IEventManager.h"
#include "server/seams/IParkInput.h"
#include "server/seams/IStorePaymentManager.h"
#include "server/seams/PaymentEventUpdatedMessage.h"
#include "server/wallet/BalanceChange.h"
#include "server/wallet/BalanceChangedMessage.h"
#include "server/wallet/IPaymentRequest.h"
#include "server/wallet/MirelonInternalPaymentService.h"
#include "server/wallet/PaymentNotificationData.h"
#include "server/wallet/PriceTotal.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace mirelon::server {

namespace {

// A value outside the enumeration is shown as its number, so the error texts built from it still
// identify the type.
std::string PriceTypeName(PriceType type) {
    for (const auto& m : platform::json::EnumNames<PriceType>::Members) {
        if (m.value == type) {
            return std::string(m.name);
        }
    }
    return std::to_string(static_cast<std::int32_t>(type));
}

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char may hold.
std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Without the text service the key itself is shown, so a popup can still be built.
std::string Localized(const kernel::Later<kernel::ILoca>& loca, const std::string& key) {
    kernel::ILoca* texts = loca.Get();
    return texts != nullptr ? texts->Get(key) : key;
}

// Answers the first decoration event in the order of the active list, or nothing when none runs or
// there is no event manager.
std::optional<std::string> FirstDecorationEventId(const IEventManager* events) {
    if (events != nullptr) {
        for (const auto& e : events->ActiveEvents()) {
            if (e.Kind == EventKind::DecoEvent) {
                return e.Id;
            }
        }
    }
    return std::nullopt;
}

// A sum beyond 64 bits stops at the nearest limit and does not wrap round to the other sign. Two
// numbers of opposite sign cannot overflow, so the sign of b alone tells which limit was passed:
// the maximum plus 1 stays the maximum.
std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        platform::EngineLog::Error("[Payment:r]Balance change overflows; the amount is capped");
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    }
    return sum;
}

} // namespace

PaymentManager::PaymentManager(MirelonInternalPaymentService* internalPaymentService,
                               kernel::IMessageBus& messageBus, IStatistics* statistics,
                               kernel::Later<IEventManager> events, kernel::Later<IUserManager> users,
                               kernel::Later<IStorePaymentManager> store, kernel::Later<IParkInput> parkInput,
                               kernel::Later<IProductManager> products, kernel::Later<kernel::ILoca> loca,
                               kernel::Later<kernel::DateUtils> clock)
    : InitializableService(messageBus), _events(events), _users(users), _store(store), _parkInput(parkInput),
      _loca(loca), _clock(clock), _internalPaymentService(internalPaymentService), _statistics(statistics),
      _productValidator(products, loca) {
    // These subscriptions are made at construction and DeInitializeSelf leaves them alone, so a
    // player record that arrives before initialization is still taken over.
    _permanentSubscriptions.push_back(
        _bus->Subscribe<UserDataReceivedMessage>([this](const UserDataReceivedMessage& m) {
            if (m.UserData() != nullptr) {
                OnUserDataReceived(m.UserData()->Balance());
            }
        }));
    _permanentSubscriptions.push_back(
        _bus->Subscribe<kernel::DeepLinkMessage>([this](const kernel::DeepLinkMessage& m) {
            if (m.LinkType == kernel::DeepLinkType::Item) {
                OpenStoreFromLink();
            }
        }));
    _permanentSubscriptions.push_back(_bus->Subscribe<kernel::LoadingScreenHiddenMessage>(
        [this](const kernel::LoadingScreenHiddenMessage&) {
            // Asks again when the options are still missing or came back empty by the time the
            // loading screen goes away.
            if (!_buyOptions || _buyOptions->empty()) {
                RequestBuyOptions();
            }
        }));
    // Starts from an empty balance and announces it, after the subscriptions are in place.
    Balance(server::Balance());
}

PaymentManager::~PaymentManager() = default;

void PaymentManager::Balance(server::Balance value) {
    // Stays empty for the first balance ever set, so that observers can tell a start from a
    // change.
    std::optional<server::Balance> old;
    if (_hasBalance) {
        old = _balance;
    }
    _balance = std::move(value);
    _hasBalance = true;
    // The balance has changed: a failing display of it must not stop the payment or the command
    // that made the change half way.
    try {
        _bus->Publish(BalanceChangedMessage(_sender, _balance, std::move(old)));
    } catch (const std::exception& e) {
        kernel::Logger::Log(std::string("[Payment:r]A balance display failed: ") + e.what(),
                            kernel::LogLevel::Error);
    }
}

// Takes the balance of a received player record as it is. Unlike Balance(value), it publishes no
// BalanceChangedMessage.
void PaymentManager::OnUserDataReceived(const server::Balance& recordBalance) {
    _balance = recordBalance;
    _hasBalance = true;
}

// Works on a copy and stores it once at the end, so a change that touches several currencies gives
// one message and no observer sees it half applied.
void PaymentManager::UpdateBalance(const IBalanceChange& change) {
    server::Balance next = _balance;
    for (const Currency c : AllCurrencies) {
        next.UpdateBalance(c, SaturatingAdd(_balance.GetBalance(c), change.GetBalanceChange(c)));
    }
    Balance(std::move(next));
}

// Keeps a bare pointer: the validator stays the caller's and must live until it is deregistered or
// the wallet is deinitialized.
void PaymentManager::RegisterValidator(IPriceValidator& validator, PriceType type) {
    if (_validators.contains(type)) {
        throw std::logic_error("Tried to register second price validator for price type: " +
                               PriceTypeName(type));
    }
    _validators[type] = &validator;
}

// Afterwards a price of this type makes ValidatorFor throw, until another validator is registered
// for it.
void PaymentManager::DeregisterValidator(IPriceValidator& /*validator*/, PriceType type) {
    _validators.erase(type);
}

// The one lookup behind the four forwarding methods below. A type without a validator is a
// programming error and throws; it is not reported as a failed payment.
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

std::unique_ptr<kernel::ShowPopupMessage>
PaymentManager::ShowInsufficientAlert(const IBasePrice& price, std::uint32_t amount, PaymentFailure failure) {
    return ValidatorFor(price.Type()).ShowInsufficientAlert(price, amount, failure);
}

std::int32_t PaymentManager::GetMaxPossibleBuyAmount(const IBasePrice& price) {
    return ValidatorFor(price.Type()).GetMaxPossibleBuyAmount(price);
}

PaymentFailure PaymentManager::CurrencyValidator::HasSufficientBalance(const IBasePrice& price,
                                                                       std::uint32_t amount) {
    // The validator is chosen by the price's Type(), which does not prove its class, so the cast
    // is tested.
    const auto* currencyPrice = dynamic_cast<const VOPrice*>(&price);
    if (currencyPrice == nullptr) {
        return PaymentFailure::Invalid;
    }
    // Tested before the balance: 5,000,000 x 1,000 is 5,000,000,000 and does not fit. Such a total
    // is Invalid and not a shortage, since more currency would not make it payable.
    if (!PayableTotal(currencyPrice->Price(), amount)) {
        platform::EngineLog::Warning("[Payment:r]Refused a payment whose total does not fit 32 bits");
        return PaymentFailure::Invalid;
    }
    if (_wallet._balance.IsSufficient(*currencyPrice, amount)) {
        return PaymentFailure::None;
    }
    return currencyPrice->Currency() == Currency::Default ? PaymentFailure::Balance
                                                          : PaymentFailure::BalancePremium;
}

// Takes the total from the balance and answers it, positive, as the paid quantity. It does not
// test the balance again, so the caller must have had None from HasSufficientBalance. A wrong
// price class or an unfit total throws before anything is changed.
std::int64_t PaymentManager::CurrencyValidator::Pay(const IBasePrice& price, std::uint32_t amount) {
    const auto* currencyPrice = dynamic_cast<const VOPrice*>(&price);
    const auto total = currencyPrice != nullptr ? PayableTotal(currencyPrice->Price(), amount) : std::nullopt;
    if (!total) {
        throw std::logic_error("Pay of a price that failed its check");
    }
    if (currencyPrice->Currency() == Currency::Premium && _wallet._statistics != nullptr) {
        _wallet._statistics->IncrementStat("cashback_premium_count", static_cast<float>(*total));
    }
    // Coins spent also fill the piggy bank. This and the statistic come before UpdateBalance, so
    // observers of the balance message already find both up to date.
    if (currencyPrice->Currency() == Currency::Default) {
        _wallet.FeedPiggyBank(*total);
    }
    BalanceChange change;
    change.UpdateBalanceChange(currencyPrice->Currency(), -*total);
    _wallet.UpdateBalance(change);
    return *total;
}

// Builds the shortage popup for one currency, or opens the store for premium. Text, title and
// button label are found by keys made from the currency's lower-case name, such as
// "purchase_error_balance_friend_point_text", so a new currency needs matching texts.
std::unique_ptr<kernel::ShowPopupMessage>
PaymentManager::CurrencyValidator::ShowInsufficientAlert(const IBasePrice& price, std::uint32_t /*amount*/,
                                                         PaymentFailure /*failure*/) {
    const auto* currencyPrice = dynamic_cast<const VOPrice*>(&price);
    Currency currency = currencyPrice != nullptr ? currencyPrice->Currency() : Currency::Default;
    // Premium has no popup: the store's payment window opens at once, and nullptr tells the caller
    // that there is nothing to publish. A currency outside the enumeration has no name to build
    // keys from and is treated as coins.
    if (!IsKnownCurrency(currency) || currency == Currency::Premium) {
        if (currency == Currency::Premium) {
            if (IStorePaymentManager* store = _wallet._store.Get()) {
                store->OpenPaymentWindow();
            }
            return nullptr;
        }
        currency = Currency::Default;
    }
    const std::string name = Lower(CurrencyName(currency));
    std::string text = Localized(_wallet._loca, "purchase_error_balance_" + name + "_text");
    std::string label;
    switch (currency) {
    case Currency::Amber:
    case Currency::Friend_point:
        label = "alert_button_ok";
        break;
    case Currency::Event:
        label = "button_to_event_balance_shop";
        break;
    // Coins and fuel arrive here, giving "purchase_go_to_bank_default" and
    // "purchase_go_to_bank_fuel".
    default:
        label = "purchase_go_to_bank_" + name;
        break;
    }
    if (currency == Currency::Amber || currency == Currency::Friend_point || currency == Currency::Event) {
        const std::string token = "{amount}";
        // A text without the placeholder is shown unchanged.
        if (const auto at = text.find(token); at != std::string::npos) {
            text.replace(at, token.size(), std::to_string(price.Price()));
        }
    }
    // The button is pressed long after this method has returned, so the handlers capture what they
    // need by value. The sender is a pointer into the wallet, which therefore has to outlive the
    // popup.
    kernel::IMessageBus* bus = _wallet._bus;
    const kernel::MessageSender* sender = &_wallet._sender;
    kernel::NotificationButton::Handler onClick;
    if (currency == Currency::Default || currency == Currency::Fuel) {
        // One handler serves both shops: coins lead to the bank window with fade-in and advisor,
        // fuel to the fuel shop without them.
        const bool bank = currency == Currency::Default;
        onClick = [bus, sender, bank](kernel::INotification&) {
            if (bus == nullptr) {
                return;
            }
            bus->Publish(kernel::CloseCurrentPopupMessage(*sender));
            bus->Publish(kernel::Navigate(*sender, bank ? "BankWindow" : "FuelShopWindow",
                                          kernel::NavigateAction::Show,
                                          {.ShowFadeIn = bank, .ShowAdvisor = bank}));
        };
    } else {
        // Captures the event manager's holder and not an event, so the event is looked up when the
        // button is pressed and not when the popup was built.
        onClick = [bus, sender, events = _wallet._events](kernel::INotification& popup) {
            popup.Close();
            if (bus != nullptr) {
                // The event shop's window action names the first running decoration event (empty: none).
                bus->Publish(
                    kernel::Navigate(*sender, "EventShopWindow", kernel::NavigateAction::Show,
                                     {.WindowAction = FirstDecorationEventId(events.Get()).value_or("")}));
            }
        };
    }
    kernel::NotificationButton button(Localized(_wallet._loca, label), std::move(onClick));
    kernel::NotificationConfig config("InsufficientCurrencyNotification", {std::move(button)});
    auto data = std::make_shared<PaymentNotificationData>(
        std::move(config), Localized(_wallet._loca, "purchase_error_balance_" + name + "_title"),
        std::move(text), true, "", kernel::PopupPriority::PRIORITY_STANDARD, false);
    // The price is added when it is a currency price; a different price class still gets the coin
    // popup, without it.
    if (currencyPrice != nullptr) {
        data->Price = *currencyPrice;
    }
    return std::make_unique<kernel::ShowPopupMessage>(_wallet._sender, "InsufficientCurrencyNotification",
                                                      std::move(data));
}

// Whole units the balance can pay: 250 coins at 100 each give 2. A free price answers 0, which
// also avoids dividing by zero, so a caller must not read 0 as a shortage without looking at the
// price.
std::int32_t PaymentManager::CurrencyValidator::GetMaxPossibleBuyAmount(const IBasePrice& price) {
    const auto* currencyPrice = dynamic_cast<const VOPrice*>(&price);
    if (currencyPrice == nullptr || currencyPrice->Price() == 0) {
        return 0;
    }
    const std::int64_t units =
        _wallet._balance.GetBalance(currencyPrice->Currency()) / currencyPrice->Price();
    // The quotient has 64 bits and is limited before the cast, because a large balance at a price
    // of 1 can exceed the 32-bit result.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(units, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// Tells two cases apart in the log: no answer has arrived yet, or the answer did not contain the
// id. The price is returned by value, so a later answer does not affect it.
std::optional<VOPrice> PaymentManager::GetBuyOption(const std::string& identifier) const {
    if (!_buyOptions) {
        platform::EngineLog::Warning("[Payment:r]BuyOption " + identifier +
                                     " asked for before the options arrived");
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
    // Even an empty answer creates the map, and from then on a missing id counts as unknown and no
    // longer as too early.
    if (!_buyOptions) {
        _buyOptions.emplace();
    }
    // Answers are merged: an option with a known id replaces the old one, and options that a later
    // answer leaves out are kept.
    for (const auto& option : options) {
        if (option.Id().IsNull()) {
            platform::EngineLog::Warning("[Payment:r]Skipped a buy option without an id");
            continue;
        }
        (*_buyOptions)[option.Id().ToString()] = option;
    }
    IsInitializedSelf(true);
}

// Asks for the options without naming one. The callback holds this wallet's bare pointer, so the
// wallet has to be alive when the answer comes. A failed request is logged and leaves the stored
// options as they were.
void PaymentManager::RequestBuyOptions() {
    if (_internalPaymentService == nullptr) {
        platform::EngineLog::Error("[Payment:r]No payment service: buy options cannot be requested");
        return;
    }
    _internalPaymentService->GetBuyOptions(
        std::nullopt, [this](const std::vector<VOBuyOption>& options) { OnBuyOptionsReceived(options); },
        [](const WebError& error) {
            platform::EngineLog::Error("[Payment:r]getBuyOptions failed: " + error.message);
        });
}

void PaymentManager::GetPaymentData() {
    RequestBuyOptions();
    // RequestBuyOptions has already logged the missing service, so this returns without a second
    // message.
    if (_internalPaymentService == nullptr) {
        return;
    }
    // Handlers are added once: added on every call they would store and announce each answer
    // once per earlier call.
    if (_callHandlers.empty()) {
        _callHandlers.push_back(_internalPaymentService->getPromoRewards.OnComplete(
            [this](const std::vector<VOPromoRewardTemplate>& rewards) { OnPromoRewardsReceived(rewards); }));
        _callHandlers.push_back(_internalPaymentService->getPromoRewards.OnError([](const WebError& error) {
            platform::EngineLog::Error("[Payment:r]getPromoRewards failed: " + error.message);
        }));
        _callHandlers.push_back(_internalPaymentService->getPaymentEvent.OnComplete(
            [this](const nlohmann::json& paymentEvent) { OnPaymentEventReceived(paymentEvent); }));
        _callHandlers.push_back(_internalPaymentService->getPaymentEvent.OnError([](const WebError& error) {
            platform::EngineLog::Error("[Payment:r]getPaymentEvent failed: " + error.message);
        }));
    }
    _internalPaymentService->GetPromoRewards();
    _internalPaymentService->GetPaymentEvent();
}

// Replaces the whole list, so pointers handed out earlier by GetPromoReward must not be used after
// a new answer.
void PaymentManager::OnPromoRewardsReceived(const std::vector<VOPromoRewardTemplate>& rewards) {
    _promoRewardTemplates = rewards;
}

void PaymentManager::OnPaymentEventReceived(const nlohmann::json& paymentEvent) {
    const kernel::DateUtils* clock = _clock.Get();
    // Without a clock the device time is passed on as 0.
    const std::int64_t deviceNow = clock != nullptr ? clock->GetLocalUnixTicks(kernel::TimeSpan{}) / 1000 : 0;
    auto event = ReadGamePaymentEvent(paymentEvent, deviceNow);
    // An answer that yields no event clears the stored one, and the message still goes out with
    // nullptr so that displays can drop the old event. A holder of the earlier event keeps it
    // alive through its shared pointer.
    _paymentEvent = event ? std::make_shared<const VOPaymentEvent>(std::move(*event)) : nullptr;
    _bus->Publish(PaymentEventUpdatedMessage(_sender, _paymentEvent));
}

// Adds spent coins to the player's piggy bank. Nothing is counted while a piggy bank payment is
// pending, when no piggy bank event runs, or once the bank has been collected.
void PaymentManager::FeedPiggyBank(std::int64_t coins) {
    IEventManager* events = _events.Get();
    if (events == nullptr || events->IsPiggyBankPaymentPending()) {
        return;
    }
    const auto active = events->ActiveEvents();
    if (std::none_of(active.begin(), active.end(),
                     [](const ActiveEvent& e) { return e.Kind == EventKind::PiggyBankEvent; })) {
        return;
    }
    IUserManager* users = _users.Get();
    IUser* user = users != nullptr ? users->User() : nullptr;
    if (user == nullptr || user->PiggyBank().Collected()) {
        return;
    }
    // Changes a copy and sets it back through the user, so the user object receives the new value
    // as a whole.
    server::PiggyBank bank = user->PiggyBank();
    // Added in 64 bits and then limited, since the counter holds 32: 2,147,483,000 and 1,000 more
    // stop at 2,147,483,647.
    const std::int64_t spent = std::clamp<std::int64_t>(static_cast<std::int64_t>(bank.SpendCoins()) + coins,
                                                        std::numeric_limits<std::int32_t>::min(),
                                                        std::numeric_limits<std::int32_t>::max());
    bank.SpendCoins(static_cast<std::int32_t>(spent));
    user->PiggyBank(bank);
}

// Opens the store for an item link. A link that comes before the store is ready is dropped and not
// kept for later.
void PaymentManager::OpenStoreFromLink() {
    IStorePaymentManager* store = _store.Get();
    if (store == nullptr || !store->PaymentModuleInitialized()) {
        return;
    }
    // The care, feed and play interfaces are switched off and a running drag in the park is ended
    // before the window opens over them.
    _bus->Publish(kernel::ToggleCareInterfaceMessage(_sender, nullptr, false));
    _bus->Publish(kernel::ToggleFeedInterfaceMessage(_sender, false, nullptr, false));
    _bus->Publish(kernel::TogglePlayInterfaceMessage(_sender, nullptr, false));
    if (IParkInput* park = _parkInput.Get()) {
        park->ForceEndDrag();
    }
    store->OpenPaymentWindow(kernel::Navigate(_sender, "PaymentWindow", kernel::NavigateAction::Show,
                                              {.ShowFadeIn = true,
                                               .ShowAdvisor = true,
                                               .Tracking = false,
                                               .DeleteHistory = true,
                                               .ShowNextWindowInHistory = false}));
}

void PaymentManager::ExecuteRequest(IPaymentRequest& request) {
    // The wallet must be set before Execute, because the request tests and pays its price through
    // the wallet it was given.
    request.Balance(this);
    request.Execute();
}

// Charges for the share of time still left, rounded up. With a price of 10, 900 of 3600 elapsed
// and an amount of 1, that is 0.75 x 10 = 7.5, so 8. Time past the end counts as nothing left and
// costs 0, as does a duration of 0 or less.
VOPrice PaymentManager::GetCompletionPrice(float completionPrice, float elapsedTime, float duration,
                                           float amount) const {
    const float remaining = std::max(0.0f, duration - elapsedTime);
    const float price = duration > 0 ? std::ceil(remaining / duration * completionPrice * amount) : 0.0f;
    // 4294967040 is the largest float below 2 to the power of 32. Converting a larger float to a
    // 32-bit unsigned number would be undefined, so the price is limited first.
    return VOPrice(static_cast<std::uint32_t>(std::clamp(price, 0.0f, 4294967040.0f)), Currency::Premium,
                   false, false);
}

// The result points into the stored list and belongs to the wallet; use it at once and do not keep
// it.
const VOPromoRewardTemplate* PaymentManager::GetPromoReward(const std::string& id) const {
    const auto it = std::find_if(_promoRewardTemplates.begin(), _promoRewardTemplates.end(),
                                 [&](const VOPromoRewardTemplate& r) { return r.Id() == id; });
    return it != _promoRewardTemplates.end() ? &*it : nullptr;
}

const VOPaymentReward* PaymentManager::GetPaymentReward(const std::string& id) const {
    const auto it = std::find_if(_paymentRewards.begin(), _paymentRewards.end(),
                                 [&](const VOPaymentReward& r) { return r.Id().ToString() == id; });
    return it != _paymentRewards.end() ? &*it : nullptr;
}

// The validators are members of the wallet, so the registered pointers stay valid as long as it
// lives. A second call without DeInitializeSelf in between throws, as both types are already
// taken.
void PaymentManager::InitializeSelf() {
    RegisterValidator(_currencyValidator, PriceType::Balance);
    RegisterValidator(_productValidator, PriceType::Product);
    IsInitializedSelf(true);
}

// Removes every validator, including any registered from outside, which makes a later
// InitializeSelf possible. Balance, buy options and subscriptions remain.
void PaymentManager::DeInitializeSelf() {
    _validators.clear();
    IsInitializedSelf(false);
}

} // namespace mirelon::server
