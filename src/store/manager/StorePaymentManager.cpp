/*
 * Runs the real-money store between the game server, the device's payment module and the popups.
 * InitializeSelf connects the module's events and loads the package config, which feeds both the
 * module and the view rows. A purchase leaves through BuyPaymentItem and returns as a module
 * event, while its rewards arrive as pending payments in a simulation answer, which OfferPayment
 * shows and CollectPayment books. The starter pack runs beside this, requested by CheckStarterPack
 * and announced over the bus. Service handles are resolved when used and may give null, and
 * request callbacks first check that the manager still exists.
 */
#include "store/manager/StorePaymentManager.h"

#include "content/localisation/Loca.h"
#include "features/products/VOProduct.h"
#include "kernel/messages/ErrorNotificationData.h"
#include "kernel/messages/InitializationMessages.h"
#include "kernel/messages/Navigate.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/messages/WindowMessages.h"
#include "kernel/packages/ServiceManager.h"
#include "kernel/seams/IGameReloader.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/ErrorLogger.h"
#include "kernel/services/GameConstantKeys.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/Bootstrap.h"
#include "kernel/startup/ServiceCatalog.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/json/MongoIdJson.h"
#include "park/simulation/ParkSimulationResponse.h"
#include "platform/core/Log.h"
#include "platform/json/Reader.h"
#include "platform/storage/IKeyValueStore.h"
#include "server/account/IStatistics.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "server/account/LevelMessages.h"
#include "server/account/UserService.h"
#include "server/seams/IAction.h"
#include "server/seams/IAttributionService.h"
#include "server/seams/IUnlockManager.h"
#include "server/seams/PaymentEventUpdatedMessage.h"
#include "server/seams/RewardNotificationData.h"
#include "server/transport/IRemoteServices.h"
#include "server/transport/WebError.h"
#include "server/wallet/IPaymentManager.h"
#include "server/wallet/VOUserPayment.h"
#include "store/manager/FetchPayedPremiumCommand.h"
#include "store/manager/StarterpackMessages.h"
#include "store/manager/StoreNotificationData.h"
#include "store/manager/StorePaymentService.h"
#include "store/payment/MirelonPaymentService.h"
#include "tasks/actions/Action.h"
#include "tasks/conditions/StarterPackageBoughtCondition.h"
#include "ui/hud/UnlockMessages.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>

namespace mirelon::store {

namespace {

using platform::EngineLog;

// Replaces each $name$ in the text by its value, one token after the other: with amount = 50,
// "Pick for $amount$" becomes "Pick for 50". Without a text service the key itself serves as the
// text.
std::string TextWithTokens(const kernel::ILoca* texts, const std::string& key,
                           const content::TokenDictionary& tokens) {
    std::string text = texts != nullptr ? texts->Get(key) : key;
    for (const auto& [name, value] : tokens) {
        const std::string token = "$" + name + "$";
        // The search goes on behind the inserted value, so a value that contains its own token is
        // not expanded again and the loop ends.
        for (std::size_t at = text.find(token); at != std::string::npos;
             at = text.find(token, at + value.size())) {
            text.replace(at, token.size(), value);
        }
    }
    return text;
}

// The match is exact. A longer message that merely contains one of these words counts as a
// purchase error and gets the popup in PaymentModuleOnError.
bool IsStoreInitialisationFailure(const std::string& message) {
    return message == "AppNotKnown" || message == "PurchasingUnavailable" || message == "NoProductsAvailable";
}

} // namespace

// Keeps the handles and subscribes to the bus; the config is not requested before InitializeSelf.
// The handlers capture this, so their subscriptions are held in members.
StorePaymentManager::StorePaymentManager(
    StorePaymentService& paymentService, kernel::IMessageBus& bus, server::IStatistics* statistics,
    kernel::Later<server::IUserManager> users, kernel::Later<kernel::Bootstrap> root,
    kernel::Later<kernel::ILoca> loca, kernel::Later<kernel::DateUtils> clock,
    kernel::Later<platform::IKeyValueStore> settings, kernel::Later<server::IUnlockManager> unlocks,
    kernel::Later<kernel::ErrorLogger> errors, kernel::Later<kernel::IGameReloader> reloader,
    kernel::Later<server::IActionFactory> actions, kernel::Later<kernel::IGameConstants> constants,
    kernel::Later<server::IProductManager> products, kernel::Later<server::IAttributionService> attribution,
    kernel::Later<server::IPaymentManager> wallet, kernel::Later<server::UserService> userService)
    : InitializableService(bus), _paymentService(paymentService), _bus(bus), _statistics(statistics),
      _userManager(users), _root(root), _loca(loca), _clock(clock), _settings(settings), _unlocks(unlocks),
      _errors(errors), _reloader(reloader), _actions(actions), _constants(constants), _products(products),
      _attribution(attribution), _wallet(wallet), _userService(userService) {
    // Looked up when InitializeSelf calls it, not at construction. HasService is asked first
    // because GetService returns a reference, which cannot stand for an absent service.
    _paymentSource = [this]() -> MirelonPaymentService* {
        kernel::Bootstrap* bootstrap = _root.Get();
        if (bootstrap == nullptr || !bootstrap->Packages().HasService<MirelonPaymentService>()) {
            return nullptr;
        }
        return &bootstrap->Packages().GetService<MirelonPaymentService>();
    };
    _allCores =
        _bus.Subscribe<kernel::AllCoresInitializedMessage>([this](const auto&) { EverythingInitialized(); });
    _simulation = _bus.Subscribe<park::ParkBackendSimulationMessage>(
        [this](const auto& message) { OnSimTick(message); });
    // The player record arrives after this manager is built: its features are sorted first.
    _setupFeatures = _bus.Subscribe<ui::SetupFeaturesMessage>([this](const auto&) { CheckStarterPack(); });
    _levelReached = _bus.Subscribe<server::LevelReachedMessage>([this](const auto&) { CheckStarterPack(); });
    _gameEventUpdated = _bus.Subscribe<server::PaymentEventUpdatedMessage>(
        [this](const server::PaymentEventUpdatedMessage& message) {
            OnGamePaymentEvent(message.PaymentEvent());
        });
    _featureUnlocked = _bus.Subscribe<ui::UnlockedNewFeatureMessage>([this](const auto& message) {
        // Other features unlock through the same message; the test keeps them from causing a
        // request for the pack.
        if (message.Feature == server::UnlockFeature::starterpack) {
            CheckStarterPack();
        }
    });
}

StorePaymentManager::~StorePaymentManager() {
    *_alive = false;
    // The condition was built with a reference to this manager, so it has to be deregistered while
    // the manager still exists.
    if (_starterPackCondition) {
        _starterPackCondition->DeRegister();
    }
}

bool StorePaymentManager::PaymentModuleInitialized() const {
    return _dPaymentService != nullptr && _dPaymentService->IsInitialized();
}

// Connects the payment service and starts loading the config. It can run a second time, from
// OnEventPaymentInitializingFailed.
void StorePaymentManager::InitializeSelf() {
    _dPaymentService = _paymentSource ? _paymentSource() : nullptr;
    // GetPaymentConfigOnComplete appends to both lists. If they were not emptied, 10 packages
    // would become 20 after a second run.
    _paymentModuleItems.clear();
    _paymentValueObjects.clear();
    // One subscription each: a re-initialisation replaces them.
    _serviceSubscriptions.clear();
    _initializedHandler = {};
    if (_dPaymentService != nullptr) {
        MirelonPaymentService& service = *_dPaymentService;
        _initializedHandler = service.EventPaymentInitializedSuccessfully().Subscribe([this] {
            _initializedHandler = {};
            PaymentModuleOnPaymentInitialized();
        });
        _serviceSubscriptions.push_back(service.EventPaymentError().Subscribe(
            [this](const std::string& message) { PaymentModuleOnError(message); }));
        // The event is only stored. Rows built afterwards take it through ViewSources; rows handed
        // out earlier are not touched.
        _serviceSubscriptions.push_back(service.EventOnGetPaymentEvent().Subscribe(
            [this](const std::shared_ptr<const corvane::payment::AbstractPaymentEventPackage>& package) {
                _currentPaymentEvent = package;
            }));
        _serviceSubscriptions.push_back(service.EventPurchaseComplete().Subscribe(
            [this](const corvane::payment::PaymentStorePackageDefinition& definition,
                   const corvane::payment::PaymentItem*) {
                PaymentModuleOnPaymentSuccessfully(definition);
            }));
        // A cancelled purchase shows no popup; it only releases the view that waits for an answer.
        _serviceSubscriptions.push_back(service.EventPurchaseCanceled().Subscribe([this] { EndPurchase(); }));
    } else {
        EngineLog::Warning("[Payment] no payment service registered: purchases are not possible");
    }
    // Counting starts again, so a second initialisation gets the full number of attempts.
    _configAttempts = 0;
    RequestConfig();
}

void StorePaymentManager::RequestConfig() {
    ++_configAttempts;
    // The answer may come when the manager is gone. The weak pointer expires together with _alive,
    // and the handlers then return without touching this.
    std::weak_ptr<bool> alive = _alive;
    _paymentService.GetPaymentPrototypes(
        std::nullopt,
        [this, alive](const GetPaymentPrototypesResponse& response) {
            if (!alive.expired()) {
                GetPaymentConfigOnComplete(response);
            }
        },
        [this, alive](const server::WebError& error) {
            if (alive.expired()) {
                return;
            }
            EngineLog::Info("[Payment] error when requesting payment config: " + error.message);
            // The first request counts as an attempt: with a limit of 3, two failures ask again
            // and the third goes on with an empty config. The next request starts right in the
            // failure handler, without a wait.
            if (_configAttempts < ConfigAttempts) {
                RequestConfig();
                return;
            }
            // Given up: the store starts empty and says so, so that the start-up is not held.
            EngineLog::Error("[Payment] payment config unavailable after " + std::to_string(_configAttempts) +
                             " attempts: the store starts without packages");
            GetPaymentConfigOnComplete(GetPaymentPrototypesResponse{});
        });
}

// Takes over the server's config, or the empty one after the last failed attempt, and passes the
// packages to the payment module.
void StorePaymentManager::GetPaymentConfigOnComplete(const GetPaymentPrototypesResponse& response) {
    EngineLog::Info("[Payment] payment config received");
    _paymentItems = response.PaymentItems;
    _paymentItemsConfigs = response.PaymentItemsConfig;
    for (const VOPaymentConfig& config : response.PaymentConfigs) {
        // A package without a store identifier cannot be bought by name. It is left out of both
        // lists, so the two keep the same order and length.
        if (config.ProductIdentifier.empty()) {
            continue;
        }
        _paymentValueObjects.push_back(config);
        corvane::payment::PaymentItem item;
        item.PackageId = config.ProductIdentifier;
        // BonusValue gets the full Coins figure, not the difference: a package with 100 coins
        // without discount and 120 coins hands over 100 and 120.
        item.Value = config.CoinsWithoutDiscount();
        item.BonusValue = config.Coins;
        _paymentModuleItems.push_back(std::move(item));
    }
    if (_dPaymentService != nullptr) {
        _dPaymentService->SetPaymentItems(_paymentModuleItems);
    }
    EngineLog::Info("[Payment] " + std::to_string(_paymentModuleItems.size()) + " packages for the store");
    // Comes last, so that whoever waits for this service finds the lists filled and the module
    // supplied.
    IsInitializedSelf(true);
}

void StorePaymentManager::DeInitializeSelf() {
    EngineLog::Info("[Payment] deinitialing");
    IsInitializedSelf(false);
}

void StorePaymentManager::EverythingInitialized() {
    EngineLog::Info("[Payment] everything initialized, setting up payment module data");
    if (_dPaymentService != nullptr) {
        _dPaymentService->SetPlayerID();
    }
    EngineLog::Info("[Payment] initialize payment module, set ");
}

// The module and the starter pack become ready in either order, and the later one triggers the
// notification: here for a pack that came first, in GetStarterPackOnComplete when the module was
// ready first.
void StorePaymentManager::PaymentModuleOnPaymentInitialized() {
    EngineLog::Info("[Payment] payment module has successfully initialized");
    ShowStarterPackNotification();
    if (FirstpaymentItemMessageReady()) {
        ShowFirstPaymentItemNotification();
    }
    if (_dPaymentService == nullptr) {
        return;
    }
    const corvane::payment::PaymentServiceSettings& settings = _dPaymentService->Settings();
    const std::string& url = settings.LiveServerUrl;
    // The event query goes to the payment server's host beside the transaction path.
    const std::size_t mobile = url.rfind("/mobile/");
    // The cut is made at the last "/mobile/", so host/mobile/pay becomes
    // host/API/packageAvailable. Without that part in the URL, or without a module, no events are
    // requested.
    if (mobile != std::string::npos && _dPaymentService->Module() != nullptr) {
        _dPaymentService->CheckForPaymentEvents(url.substr(0, mobile) + "/API/packageAvailable");
    }
    // The wallet's buy options, promotion rewards and the game-side payment event.
    if (server::IPaymentManager* wallet = _wallet.Get()) {
        wallet->GetPaymentData();
    }
}

// Starts a purchase and remembers its identifier. The module's cancel and error events name no
// package, so EndPurchase needs this to report the right one.
void StorePaymentManager::BuyPaymentItem(const std::string& identifier,
                                         const std::optional<std::string>& option) {
    EngineLog::Info("[Payment] start purchasing " + identifier);
    if (_dPaymentService == nullptr || !_dPaymentService->Purchase(identifier, option)) {
        // A refused purchase ends at once, so that the view that asked can be pressed again.
        _purchaseEnded.Raise(identifier);
        return;
    }
    _purchasing = identifier;
}

// Does nothing when no purchase is open, so a module error outside a purchase does not reach the
// listeners.
void StorePaymentManager::EndPurchase() {
    if (_purchasing) {
        // The identifier is copied and cleared before the event is raised; a listener that starts
        // a new purchase at once would otherwise have its entry wiped.
        const std::string identifier = *_purchasing;
        _purchasing.reset();
        _purchaseEnded.Raise(identifier);
    }
}

// Joins two events under one handle, and either handler may be empty. A booked purchase raises
// completed; a refused, cancelled or failed one raises ended. A success does not raise both.
platform::Subscription StorePaymentManager::SubscribePurchases(PackageHandler completed,
                                                               PackageHandler ended) {
    auto first = _purchaseCompleted.Subscribe([completed](const std::string& id) {
        if (completed) {
            completed(id);
        }
    });
    auto second = _purchaseEnded.Subscribe([ended](const std::string& id) {
        if (ended) {
            ended(id);
        }
    });
    // The pair sits behind a shared pointer so that the returned handle's callback owns both
    // subscriptions; disposing of the handle ends them together.
    auto both = std::make_shared<std::pair<platform::Subscription, platform::Subscription>>(
        std::move(first), std::move(second));
    return platform::Subscription([both] {
        both->first = {};
        both->second = {};
    });
}

// Updates the local state after the store module booked a transaction. It grants no coins or items
// itself; those come with the pending payment.
void StorePaymentManager::PaymentModuleOnPaymentSuccessfully(
    const corvane::payment::PaymentStorePackageDefinition& definition) {
    EngineLog::Info("[Payment] payment purchase was successfull for " + definition.Identifier +
                    " as transaction " + definition.TransactionID);
    // A starter pack is recognised by "starter" anywhere in its identifier. The reset has to come
    // before the announcement, because AnnounceNoStarterpack stays silent while a pack is held.
    if (definition.Identifier.find("starter") != std::string::npos) {
        _currentStarterpack.reset();
        // The special offers waited behind the pack: they are fetched again.
        AnnounceNoStarterpack();
    }
    server::IUserManager* users = _userManager.Get();
    const server::IUser* user = users != nullptr ? users->User() : nullptr;
    if (user != nullptr) {
        if (platform::IKeyValueStore* settings = _settings.Get()) {
            // Remembers which player paid last on this device. CheckStarterPack compares the value
            // with the current player and deletes it when they differ.
            settings->SetString(PaymentUserKey, std::to_string(user->PaymentId()));
            settings->Save();
        }
    }
    // Closes the open purchase only if it is this package; a transaction for another one leaves it
    // waiting. After the reset, a later cancel raises no ended event for it.
    if (_purchasing == definition.Identifier) {
        _purchasing.reset();
    }
    if (server::IAttributionService* attribution = _attribution.Get()) {
        // The completed transaction names the product; its price is the store's.
        server::AttributionPurchase purchase{definition.Identifier, definition.TransactionID,
                                             definition.LocalizedPrice, definition.IsoCurrencyCode};
        // When the transaction brings no price, price and currency are both taken from the store's
        // definition, so the two belong together.
        if (purchase.LocalizedPrice.empty() && _dPaymentService != nullptr &&
            _dPaymentService->Module() != nullptr) {
            if (const auto priced = _dPaymentService->GetStorePackageDefinition(definition.Identifier)) {
                purchase.LocalizedPrice = priced->LocalizedPrice;
                purchase.IsoCurrencyCode = priced->IsoCurrencyCode;
            }
        }
        attribution->SendCustomPurchase(purchase);
    }
    // Counted when the purchase is booked, not when it is tried: a cancelled first purchase
    // keeps the offer.
    if (FirstpaymentItemEnabled() && _statistics != nullptr) {
        _statistics->SetStat(FirstPaymentStatistic, 1.0f);
    }
    // Raised after the statistic and the starter pack were updated, so a listener that reads the
    // store state again sees it as it is after the purchase.
    _purchaseCompleted.Raise(definition.Identifier);
    // For this package a player at level 1 or 2 gets no thank-you popup; from level 3 on it
    // appears. It also appears when there is no player record to read the level from.
    if (definition.Identifier == "com.corvane.mirelongame.package2" && user != nullptr &&
        user->CurrentLevel() < 3) {
        return;
    }
    ShowThankYouPopup();
}

// Gives 0 without a clock. The integer division cuts the remainder off, so 1999 gives 1.
std::int64_t StorePaymentManager::DeviceNow() const {
    const kernel::DateUtils* clock = _clock.Get();
    return clock != nullptr ? clock->GetLocalUnixTicks(kernel::TimeSpan{}) / 1000 : 0;
}

// Keeps its own copy of the event. A message without an event clears the stored one.
void StorePaymentManager::OnGamePaymentEvent(const std::shared_ptr<const VOPaymentEvent>& event) {
    _gamePaymentEvent = event != nullptr ? std::optional<VOPaymentEvent>(*event) : std::nullopt;
    if (_gamePaymentEvent) {
        EngineLog::Info("[Payment] game payment event " + _gamePaymentEvent->Name + ", " +
                        std::to_string(_gamePaymentEvent->duration.value_or(0)) + " s left");
    }
}

// Gathers what the row builders read. Packages and Items point into this manager's own lists, so
// the result is meant for use at once and must not be kept across a new config.
StoreViewSources StorePaymentManager::ViewSources() const {
    StoreViewSources sources;
    sources.Packages = &_paymentValueObjects;
    sources.Items = &_paymentItems;
    // With no rules, no items or no clock, ActiveRules keeps its default.
    if (!_paymentItemsConfigs.empty() && !_paymentItems.empty()) {
        if (const kernel::DateUtils* clock = _clock.Get()) {
            sources.ActiveRules = ActivePaymentItemRules(
                _paymentItemsConfigs, kernel::DateUtils::ToUnixTime(clock->MirelonDateTimeUtcNow()));
        }
    }
    MirelonPaymentService* service = _dPaymentService;
    // Calls the service without a test. Whoever calls ViewSources has to check first that the
    // service exists and is initialised, as both row methods do.
    sources.Store = [service](const std::string& id) { return service->GetStorePackageDefinition(id); };
    // The handle is copied into the function and resolved at each call, so a missing text service
    // falls back to the key instead of failing.
    kernel::Later<kernel::ILoca> loca = _loca;
    sources.Text = [loca](const std::string& key, const content::TokenDictionary& tokens) {
        return TextWithTokens(loca.Get(), key, tokens);
    };
    sources.IsAnimal = [products = _products](const std::string& productId) {
        constexpr std::uint32_t animalCategory = 1;
        const features::VOProduct* product = StoreCatalogueProduct(products.Get(), productId);
        // The category is tested as a set of bits: 5 has the lowest bit set and counts, 4 does
        // not. An unknown product does not count either.
        return product != nullptr && (product->ShopCategory() & animalCategory) != 0;
    };
    sources.FirstPaymentItemReceived = UserHasFirstPaymentItemReceived();
    sources.CurrentEvent = _currentPaymentEvent;
    return sources;
}

// Waits for the next payment error to start the initialisation again. It does nothing without a
// payment service or once the retry has been used.
void StorePaymentManager::SubscribeInitialisationRetry() {
    // One subscription however often the rows are built.
    if (_dPaymentService == nullptr || _retryedInit || _initRetryHandler.Active()) {
        return;
    }
    _initRetryHandler = _dPaymentService->EventPaymentError().Subscribe(
        [this](const std::string&) { OnEventPaymentInitializingFailed(); });
}

void StorePaymentManager::OnEventPaymentInitializingFailed() {
    EngineLog::Info("[Payment] payment module initialization failed!");
    if (_retryedInit) {
        return;
    }
    // Set, and the handler disposed of, before the new start, so an error raised during it cannot
    // cause another one.
    _retryedInit = true;
    _initRetryHandler.Dispose();
    InitializeSelf();
}

// No value means the payment module is not ready yet, while an empty list means it is ready and
// has no rows. Callers have to tell the two apart.
std::optional<std::vector<StorePaymentItemViewData>> StorePaymentManager::GetStorePaymentViewData() {
    EngineLog::Info("[Payment] set up payment packages via received configs");
    if (_dPaymentService == nullptr || !_dPaymentService->IsInitialized()) {
        return std::nullopt;
    }
    SubscribeInitialisationRetry();
    auto rows = BuildStorePaymentViewData(ViewSources());
    EngineLog::Info("[Payment] payment packages via received configs are set up!");
    return rows;
}

std::optional<StorePaymentItemViewData>
StorePaymentManager::GetPaymentViewDataById(const std::string& packageId) {
    EngineLog::Info("[Payment] set up payment package \"" + packageId + "\" via received configs");
    if (_dPaymentService == nullptr || !_dPaymentService->IsInitialized()) {
        SubscribeInitialisationRetry();
        return std::nullopt;
    }
    std::string error;
    // When no row can be built, the builder names what is missing in error, and the warning below
    // repeats it.
    auto row = BuildPaymentViewDataById(ViewSources(), packageId, &error);
    if (!row) {
        EngineLog::Warning("[Payment] no " + error + " for \"" + packageId + "\"");
        return std::nullopt;
    }
    EngineLog::Info("[Payment] payment package \"" + packageId + "\" via received config is set up!");
    return row;
}

// Builds the full row to read its price, so the result is empty both while the module is not ready
// and when the row cannot be built.
std::optional<std::string> StorePaymentManager::PackagePrice(const std::string& packageId) {
    auto row = GetPaymentViewDataById(packageId);
    return row ? std::optional<std::string>(row->LocalizedPrice) : std::nullopt;
}

bool StorePaymentManager::FirstpaymentItemEnabled() const {
    const kernel::IGameConstants* constants = _constants.Get();
    if (constants == nullptr || !constants->HasConstant(kernel::constkeys::FirstPaymentItemEnabled)) {
        return false;
    }
    const float value = constants->GetNumber(kernel::constkeys::FirstPaymentItemEnabled);
    // The value is tested first because converting a NaN or an infinity to an integer is
    // undefined. The cast drops the fraction: 1.9 counts as on, 0.9 as off.
    return std::isfinite(value) && static_cast<std::int64_t>(value) == 1;
}

// Also true when the offer is switched off, so a view that asks only this shows no offer. It is
// false until balanceui is unlocked and when there are no statistics to read.
bool StorePaymentManager::UserHasFirstPaymentItemReceived() const {
    if (!FirstpaymentItemEnabled()) {
        return true;
    }
    const server::IUnlockManager* unlocks = _unlocks.Get();
    if (unlocks == nullptr || !unlocks->IsFeatureUnlocked(server::UnlockFeature::balanceui)) {
        return false;
    }
    if (_statistics == nullptr) {
        return false;
    }
    const auto& stats = _statistics->Stats();
    const auto found = stats.find(FirstPaymentStatistic);
    // SetStat writes exactly 1.0 on a booked purchase, so the exact comparison of floats works
    // here. A missing entry means not received.
    return found != stats.end() && found->second == 1.0f;
}

// The starterpack unlock gates this popup as well. Unlike UserHasFirstPaymentItemReceived, a
// missing unlock manager here means that nothing is shown.
bool StorePaymentManager::FirstpaymentItemMessageReady() const {
    const server::IUnlockManager* unlocks = _unlocks.Get();
    return FirstpaymentItemEnabled() && !UserHasFirstPaymentItemReceived() && unlocks != nullptr &&
           unlocks->IsFeatureUnlocked(server::UnlockFeature::starterpack);
}

// The first marked item wins. The pointer leads into _paymentItems and holds only until a new
// config replaces that list.
const VOPaymentItem* StorePaymentManager::GetFirstPaymentItem() const {
    const auto found = std::find_if(_paymentItems.begin(), _paymentItems.end(),
                                    [](const VOPaymentItem& item) { return item.FirstPayment; });
    return found != _paymentItems.end() ? &*found : nullptr;
}

void StorePaymentManager::ShowFirstPaymentItemNotification() {
    const VOPaymentItem* item = GetFirstPaymentItem();
    if (item == nullptr) {
        return;
    }
    // The item is copied into the popup data, so the popup may stay open across a new config.
    auto data = std::make_shared<FirstPaymentItemNotificationData>(
        kernel::NotificationConfig("FirstPaymentItemNotification", {}), Text("first_payment_popup_header"),
        Text("first_payment_popup_description"), *item);
    kernel::ShowPopupOptions options;
    options.DoublicatsOfTypeAllowed = true;
    options.ForceOpen = false;
    _bus.Publish(kernel::ShowPopupMessage(_sender, "FirstPaymentItemNotification", std::move(data), options));
}

// Falls back to the key, so a popup can still be built before the texts are there.
std::string StorePaymentManager::Text(const std::string& key) const {
    const kernel::ILoca* loca = _loca.Get();
    return loca != nullptr ? loca->Get(key) : key;
}

void StorePaymentManager::ShowThankYouPopup() {
    // The button captures the bus and the sender instead of this, so a click does not need the
    // manager. The bus has to outlive the popup.
    kernel::IMessageBus* bus = &_bus;
    std::shared_ptr<int> sender = _sender;
    kernel::NotificationButton ok(Text("alert_button_ok"), [bus, sender](kernel::INotification&) {
        bus->Publish(kernel::CloseCurrentWindowMessage(sender, false));
        bus->Publish(kernel::CloseCurrentPopupMessage(sender));
    });
    auto data = std::make_shared<kernel::StandardNotificationData>(
        kernel::NotificationConfig("StandardNotification", {std::move(ok)}),
        Text("popup_thank_you_for_your_purchase_title"), Text("popup_thank_you_for_your_purchase_desc"), true,
        "", kernel::PopupPriority::PRIORITY_STANDARD, false);
    _bus.Publish(kernel::ShowPopupMessage(_sender, "StandardNotification", std::move(data)));
}

// Handles an error of the payment module. Start-up failures are only logged; the others count as a
// failed purchase, with a popup and an entry in the error log.
void StorePaymentManager::PaymentModuleOnError(const std::string& message) {
    EngineLog::Info("[Payment] payment module invoked error: " + message);
    // Comes before the test for start-up failures, so a view that waits for its purchase is
    // released in both cases.
    EndPurchase();
    if (IsStoreInitialisationFailure(message)) {
        return;
    }
    ShowPaymentErrorPopup();
    if (kernel::ErrorLogger* logger = _errors.Get()) {
        logger->LogError(platform::LogType::Error, "Purchase Failed", message);
    }
}

void StorePaymentManager::ShowPaymentErrorPopup() {
    // The reloader is resolved on the click, not when the popup is built. Without one the handler
    // does nothing.
    kernel::NotificationButton restart(Text("btn_restart"), [reloader = _reloader](kernel::INotification&) {
        if (kernel::IGameReloader* game = reloader.Get()) {
            game->ReloadGame(true);
        }
    });
    auto data = std::make_shared<kernel::ErrorNotificationData>(
        kernel::NotificationConfig("ErrorNotification", {std::move(restart)}), Text("popup_error_title"),
        Text("popup_payment_error_description"));
    _bus.Publish(kernel::ShowPopupMessage(_sender, "ErrorNotification", std::move(data)));
}

void StorePaymentManager::OpenPaymentWindow() {
    _bus.Publish(PaymentWindowRequest(_sender));
}

// Builds the request without sending it, so a caller can publish it later through the overload of
// OpenPaymentWindow that takes a request.
kernel::Navigate StorePaymentManager::PaymentWindowRequest(kernel::SenderRef sender) {
    kernel::NavigateOptions options;
    options.Mode = kernel::WindowMode::FullyModal;
    options.ShowFadeIn = true;
    options.ShowAdvisor = true;
    options.Tracking = true;
    options.ShowNextWindowInHistory = true;
    options.ForceWindowClose = true;
    options.StartNewTracking = false;
    options.DeleteHistory = false;
    return kernel::Navigate(std::move(sender), "PaymentWindow", kernel::NavigateAction::Show, options);
}

void StorePaymentManager::OpenPaymentWindow(const kernel::Navigate& navigate) {
    _bus.Publish(navigate);
}

// Compares the text form of the IDs one by one. The pointer leads into _paymentItems and must not
// be kept across a new config; an unknown ID gives null.
const VOPaymentItem* StorePaymentManager::GetPaymentItem(const std::string& id) const {
    for (const VOPaymentItem& item : _paymentItems) {
        if (item.Id.ToString() == id) {
            return &item;
        }
    }
    return nullptr;
}

// Finds the bonus items for a premium amount. The first rule that fits both amount and time
// decides, so the order of the server's rules matters.
std::optional<std::vector<VOPaymentItemRef>>
StorePaymentManager::GetVideoAdRewards(std::int32_t pmAmount) const {
    const kernel::DateUtils* clock = _clock.Get();
    if (clock == nullptr) {
        return std::nullopt;
    }
    const std::int64_t now = kernel::DateUtils::ToUnixTime(clock->MirelonDateTimeUtcNow());
    for (const VOPaymentItemsConfig& rule : _paymentItemsConfigs) {
        // Both limits are included, and a maximum of 0 means no upper limit: a rule from 10 to 20
        // takes 10 and 20, and a rule from 10 to 0 takes 500 but not 9.
        const bool inRange = rule.MinCoins <= pmAmount && (rule.MaxCoins == 0 || pmAmount <= rule.MaxCoins);
        // The end is excluded: a rule that ends at 1000 still holds at 999 and no longer at 1000,
        // so two rules that follow each other do not overlap.
        if (inRange && rule.StartUnix <= now && now < rule.EndUnix) {
            // A fitting rule without options ends the search; later rules are not tried.
            if (rule.PaymentItemOptions.empty()) {
                return std::nullopt;
            }
            return rule.PaymentItemOptions.front();
        }
    }
    return std::nullopt;
}

// Runs the bonus items on the device and returns their parameters to the caller. No value means
// that no rule fits; an empty list means that a rule fits but nothing was granted.
std::optional<std::vector<nlohmann::json>> StorePaymentManager::GrantVideoAdRewards(std::int32_t premium) {
    const std::optional<std::vector<VOPaymentItemRef>> references = GetVideoAdRewards(premium);
    if (!references) {
        return std::nullopt;
    }
    std::vector<nlohmann::json> params;
    server::IActionFactory* factory = _actions.Get();
    for (const VOPaymentItemRef& reference : *references) {
        const VOPaymentItem* item = GetPaymentItem(reference.PaymentItemId);
        if (item == nullptr || reference.Amount <= 0) {
            continue;
        }
        if (factory == nullptr) {
            EngineLog::Warning("[Payment] no action factory: the video bonus item " +
                               reference.PaymentItemId + " is not granted");
            continue;
        }
        // One action per unit: an amount of 3 runs three actions and returns three entries.
        for (std::int32_t i = 0; i < reference.Amount; ++i) {
            std::shared_ptr<server::IVisualizableAction> action;
            try {
                action = factory->CreateAction(item->RewardAction);
            } catch (const std::exception& e) {
                EngineLog::Error("[Payment] video bonus item " + reference.PaymentItemId + ": " + e.what());
            }
            // A record that gave no action will give none for the next unit either, so the rest of
            // this reference is dropped. The other references go on.
            if (action == nullptr) {
                break;
            }
            server::GlobalActionParams global;
            action->Execute(global);
            params.push_back(action->GetParams());
            // The effect is played only for actions that have one. The others are granted and
            // reported all the same.
            if (auto* visual = dynamic_cast<tasks::VisualizableAction*>(action.get())) {
                visual->PlayExecuteEffect(nullptr, tasks::VisualizableAction::ExecuteSortingOrder);
            }
        }
    }
    return params;
}

// A simulation answer may carry no payment list at all. A payment can appear in several answers,
// and OfferPayment sorts out the repeats.
void StorePaymentManager::OnSimTick(const park::ParkBackendSimulationMessage& message) {
    if (!message.HasSimulation() || !message.Simulation().PendingPayments()) {
        return;
    }
    for (const nlohmann::json& record : *message.Simulation().PendingPayments()) {
        EngineLog::Info("[Payment] sim tick! user has pending payments to fetch");
        OfferPayment(record);
    }
}

// Turns one pending payment into a popup. A payment with choices gets the selection popup, another
// one the reward popup, and one with nothing to show is collected right away.
void StorePaymentManager::OfferPayment(const nlohmann::json& record) {
    auto payment = std::make_shared<server::VOUserPayment>();
    try {
        platform::json::Read(record, *payment);
    } catch (const std::exception& e) {
        EngineLog::Warning(std::string("[Payment] unreadable pending payment skipped: ") + e.what());
        return;
    }
    const std::string id = payment->Id().ToString();
    // A payment is offered once per session. Its ID is noted before a popup opens, so the next
    // answer that still lists it does not open a second one. A record without an ID cannot be told
    // apart and is skipped.
    if (id.empty() ||
        std::find(_paymentsInSession.begin(), _paymentsInSession.end(), id) != _paymentsInSession.end()) {
        return;
    }
    _paymentsInSession.push_back(id);
    server::IActionFactory* factory = _actions.Get();
    if (!payment->Choices().empty()) {
        std::vector<PaymentItemSelectionNotificationData::Option> options;
        for (std::size_t i = 0; i < payment->Choices().size(); ++i) {
            // Built in display form, with one option per choice even when it comes out empty:
            // dropping one would shift the positions that CollectPayment takes as index.
            options.push_back(GetPaymentItemsFromUserPayment(*payment, i, true));
        }
        auto data = std::make_shared<PaymentItemSelectionNotificationData>(
            kernel::NotificationConfig(SelectionPopupType, {}), std::move(options), payment,
            Text("pi_selection_title"),
            TextWithTokens(_loca.Get(), "paymentitem_selection_desc",
                           {{"amount", std::to_string(payment->Amount())}}));
        EngineLog::Info("[Payment] payment " + id + " offers " + std::to_string(data->Options.size()) +
                        " item options");
        _bus.Publish(kernel::ShowPopupMessage(_sender, SelectionPopupType, std::move(data)));
        return;
    }
    // This list is for display only. Collecting builds new actions from the payment's own rewards,
    // so a reward left out here is still granted.
    std::vector<std::shared_ptr<server::IVisualizableAction>> shown;
    bool referrer = false;
    // An amount of 0 shows no premium entry, although the collecting command still runs a grant of
    // 0.
    if (factory != nullptr && payment->Amount() != 0) {
        shown.push_back(factory->CreateGrantBalance(server::Currency::Premium, payment->Amount()));
    }
    for (const nlohmann::json& reward : payment->Rewards()) {
        const std::string type = reward.is_object() ? reward.value("type", "") : std::string();
        // The referrer reward shows its own popup when it runs.
        if (type == "GrantReferrerRewardAction") {
            referrer = true;
            continue;
        }
        if (factory == nullptr) {
            continue;
        }
        // The piggy bank shows what its tier holds; collecting runs the piggy bank itself.
        if (type == "OpenPiggyBankAction") {
            // A missing tier, or a tier without actions, becomes an empty list, and the piggy bank
            // then adds nothing to the popup.
            const nlohmann::json tier = reward.value("tier", nlohmann::json::object());
            const nlohmann::json tierActions =
                tier.is_object() ? tier.value("actions", nlohmann::json::array()) : nlohmann::json::array();
            for (const nlohmann::json& record : tierActions) {
                if (auto action = factory->CreateAction(record)) {
                    shown.push_back(std::move(action));
                }
            }
            continue;
        }
        if (auto action = factory->CreateAction(reward)) {
            shown.push_back(std::move(action));
        }
    }
    if (shown.empty()) {
        // Nothing to show: collected at once, so that the server stops listing it.
        EngineLog::Info(std::string("[Payment] payment ") + id +
                        (referrer ? " grants a referrer reward" : " is empty") + ": collected at once");
        CollectPayment(payment, 0);
        return;
    }
    auto data = std::make_shared<server::RewardNotificationData>(
        kernel::NotificationConfig("RewardNotification", {}), Text("payment_reward_title"),
        Text("payment_reward_desc"), std::move(shown), 1.0f);
    // The flag is shared between copies of the callback, so a repeated close collects only once.
    // The weak pointer covers a popup that is closed after the manager is gone.
    data->OnClose = [this, alive = std::weak_ptr<bool>(_alive), collected = std::make_shared<bool>(false),
                     payment] {
        if (alive.expired() || *collected) {
            return;
        }
        *collected = true;
        CollectPayment(payment, 0);
    };
    _bus.Publish(kernel::ShowPopupMessage(_sender, "RewardNotification", std::move(data)));
}

// Checks the chosen option, builds its items in collecting form and starts the command that runs
// and reports everything. For a payment without choices the index is passed on unchecked.
void StorePaymentManager::CollectPayment(const std::shared_ptr<server::VOUserPayment>& payment,
                                         std::int32_t chosenRewardIndex) {
    if (payment == nullptr) {
        return;
    }
    std::vector<std::shared_ptr<server::IVisualizableAction>> chosen;
    if (!payment->Choices().empty()) {
        // With 3 choices, 0 to 2 pass, while -1 and 3 are refused before a reward runs.
        if (chosenRewardIndex < 0 ||
            static_cast<std::size_t>(chosenRewardIndex) >= payment->Choices().size()) {
            EngineLog::Warning("[Payment] payment " + payment->Id().ToString() + " has no option " +
                               std::to_string(chosenRewardIndex) + ": not collected");
            return;
        }
        chosen = GetPaymentItemsFromUserPayment(*payment, static_cast<std::size_t>(chosenRewardIndex), false);
    }
    std::make_shared<FetchPayedPremiumCommand>(
        FetchPayedPremiumCommand::Services{_actions.Get(), _userService.Get()}, payment->Id().ToString(),
        payment->Amount(), payment->Rewards(), chosenRewardIndex, std::move(chosen))
        ->Execute();
}

// Builds the actions for one choice, either for display or for collecting. Unreadable references,
// unknown items and items that do not add a product are skipped, so the result can be shorter than
// the choice.
std::vector<std::shared_ptr<server::IVisualizableAction>>
StorePaymentManager::GetPaymentItemsFromUserPayment(const server::VOUserPayment& payment, std::size_t index,
                                                    bool viewModelReward) const {
    EngineLog::Info("[Payment] get payment items");
    std::vector<std::shared_ptr<server::IVisualizableAction>> actions;
    server::IActionFactory* factory = _actions.Get();
    if (factory == nullptr || index >= payment.Choices().size()) {
        return actions;
    }
    for (const nlohmann::json& record : payment.Choices()[index]) {
        VOPaymentItemRef reference;
        try {
            platform::json::Read(record, reference);
        } catch (const std::exception& e) {
            EngineLog::Warning(std::string("[Payment] unreadable payment item reference skipped: ") +
                               e.what());
            continue;
        }
        const VOPaymentItem* item = GetPaymentItem(reference.PaymentItemId);
        if (item == nullptr || !item->RewardAction.is_object() ||
            item->RewardAction.value("type", "") != "AddProductAction" || reference.Amount <= 0) {
            continue;
        }
        const std::string productId = item->RewardAction.value("product_id", "");
        const std::int64_t own = item->RewardAction.value("amount", 0LL);
        // A negative amount would wrap in the cast below: -1 would become 4294967295.
        if (productId.empty() || own < 0) {
            continue;
        }
        // For display, a reference with amount 3 becomes one action that shows 3. For collecting,
        // it becomes three actions that each carry the item's own amount, so the server gets one
        // entry per unit.
        if (viewModelReward) {
            actions.push_back(
                factory->CreateAddProduct(productId, static_cast<std::uint32_t>(reference.Amount)));
            continue;
        }
        for (std::int32_t i = 0; i < reference.Amount; ++i) {
            actions.push_back(factory->CreateAddProduct(productId, static_cast<std::uint32_t>(own)));
        }
    }
    return actions;
}

// Asks the server for a pack when the feature is unlocked and the player has not bought one.
// Otherwise it announces that there is none, which has no effect while a pack is held.
void StorePaymentManager::CheckStarterPack() {
    EngineLog::Info("[Payment] checking starter pack");
    server::IUserManager* users = _userManager.Get();
    const server::IUser* user = users != nullptr ? users->User() : nullptr;
    platform::IKeyValueStore* settings = _settings.Get();
    if (user != nullptr && settings != nullptr && settings->Has(PaymentUserKey) &&
        settings->GetString(PaymentUserKey, "") != std::to_string(user->PaymentId())) {
        // Another player paid last on this device.
        settings->Delete(PaymentUserKey);
        settings->Save();
    }
    const server::IUnlockManager* unlocks = _unlocks.Get();
    const bool unlocked =
        unlocks != nullptr && unlocks->IsFeatureUnlocked(server::UnlockFeature::starterpack);
    bool bought = false;
    if (user != nullptr && user->Starterpack().is_object()) {
        const nlohmann::json& state = user->Starterpack();
        // A missing or non-boolean flag counts as not bought. The type is tested first because get
        // would throw on another type.
        const auto flag = state.find("bought");
        bought = flag != state.end() && flag->is_boolean() && flag->get<bool>();
    }
    if (unlocked && !bought) {
        EngineLog::Info("[Payment] request starter pack from server");
        std::weak_ptr<bool> alive = _alive;
        _paymentService.GetStarterPackage(
            std::nullopt,
            [this, alive](const VOPaymentConfig& pack) {
                if (!alive.expired()) {
                    GetStarterPackOnComplete(pack);
                }
            },
            [this, alive](const server::WebError& error) {
                if (!alive.expired()) {
                    GetStarterpackOnError(error);
                }
            });
        return;
    }
    EngineLog::Info("[Payment] no strater pack for this user yet");
    AnnounceNoStarterpack();
}

// Sends the message once for each stretch without a pack. The flag stays set until
// GetStarterPackOnComplete stores a new one, so the checks on each level do not repeat it.
void StorePaymentManager::AnnounceNoStarterpack() {
    if (_currentStarterpack || _announcedNoStarterpack) {
        return;
    }
    _announcedNoStarterpack = true;
    _bus.Publish(StarterpackUpdatedMessage(_sender, std::nullopt));
}

// Accepts a pack only if it has an identifier and an end and there is a clock to compare with.
void StorePaymentManager::GetStarterPackOnComplete(const VOPaymentConfig& pack) {
    EngineLog::Info("[Payment] starter pack recieved");
    const kernel::DateUtils* clock = _clock.Get();
    if (pack.ProductIdentifier.empty() || !pack.Duration || clock == nullptr) {
        return;
    }
    const std::int64_t now = kernel::DateUtils::ToUnixTime(clock->MirelonDateTimeUtcNow());
    // Despite its name, Duration is compared with the current Unix time, so it holds the moment
    // the offer ends. A pack that ends exactly now is already over.
    if (*pack.Duration <= now) {
        return;
    }
    // The same pack arrives again with later checks. The copy already held is kept, and listeners
    // are not told twice.
    if (_currentStarterpack && _currentStarterpack->ProductIdentifier == pack.ProductIdentifier) {
        return;
    }
    // Stored before the message goes out, so a listener that asks for the condition, the rewards
    // or the end already gets the new pack.
    _currentStarterpack = pack;
    _announcedNoStarterpack = false;
    _bus.Publish(StarterpackUpdatedMessage(_sender, pack));
    EngineLog::Info("[Payment] starterpack has been updated: its " + pack.ProductIdentifier);
    if (PaymentModuleInitialized()) {
        ShowStarterPackNotification();
    }
}

// A failed request counts as having no pack. One received earlier stays in force, since the
// announcement is held back while it is there.
void StorePaymentManager::GetStarterpackOnError(const kernel::WebError& error) {
    std::string line = "Error while trying to get starter pack, but we will ignore that";
    for (const std::string& entry : error.data) {
        line += "\n" + entry;
    }
    EngineLog::Info(line);
    AnnounceNoStarterpack();
}

std::optional<std::int64_t> StorePaymentManager::StarterPackOfferEnd() const {
    return _currentStarterpack ? _currentStarterpack->Duration : std::nullopt;
}

// The result can be shorter than the list of rules, so positions in the two do not match.
std::vector<kernel::UtcTime> StorePaymentManager::PaymentItemStarts() const {
    std::vector<kernel::UtcTime> starts;
    starts.reserve(_paymentItemsConfigs.size());
    for (const VOPaymentItemsConfig& config : _paymentItemsConfigs) {
        try {
            starts.push_back(kernel::DateUtils::FromUnixTime(config.StartUnix));
        } catch (const std::out_of_range&) {
            // A start no calendar holds is never reached: no reminder for it.
        }
    }
    return starts;
}

std::vector<nlohmann::json> StorePaymentManager::StarterPackRewards() const {
    return _currentStarterpack ? _currentStarterpack->Rewards : std::vector<nlohmann::json>{};
}

// Returns the condition for the running pack, creating it on demand. The manager owns it: the
// pointer ends with the pack, when another pack takes over, or with the manager, so callers should
// ask again rather than keep it.
ui::ICondition* StorePaymentManager::StarterPackCondition() {
    const kernel::DateUtils* clock = _clock.Get();
    const bool running =
        _currentStarterpack && _currentStarterpack->Duration && clock != nullptr &&
        *_currentStarterpack->Duration > kernel::DateUtils::ToUnixTime(clock->MirelonDateTimeUtcNow());
    if (!running) {
        // The offer has run out or is gone. The old condition is deregistered before it is
        // destroyed, so that nothing keeps a registration to a dead object.
        if (_starterPackCondition) {
            _starterPackCondition->DeRegister();
            _starterPackCondition.reset();
        }
        return nullptr;
    }
    // The same pack keeps its condition across calls, so it registers once; a different identifier
    // gets a new one.
    if (!_starterPackCondition ||
        _starterPackCondition->ProductIdentifier() != _currentStarterpack->ProductIdentifier) {
        if (_starterPackCondition) {
            _starterPackCondition->DeRegister();
        }
        _starterPackCondition = std::make_unique<tasks::StarterPackageBoughtCondition>(
            *this, _currentStarterpack->ProductIdentifier);
        _starterPackCondition->Register();
    }
    return _starterPackCondition.get();
}

// The description key ends in the product identifier, so each pack needs its own text: a pack
// named pack_a reads "starterpack_desc_pack_a". Without a current pack nothing is shown.
void StorePaymentManager::ShowStarterPackPopup(float delaySeconds) {
    if (!_currentStarterpack) {
        return;
    }
    auto data = std::make_shared<StarterpackNotificationData>(
        kernel::NotificationConfig("StarterpackNotification", {}), Text("starterpack_title"),
        Text("starterpack_desc_" + _currentStarterpack->ProductIdentifier), *_currentStarterpack);
    kernel::ShowPopupOptions options;
    options.Delay = delaySeconds;
    options.DoublicatsOfTypeAllowed = true;
    options.ForceOpen = false;
    _bus.Publish(kernel::ShowPopupMessage(_sender, "StarterpackNotification", std::move(data), options));
}

// Registers the service and the manager, then offers the manager under the narrower interfaces, so
// other parts can ask for the one they need without knowing this class.
void AddStorePaymentServices(kernel::ServiceCatalog& catalog) {
    catalog.AddSingleton<StorePaymentService>("StorePaymentService");
    catalog.AddSingleton<StorePaymentManager>("StorePaymentManager");
    catalog.AddSeam<server::IStorePaymentManager, StorePaymentManager>();
    catalog.AddSeam<server::IStorePurchases, StorePaymentManager>();
    catalog.AddSeam<kernel::IStorePaymentWindow, StorePaymentManager>();
    catalog.AddSeam<tasks::IStarterPackOffer, StorePaymentManager>();
    catalog.AddSeam<features::IVideoAdBonusItems, StorePaymentManager>();
    catalog.AddSeam<tasks::ITaskBarStarterPack, StorePaymentManager>();
}

} // namespace mirelon::store
