/*
 * Takes a purchase from store registration to the payment server's verdict. Initialize registers
 * the items' ids once the store services are ready, and the store answers through StoreListener.
 * Purchase starts a transaction, ProcessPurchase receives it from the store, and
 * ServerPaymentRequest posts it and, depending on the reply, confirms it with the store. Attach
 * must come first because it creates the host that runs the coroutines, and OnRegister must supply
 * the listener before products are registered. The running purchase, its event option and the set
 * of transactions in flight are the state these steps share.
 */
#include "store/payment/PaymentModule.h"

#include "kernel/values/CryptoHelper.h"
#include "platform/core/Log.h"
#include "platform/core/LogExcerpt.h"
#include "platform/device/AppLifecycle.h"
#include "platform/loop/IFrameLoop.h"
#include "platform/net/IHttpClient.h"
#include "platform/storage/IKeyValueStore.h"
#include "store/payment/CurrencyList.h"
#include "store/payment/SaveGamePackages.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace corvane::payment {

using mirelon::platform::EngineLog;
using mirelon::platform::LogExcerpt;
using mirelon::platform::StoreInitFailure;
using mirelon::platform::StoreProduct;
using mirelon::platform::StorePurchaseFailure;

namespace {

constexpr const char* PlayerIdKey = "Payment_PlayerId";

// Transaction ids pass through here before they are compared or stored, so spellings that differ
// only in case count as one transaction.
std::string Lower(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && Lower(a) == Lower(b);
}

// Encodes byte by byte in the form style: a space becomes '+', and a two-byte UTF-8 character
// becomes two escapes, for example C3 A9 gives "%C3%A9".
std::string UrlEncode(std::string_view text) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : text) {
        // Bytes above 127 may be negative as char, which std::isalnum does not accept and which
        // would make the shifted index into Digits negative.
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '*') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += Digits[c >> 4];
            out += Digits[c & 0x0F];
        }
    }
    return out;
}

// A member read as text: the engine's reader takes names exactly and leaves others empty.
std::string TextMember(const nlohmann::json& object, const char* name) {
    auto it = object.find(name);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

mirelon::platform::HttpHeaders FormHeaders() {
    mirelon::platform::HttpHeaders headers;
    headers.Add("Content-Type", "application/x-www-form-urlencoded");
    headers.Add("Expect", ""); // no 100-continue handshake
    return headers;
}

} // namespace

// The first field of that name wins. The pointer refers into the form's own storage, so it must
// not outlive the form.
const std::string* PaymentForm::Find(const std::string& name) const {
    for (const auto& [key, value] : _fields) {
        if (key == name) {
            return &value;
        }
    }
    return nullptr;
}

std::string PaymentForm::Encode() const {
    return EncodeWithout({});
}

// Leaves out the fields named `left`; an empty name keeps them all. ServerPaymentRequest uses it
// to keep the bulky "request" field, the store receipt, out of its error log.
std::string PaymentForm::EncodeWithout(const std::string& left) const {
    std::string body;
    for (const auto& [key, value] : _fields) {
        if (!left.empty() && key == left) {
            continue;
        }
        if (!body.empty()) {
            body += '&';
        }
        body += UrlEncode(key) + "=" + UrlEncode(value);
    }
    return body;
}

// Passes the store's callbacks on to the module. The store is given a reference to this object, so
// the link to the module is cut by clearing the pointer, while the listener itself stays alive in
// _droppedListeners after a Dispose.
class PaymentModule::StoreListener final : public mirelon::platform::IStoreListener {
public:
    explicit StoreListener(PaymentModule& module) : _module(&module) {}
    // The store may still call a dropped listener; it then reaches nothing.
    void Drop() { _module = nullptr; }
    void OnInitialized() override {
        if (_module != nullptr) {
            _module->OnInitialized();
        }
    }
    void OnInitializeFailed(StoreInitFailure reason, const std::string& message) override {
        if (_module == nullptr) {
            return;
        }
        // The switch silences this log entry only; the module still handles the failure below.
        if (!_module->DisableErrorLogs) {
            EngineLog::Error(std::string("[PaymentModule] OnInitializeFailed with error failure reason '") +
                             mirelon::platform::StoreInitFailureName(reason) + "' and message \r\n " +
                             message);
        }
        _module->OnInitializeFailed(reason);
    }
    void ProcessPurchase(const StoreProduct& product) override {
        if (_module != nullptr) {
            _module->ProcessPurchase(product);
        }
    }
    void OnPurchaseFailed(const StoreProduct& product, StorePurchaseFailure reason) override {
        if (_module != nullptr) {
            _module->OnPurchaseFailed(product, reason);
        }
    }

private:
    PaymentModule* _module;
};

// Dispose doubles as the set-up: it creates the event objects that later code raises without a
// null check. No listener exists yet, so its first branch is skipped.
PaymentModule::PaymentModule() {
    Dispose();
}

PaymentModule::~PaymentModule() {
    if (_listener) {
        _listener->Drop();
    }
}

void PaymentModule::Attach(PaymentModuleEnvironment environment) {
    _env = std::move(environment);
    // These three are dereferenced later without a test, so their absence is refused here.
    // Settings and Lifecycle may be null and are tested where they are used.
    if (_env.Loop == nullptr || _env.Store == nullptr || _env.Http == nullptr) {
        throw std::logic_error("PaymentModule needs a frame loop, a store and an HTTP client");
    }
    _routines = std::make_unique<mirelon::platform::RoutineHost>(*_env.Loop);
    // The flag of the event is ignored, so the watchdog stops on pausing and on resuming alike.
    // The next RegisterProducts starts a new one.
    if (_env.Lifecycle != nullptr) {
        // Paused time must not count as the store failing to answer.
        _pauseWatch = _env.Lifecycle->PauseChanged().Subscribe([this](bool) { StopWatchdog(); });
    }
}

// Fetches the item list from the savegame server instead of taking it from the caller.
// SetSaveGameServer must have supplied the address and key before; the routine then calls
// SetPaymentItems and Initialize itself.
void PaymentModule::InitializePreloaded() {
    _routines->Start(ServerPayPackagesRequest(SaveGameUrl, SaveGameApi));
}

void PaymentModule::SetSaveGameServer(bool usage, std::string url, std::string api) {
    SaveGameServer = usage;
    SaveGameUrl = std::move(url);
    SaveGameApi = std::move(api);
}

std::string PaymentModule::GetPayloadJson() const {
    return PaymentPayloadJson({GameId, std::to_string(PlayerId), _env.Store->StoreName()});
}

// Needed before Initialize, since RegisterProducts dereferences the listener. After a Dispose it
// has to be called again, because Dispose moves the listener away.
void PaymentModule::OnRegister() {
    _listener = std::make_unique<StoreListener>(*this);
}

// Cuts the link to the store and replaces the event objects, which drops their subscribers at
// once. The items, the player id and the initialised flag are kept.
void PaymentModule::Dispose() {
    if (_listener) {
        _listener->Drop();
        // Parked rather than destroyed, because the store may still hold the reference it got in
        // RegisterProducts.
        _droppedListeners.push_back(std::move(_listener));
    }
    _onError = std::make_unique<mirelon::platform::Event<const std::string&>>();
    _onPurchase = std::make_unique<mirelon::platform::Event<const PaymentStorePackageDefinition&>>();
    _onPaymentInitialized = std::make_unique<mirelon::platform::Event<>>();
    _onPaymentInitialisationFailed = std::make_unique<mirelon::platform::Event<>>();
    _onPaymentSuccessfully =
        std::make_unique<mirelon::platform::Event<const PaymentStorePackageDefinition&>>();
    _onProductRestored = std::make_unique<mirelon::platform::Event<const PaymentStorePackageDefinition&>>();
    _onUserCanceled = std::make_unique<mirelon::platform::Event<>>();
}

// False without a store, so it can be asked before Attach.
bool PaymentModule::IsEngineGameServiceReady() const {
    return _env.Store != nullptr && _env.Store->ServicesInitialized();
}

// A custom id takes precedence over the store's name. The number goes both into the signed text
// and into the form, so the two stay consistent only while both come from here. An unknown store,
// or none, gives -1.
std::int32_t PaymentModule::PaymentMethod() const {
    if (_customStoreId) {
        return *_customStoreId;
    }
    const std::string store = _env.Store != nullptr ? _env.Store->StoreName() : std::string();
    if (store == "apple") {
        return 64;
    }
    if (store == "google") {
        return 71;
    }
    if (store == "amazon") {
        return 88;
    }
    if (store == "udp") {
        return 101;
    }
    return -1;
}

std::string PaymentModule::PaymentStore() const {
    // Goes by the number rather than the store's name, so a custom id decides here too: with 71
    // set, the answer is "android" on any store.
    switch (PaymentMethod()) {
    case 64:
        return "apple";
    case 71:
        return "android";
    case 88:
        return "amazon";
    default:
        return "unknown";
    }
}

void PaymentModule::Start() {
    // The callback only logs. Readiness is read from the store itself, which WaitForServices polls
    // once per frame.
    _env.Store->InitializeServices([](bool ok, const std::string& error) {
        if (!ok) {
            EngineLog::Error("Scene unloaded! Engine Gaming Service Initialization stopped " + error);
        }
        EngineLog::Info("Engine Gaming Service Initialization complete.");
    });
}

// Waits without a time limit and then enters Initialize again, which this time passes its
// readiness test.
mirelon::platform::Routine PaymentModule::WaitForServices() {
    while (!IsEngineGameServiceReady()) {
        co_await mirelon::platform::NextFrame();
    }
    Initialize();
}

void PaymentModule::Initialize() {
    if (!IsEngineGameServiceReady()) {
        _routines->Start(WaitForServices());
        return;
    }
    EngineLog::Info("Initializing..");
    StopWatchdog();
    // A repeated call registers nothing again but raises the event once more, so a caller that
    // subscribed late still gets its signal.
    if (IsInitialized()) {
        _onPaymentInitialized->Raise();
        return;
    }
    // Without items there is nothing to register. SetPaymentItems has to run first, otherwise this
    // ends in an error event and no watchdog or retry is started.
    if (!_items || _items->empty()) {
        EngineLog::Warning("No payment config!");
        _onError->Raise("No payment config!");
        return;
    }
    RegisterProducts(false);
}

// Hands the items' ids and types to the store and starts the watchdog. `retry` changes only the
// wording and level of the log lines. Items without a package id are left out.
void PaymentModule::RegisterProducts(bool retry) {
    std::vector<std::pair<std::string, ProductType>> products;
    for (const PaymentItem& item : _items ? *_items : std::vector<PaymentItem>{}) {
        if (item.PackageId.empty()) {
            continue;
        }
        const std::string line = std::string(retry ? "RetryInitializsation" : "PaymentModule") +
                                 " add product '" + item.PackageId + "' (" +
                                 mirelon::platform::StoreProductTypeName(item.Type) + ")";
        if (retry) {
            EngineLog::Warning(line);
        } else {
            EngineLog::Info(line);
        }
        products.emplace_back(item.PackageId, item.Type);
    }
    // Started before the store call, so that a store answering from within Initialize finds a
    // watchdog to stop.
    _watchdog = _routines->Start(CheckIfInitializingFailed());
    try {
        _env.Store->Initialize(*_listener, std::move(products));
    } catch (const std::exception& e) {
        // The exception ends here as an error event. The watchdog keeps running, so when its time
        // is up the failure is reported and a retry is scheduled.
        _onError->Raise(e.what());
    }
}

// Adds up frame times until the store is initialised or WatchdogSeconds have passed. Running out
// of time is treated like a failure reported by the store.
mirelon::platform::Routine PaymentModule::CheckIfInitializingFailed() {
    float timer = 0.0f;
    while (!IsInitialized() && timer < WatchdogSeconds) {
        co_await mirelon::platform::EndOfFrame();
        timer += _env.Loop->DeltaTime();
    }
    // Cleared before OnInitializeFailed, which calls StopWatchdog and would otherwise stop the
    // very routine it is called from.
    _watchdog = {};
    if (IsInitialized()) {
        EngineLog::Warning("PaymentModule initialized during CheckIfInitializingFailed");
        co_return;
    }
    // AppNotKnown is the one reason for which OnInitializeFailed schedules a retry, so a silent
    // store is asked again.
    OnInitializeFailed(StoreInitFailure::AppNotKnown);
}

// Waits RetryDelaySeconds and registers the products once more. As that starts a new watchdog,
// waiting and retrying alternate until the store is initialised or fails for another reason.
mirelon::platform::Routine PaymentModule::RetryInitializsationRoutine() {
    float timer = 0.0f;
    while (!IsInitialized() && timer < RetryDelaySeconds) {
        co_await mirelon::platform::EndOfFrame();
        timer += _env.Loop->DeltaTime();
    }
    // Cleared first, because OnInitializeFailed schedules a new retry only while none is running.
    _retry = {};
    if (IsInitialized()) {
        EngineLog::Warning("PaymentModule initialized during RetryInitializsationDelay");
        co_return;
    }
    RetryInitializsation();
}

void PaymentModule::RetryInitializsation() {
    RegisterProducts(true);
}

void PaymentModule::StopWatchdog() {
    if (_watchdog.Running()) {
        _routines->Stop(_watchdog);
    }
    _watchdog = {};
}

void PaymentModule::OnInitialized() {
    // A second report from the store is ignored, so this path raises the event just once.
    if (IsInitialized()) {
        return;
    }
    // Set before the event is raised, so that handlers already see the new state.
    _storeInitialized = true;
    StopWatchdog();
    EngineLog::Info("Payment successfully initialized. Controller: " + _env.Store->StoreName() +
                    ", Extensions: " + _env.Store->StoreName());
    _onPaymentInitialized->Raise();
}

// Handles both the store's own report and the watchdog's timeout. Subscribers get two events, the
// failure and an error with the reason's name, before a retry is considered.
void PaymentModule::OnInitializeFailed(StoreInitFailure reason) {
    StopWatchdog();
    _onPaymentInitialisationFailed->Raise();
    const std::string name = mirelon::platform::StoreInitFailureName(reason);
    EngineLog::Warning(name);
    _onError->Raise(name);
    // The store and the watchdog may both report within one delay; the running test keeps that to
    // a single retry.
    if (reason == StoreInitFailure::AppNotKnown && !_retry.Running()) {
        _retry = _routines->Start(RetryInitializsationRoutine());
    }
}

// Keeps a copy and does not tell the store, so new package ids become known there only with the
// next registration. Pointers from GetPaymentItems and GetPaymentItem must not be used after this
// call.
void PaymentModule::SetPaymentItems(const std::vector<PaymentItem>& items) {
    EngineLog::Info("Initialized " + std::to_string(items.size()) + " paymentitems.");
    _items = items;
}

// Before initialisation this only warns and still returns the list; null means that no items were
// ever set.
const std::vector<PaymentItem>* PaymentModule::GetPaymentItems() const {
    if (!IsInitialized()) {
        EngineLog::Warning("Payment not yet initialized");
    }
    return _items ? &*_items : nullptr;
}

const PaymentItem* PaymentModule::GetPaymentItem(const std::string& packageId) const {
    if (_items) {
        for (const PaymentItem& item : *_items) {
            if (item.PackageId == packageId) {
                return &item;
            }
        }
    }
    EngineLog::Error("Unable to find paymentitem with packageId (" + packageId + ")");
    return nullptr;
}

const StoreProduct* PaymentModule::GetProduct(const std::string& packageId) const {
    return IsInitialized() ? _env.Store->FindProduct(packageId) : nullptr;
}

std::optional<PaymentStorePackageDefinition>
PaymentModule::GetStorePackageDefinition(const std::string& packageId) const {
    const StoreProduct* product = GetProduct(packageId);
    if (product == nullptr) {
        return std::nullopt;
    }
    // TransactionID stays empty, as this describes a product on offer and not a purchase.
    PaymentStorePackageDefinition definition;
    definition.Identifier = product->id;
    definition.LocalizedPrice = product->metadata.localizedPrice;
    definition.LocalizedPriceString = product->metadata.localizedPriceString;
    definition.LocalizedName = product->metadata.localizedTitle;
    definition.LocalizedDescription = product->metadata.localizedDescription;
    definition.IsoCurrencyCode = product->metadata.isoCurrencyCode;
    return definition;
}

// The first item stands for the whole list. At a price of 4.99 and a Value of 500, 0.00998 is
// rounded to 0.01. A missing product or a price text that Parse refuses gives 0.
float PaymentModule::GetPricePerPremium() const {
    if (!IsInitialized()) {
        EngineLog::Warning("Payment not initialzed yet! Cannot return price per coin");
        return 0.0f;
    }
    if (!_items || _items->empty()) {
        return 0.0f;
    }
    const PaymentItem& first = _items->front();
    const auto definition = GetStorePackageDefinition(first.PackageId);
    if (!definition) {
        EngineLog::Warning("Product with id " + first.PackageId + " not found! Cannot return price per coin");
        return 0.0f;
    }
    const auto price = PaymentDecimal::Parse(definition->LocalizedPrice);
    return price ? static_cast<float>(price->DividedRounded(first.Value, 2)) : 0.0f;
}

// Uses six decimals because the amounts are small: 4.99 for 1000 units gives 0.00499, which two
// decimals would turn into 0. GetPricePer100IngameUnit then makes 0.499 of it.
double PaymentModule::GetPricePerIngameUnit(const PaymentItem& item) const {
    const auto definition = GetStorePackageDefinition(item.PackageId);
    const auto price = definition ? PaymentDecimal::Parse(definition->LocalizedPrice) : std::nullopt;
    return price ? price->DividedRounded(item.IngameCurrency, 6) : 0.0;
}

double PaymentModule::GetPricePer100IngameUnit(const PaymentItem& item) const {
    return GetPricePerIngameUnit(item) * 100.0;
}

std::string PaymentModule::GetLocalizedCurrencySymbol() const {
    if (!IsInitialized() || !_items || _items->empty()) {
        return {};
    }
    const auto definition = GetStorePackageDefinition(_items->front().PackageId);
    return definition ? CurrencyList::GetSymbol(definition->IsoCurrencyCode) : std::string();
}

// Written through to the settings at once. Without a settings store the id lives only in memory.
void PaymentModule::SetPlayerId(std::int64_t playerId) {
    PlayerId = playerId;
    if (_env.Settings != nullptr) {
        _env.Settings->SetString(PlayerIdKey, std::to_string(playerId));
        _env.Settings->Save();
    }
}

// Looks the product up on each call, so null can mean that no purchase runs or that the store does
// not know its id.
const StoreProduct* PaymentModule::ProductPurchaseInProgress() const {
    return _purchaseInProgress ? _env.Store->FindProduct(*_purchaseInProgress) : nullptr;
}

// Decides which event option a purchase of this package carries; none means that the form gets no
// "option" field.
std::optional<std::string> PaymentModule::EventOptionFor(const std::string& packageId,
                                                         const std::optional<std::string>& identifier) const {
    if (!_currentPaymentEvent) {
        return std::nullopt;
    }
    switch (_currentPaymentEvent->Type) {
    case PaymentEventType::flatrate:
    case PaymentEventType::firstPay:
    case PaymentEventType::loyalty:
        // For these kinds the caller's identifier is passed on as it is, without comparing it to
        // the event's own Identifier.
        return identifier;
    case PaymentEventType::coinsOnTop: {
        const auto* coins = dynamic_cast<const CoinsOnTopEventPackage*>(_currentPaymentEvent.get());
        const PaymentItem* item = GetPaymentItem(packageId);
        // The caller's identifier plays no part here. The amount including bonus counts: with
        // MinimumCoins 1000, a package of BonusValue 1200 sends the event's name, and one of 900
        // sends nothing.
        if (coins != nullptr && item != nullptr && item->BonusValue >= coins->MinimumCoins) {
            return coins->Event;
        }
        return std::nullopt;
    }
    case PaymentEventType::inactive:
        break;
    }
    return std::nullopt;
}

// True means only that the store was asked to start the purchase. The outcome arrives later
// through the events, and failures inside this call are logged without raising one.
bool PaymentModule::Purchase(const std::string& packageId,
                             const std::optional<std::string>& paymentEventIdentifier) {
    try {
        if (!IsInitialized()) {
            EngineLog::Error("Purchasing item '" + packageId + "' failed! Purchasing not yet initialized!");
            return false;
        }
        // Zero marks an id that was never set; the signature and the form would otherwise be built
        // for player 0.
        if (PlayerId == 0) {
            EngineLog::Error(
                "Purchasing item '" + packageId +
                "' failed! Error: Player ID was not set! Check the module documentation for further "
                "informations!");
            return false;
        }
        // Recomputed even for a purchase refused below; the running purchase keeps the option it
        // started with, so a refused one cannot move a bonus onto another package.
        _pendingPaymentEventOption = EventOptionFor(packageId, paymentEventIdentifier);
        if (_purchaseInProgress) {
            EngineLog::Error("A purchase is already in process!");
            return false;
        }
        const StoreProduct* product = _env.Store->FindProduct(packageId);
        if (product == nullptr || !product->availableToPurchase) {
            EngineLog::Error("Purchasing item '" + packageId + "' failed! Product not available!");
            return false;
        }
        // Recorded before the store is called, so that a callback made from within
        // InitiatePurchase is recognised as belonging to this purchase.
        _purchaseInProgress = product->id;
        _runningOption = _pendingPaymentEventOption;
        EngineLog::Info("Purchasing product asynchronously: '" + product->id + "'");
        _env.Store->InitiatePurchase(product->id);
        return true;
    } catch (const std::exception& e) {
        EngineLog::Error("Purchasing item '" + packageId + "' failed! Error: " + e.what());
        return false;
    }
}

// Receives a transaction from the store, whether just bought here or left open earlier, and sends
// it to the payment server at most once at a time.
void PaymentModule::ProcessPurchase(const StoreProduct& product) {
    try {
        const std::string transaction = Lower(product.transactionId);
        // Solicited means that the product is the one Purchase started. Another product arriving
        // meanwhile is processed too, but without option and without the purchase event.
        const bool solicited = _purchaseInProgress && *_purchaseInProgress == product.id;
        if (!_purchaseInProgress) {
            // While no purchase runs, the same transaction reported twice in a row is dropped,
            // even if the request for its first report has already ended.
            if (transaction == _lastUnsolicitedTransaction) {
                EngineLog::Warning("Duplicate pendings");
                return;
            }
            _lastUnsolicitedTransaction = transaction;
        }
        // One request per transaction while its answer is outstanding, whatever else is running.
        if (_transactionsInFlight.count(transaction) != 0) {
            EngineLog::Warning("Duplicate pendings");
            return;
        }
        EngineLog::Info("Product purchase in progress");
        EngineLog::Info("Purchase in progress " + product.transactionId);
        if (!product.id.empty() && !product.receipt.empty()) {
            // The routine removes this entry itself, so it must be in place before the routine can
            // run.
            _transactionsInFlight.insert(transaction);
            _requestStarted = true;
            // The option travels with the request as a copy, because _runningOption may be reset
            // or belong to another purchase by the time the server answers.
            _routines->Start(ServerPaymentRequest(product, solicited ? _runningOption : std::nullopt));
            if (solicited) {
                _onPurchase->Raise(PaymentStorePackageDefinition(product.id, product.transactionId));
            }
            return;
        }
        _onError->Raise("Product purchase failed! Please contact our support team.");
    } catch (const std::exception& e) {
        EngineLog::Warning(e.what());
    }
}

void PaymentModule::ClearPurchaseInProgress(const std::string& productId) {
    // The late answer to a leftover transaction must not release a purchase of another product
    // that is still running.
    if (!_purchaseInProgress || *_purchaseInProgress != productId) {
        return;
    }
    _purchaseInProgress.reset();
    // Read before the reset below wipes it.
    const bool hadOption = _runningOption && !_runningOption->empty();
    _runningOption.reset();
    _pendingPaymentEventOption.reset();
    // A purchase that carried an option may have changed the player's event, so the server is
    // asked again. The address is empty until CheckForPaymentEvents has been called.
    if (hadOption && !ServerEventUrl.empty()) {
        _routines->Start(ServerEventRequest());
    }
}

// The only place that confirms a transaction with the store. Replies that do not come through here
// leave it pending, so the store can deliver it again.
void PaymentModule::SetTransactionAsFinished(const PaymentStorePackageDefinition& definition) {
    _env.Store->ConfirmPendingPurchase(definition.Identifier);
    ClearPurchaseInProgress(definition.Identifier);
}

void PaymentModule::OnPurchaseFailed(const StoreProduct& product, StorePurchaseFailure reason) {
    const std::string name = mirelon::platform::StorePurchaseFailureName(reason);
    EngineLog::Info("Purchase failed. Reason " + name);
    // Released before the events are raised, so that a handler may start a new purchase at once.
    ClearPurchaseInProgress(product.id);
    if (reason == StorePurchaseFailure::UserCancelled) {
        _onUserCanceled->Raise();
    } else {
        _onError->Raise(name + " \nProductID was: " + product.id);
    }
}

void PaymentModule::RestorePurchases() {
    if (!IsInitialized()) {
        EngineLog::Info("RestorePurchases FAIL. Not initialized.");
        return;
    }
    // Only the store named "apple" gets past this point; elsewhere the call ends with a log entry
    // and raises no event.
    if (_env.Store->StoreName() != "apple") {
        EngineLog::Info("RestorePurchases FAIL. Not supported on this platform. Current = " +
                        _env.Store->StoreName());
        return;
    }
    EngineLog::Info("RestorePurchases started ...");
    // The callback only logs. _onProductRestored is raised by ServerPaymentRequest, when the
    // server reports a non-consumable as already bought.
    _env.Store->RestoreTransactions([](bool ok, const std::string& message) {
        EngineLog::Info(std::string("RestorePurchases continuing: ") + (ok ? "True" : "False") +
                        ". Message:'" + message +
                        "'. If no further messages, no purchases available to restore.");
    });
}

// The parts are joined without separators and their order decides the hash. Player 7, game 3,
// server 1, method 71, package "gold" and receipt id "abc" give the prefix followed by
// "73de171goldabc".
std::string PaymentModule::SignatureText(const std::string& packageId, const std::string& receiptId) const {
    return _env.SigningPrefix + std::to_string(PlayerId) + std::to_string(GameId) + "de" +
           std::to_string(ServerId) + std::to_string(PaymentMethod()) + packageId + receiptId;
}

PaymentForm PaymentModule::TransactionBuildParams(const std::string& packageId,
                                                  const std::string& shopReceipt, const std::string& price,
                                                  const std::string& priceCurrency,
                                                  const std::optional<std::string>& option) const {
    // Drawn anew on each call and used twice, in the hash and as "receipt_id"; both must be the
    // same value for the hash to match the form.
    const std::string receiptId = mirelon::kernel::CryptoHelper::GetRandomString(16);
    // The address decides how three of the fields are named; their values are the same either way.
    const bool mobilepay = ServerTransactionUrl.find("mobilepay") != std::string::npos;
    PaymentForm form;
    form.Add("user", std::to_string(PlayerId));
    form.Add("game", std::to_string(GameId));
    form.Add("server", std::to_string(ServerId));
    form.Add("hash", mirelon::kernel::CryptoHelper::CreateMD5(SignatureText(packageId, receiptId)));
    form.Add("receipt_id", receiptId);
    form.Add("request", shopReceipt);
    form.Add("price", price);
    form.Add("price_currency", priceCurrency);
    if (option && !option->empty()) {
        form.Add("option", *option);
    }
    form.Add(mobilepay ? "land" : "country", "de");
    form.Add(mobilepay ? "packid" : "packageId", packageId);
    form.Add(mobilepay ? "payart" : "payMethod", std::to_string(PaymentMethod()));
    return form;
}

PaymentForm PaymentModule::EventBuildParams() const {
    PaymentForm form;
    form.Add("userId", std::to_string(PlayerId));
    form.Add("puregameId", std::to_string(GameId));
    return form;
}

void PaymentModule::OnServerOk(const PaymentStorePackageDefinition& definition) {
    EngineLog::Info("[PaymentModule] Payment server says that the purchase was successful.");
    _onPaymentSuccessfully->Raise(definition);
}

void PaymentModule::OnServerError(const PaymentStorePackageDefinition& /*definition*/,
                                  const std::string& message) {
    EngineLog::Error("[PaymentModule] Payment server responded with an error mesage: " + message);
    _onError->Raise("Payment server responded with an error mesage: " + message);
}

// Posts one transaction, retries on a failed transfer and turns the reply into events. Product and
// option are taken by value because the coroutine outlives the caller's references. The paths to
// its end each free the transaction and the purchase slot.
mirelon::platform::Routine PaymentModule::ServerPaymentRequest(StoreProduct product,
                                                               std::optional<std::string> option) {
    const std::string transaction = Lower(product.transactionId);
    if (PlayerId == 0) {
        EngineLog::Error("[PaymentModule] Player Id may not be 0!");
        _transactionsInFlight.erase(transaction);
        ClearPurchaseInProgress(product.id);
        co_return;
    }
    // Built once ahead of the loop, so a repeated post carries the same receipt id and hash as the
    // first.
    const PaymentForm form =
        TransactionBuildParams(product.id, product.receipt, product.metadata.localizedPrice,
                               product.metadata.isoCurrencyCode, option);
    const PaymentStorePackageDefinition definition(product.id, product.transactionId);
    int tries = 1;
    int posts = 0;
    // Shared with the callback, so that an answer arriving after this routine was stopped still
    // writes into live memory.
    auto reply = std::make_shared<std::optional<mirelon::platform::HttpResponse>>();
    while (true) {
        EngineLog::Info("[PaymentModule] Contacting Corvane payment server because of purchase with id " +
                        product.transactionId + "...try #" + std::to_string(tries));
        reply->reset();
        ++posts;
        _env.Http->Post(ServerTransactionUrl, form.Encode(), FormHeaders(), 0,
                        [reply](const mirelon::platform::HttpResponse& response) { *reply = response; });
        auto answered = mirelon::platform::WaitUntil([slot = reply.get()] { return slot->has_value(); });
        co_await answered;
        if ((*reply)->Ok()) {
            break;
        }
        EngineLog::Error(
            "[PaymentModule] Got a WWW error (" + (*reply)->error +
            ") when contacting Corvane payment server. Params: " + form.EncodeWithout("request"));
        // The counter starts at 1 and reaches 3 after the second failure, so at most two posts go
        // out, each failure followed by the pause. `posts` holds the true number for the final
        // message.
        ++tries;
        co_await mirelon::platform::WaitSeconds(PostRetrySeconds);
        if (tries >= 3) {
            break;
        }
    }
    const mirelon::platform::HttpResponse& response = **reply;
    if (response.Ok()) {
        EngineLog::Info("[PaymentModule] Corvane payment server response was: " + LogExcerpt(response.body));
    }
    // Released as soon as the answer is in. No suspension follows, so the reply is handled in one
    // go.
    _transactionsInFlight.erase(transaction);
    if (!response.Ok()) {
        const std::string text = "[PaymentModule] Giving up. Got a WWW error (" + response.error +
                                 ") when contacting Corvane payment server. Package for player " +
                                 std::to_string(PlayerId) + " was " + product.id + ". Tried it " +
                                 std::to_string(posts) + " times.";
        EngineLog::Error(text);
        // The transaction is not confirmed, so it stays open at the store while a new purchase
        // becomes possible.
        ClearPurchaseInProgress(product.id);
        _onError->Raise(text);
        co_return;
    }
    // Parsing without exceptions yields a discarded value for bad text, which is no object. The
    // plain reply "ok" therefore takes this path as well.
    const nlohmann::json object = nlohmann::json::parse(response.body, nullptr, false);
    if (!object.is_object()) {
        EngineLog::Warning("[PaymentModule] Exception was thrown the reply is no JSON object");
        if (response.body == "ok") {
            OnServerOk(definition);
            SetTransactionAsFinished(definition);
        } else {
            ClearPurchaseInProgress(product.id);
            OnServerError(definition, response.body);
        }
        co_return;
    }
    // Missing or non-text members read as empty, match none of the cases below and end in the last
    // branch as an error.
    const std::string result = TextMember(object, "Result");
    const std::string code = TextMember(object, "ErrorCode");
    const std::string message = TextMember(object, "Message");
    if (SameText(result, "OK")) {
        // The success event comes before the purchase is released, so a handler calling Purchase
        // from within it is still refused.
        OnServerOk(definition);
        SetTransactionAsFinished(definition);
    } else if (SameText(result, "PAID")) {
        EngineLog::Error("[PaymentModule] Already paid - finishing transaction. TransactionID: " +
                         product.transactionId);
        OnServerOk(definition);
        SetTransactionAsFinished(definition);
    } else if (SameText(code, "P-M-1") || SameText(code, "P-M-3")) {
        // The server has already booked this transaction. It is closed at the store without a
        // success event, and only products that are not consumable are reported, as restored.
        EngineLog::Warning("[PaymentModule] User already purchased item with transactionId " +
                           product.transactionId);
        SetTransactionAsFinished(definition);
        if (product.type != ProductType::Consumable) {
            _onProductRestored->Raise(definition);
        }
    } else if (SameText(code, "P-MA-4")) {
        EngineLog::Error("[PaymentModule] TransactionID is wrong. Client is forced to finish this purchase. "
                         "TransactionID: " +
                         product.transactionId);
        // Closed at the store although the server refused it, so it is not delivered again; the
        // player still gets the error.
        SetTransactionAsFinished(definition);
        OnServerError(definition, message);
    } else {
        // The store keeps the transaction open for the next start; this run may buy again.
        ClearPurchaseInProgress(product.id);
        // Raised after the release above, so an error handler can start another purchase.
        OnServerError(definition, message);
    }
}

void PaymentModule::CheckForPaymentEvents(const std::string& url) {
    // Kept because ClearPurchaseInProgress repeats the query after a purchase with an option.
    ServerEventUrl = url;
    _routines->Start(ServerEventRequest());
}

// Asks the server for the player's current event, with the same limit of two posts as
// ServerPaymentRequest. If both fail, the event known so far stays in force.
mirelon::platform::Routine PaymentModule::ServerEventRequest() {
    if (PlayerId == 0) {
        EngineLog::Error("Player Id may not be 0!");
        co_return;
    }
    const PaymentForm form = EventBuildParams();
    int tries = 1;
    int posts = 0;
    auto reply = std::make_shared<std::optional<mirelon::platform::HttpResponse>>();
    while (true) {
        EngineLog::Info(
            "[PaymentModule] contacting Corvane payment server to check for payment events, try #" +
            std::to_string(tries));
        reply->reset();
        ++posts;
        _env.Http->Post(ServerEventUrl, form.Encode(), FormHeaders(), 0,
                        [reply](const mirelon::platform::HttpResponse& response) { *reply = response; });
        auto answered = mirelon::platform::WaitUntil([slot = reply.get()] { return slot->has_value(); });
        co_await answered;
        if ((*reply)->Ok()) {
            break;
        }
        EngineLog::Error("[PaymentModule] got a WWW error (" + (*reply)->error +
                         ") when contacting Corvane payment server for events. Params: " + form.Encode());
        ++tries;
        co_await mirelon::platform::WaitSeconds(PostRetrySeconds);
        if (tries >= 3) {
            break;
        }
    }
    const mirelon::platform::HttpResponse& response = **reply;
    if (!response.Ok()) {
        // Any failure other than an HTTP status counts as a network error, so exactly one of the
        // two flags in the message reads True.
        const bool network = response.failure != mirelon::platform::HttpFailure::HttpStatus;
        const std::string text = "[PaymentModule] giving up. Got a WWW error ( " + response.error +
                                 "/isNetworkError(" + (network ? "True" : "False") + ")/isHttpError(" +
                                 (network ? "False" : "True") +
                                 ")) when contacting Corvane payment server for " + "events. Player " +
                                 std::to_string(PlayerId) + ". Tried it " + std::to_string(posts) + " times.";
        EngineLog::Error(text);
        _onError->Raise(text);
        co_return;
    }
    EngineLog::Info("[PaymentModule] Corvane payment server response for events was: " +
                    LogExcerpt(response.body) + " with params: " + LogExcerpt(form.Encode()));
    std::string warning;
    // An unreadable reply still yields an inactive record, so it replaces the previous event and
    // ends its options.
    auto record = ReadPaymentEvent(response.body, &warning);
    if (!warning.empty()) {
        EngineLog::Warning("[PaymentModule] Exception was thrown " + warning);
    }
    OnPaymentEventReceived(std::move(record));
}

// Makes a single attempt. The url must end with a slash, since the path is appended directly; url
// and key are copies because the routine outlives the call.
mirelon::platform::Routine PaymentModule::ServerPayPackagesRequest(std::string url, std::string apiKey) {
    auto reply = std::make_shared<std::optional<mirelon::platform::HttpResponse>>();
    mirelon::platform::HttpHeaders headers;
    headers.Add("apiKey", apiKey);
    _env.Http->Get(url + "api/payment/mobilepackages", std::move(headers), SaveGameTimeoutSeconds,
                   [reply](const mirelon::platform::HttpResponse& response) { *reply = response; });
    auto answered = mirelon::platform::WaitUntil([slot = reply.get()] { return slot->has_value(); });
    co_await answered;
    const mirelon::platform::HttpResponse& response = **reply;
    // An error status still carries a body worth reading; only a failed transfer stops here.
    if (!response.Ok() && response.failure != mirelon::platform::HttpFailure::HttpStatus) {
        EngineLog::Error("Got a WWW error (" + response.error + ") when contacting savegame server.");
        co_return;
    }
    std::string error;
    const std::optional<SaveGameServerResponse> packages = ReadSaveGameServerResponse(response.body, &error);
    if (!packages) {
        EngineLog::Error("Unreadable savegame server reply: " + error);
        co_return;
    }
    // During maintenance the items set so far stay as they are and no initialisation is started.
    if (packages->Maintenance) {
        EngineLog::Info("SaveGameServer is offline...");
        co_return;
    }
    // The items must be in place first, since Initialize gives up on an empty list.
    SetPaymentItems(ItemsFromSaveGamePackages(*packages));
    Initialize();
}

void PaymentModule::OnPaymentEventReceived(std::shared_ptr<const AbstractPaymentEventPackage> record) {
    // Stored before the event is raised, so a handler that calls Purchase already gets the option
    // of the new event.
    _currentPaymentEvent = std::move(record);
    _onGetPaymentEvent.Raise(_currentPaymentEvent);
}

} // namespace corvane::payment
