#pragma once

#include "kernel/packages/IModule.h"
#include "platform/core/Event.h"
#include "platform/device/InAppStore.h"
#include "platform/loop/Routine.h"
#include "platform/loop/RoutineHost.h"
#include "store/payment/IPaymentModule.h"
#include "store/payment/PaymentEventPackage.h"
#include "store/payment/PaymentItem.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::platform {
class AppLifecycle;
class IFrameLoop;
class IHttpClient;
class IKeyValueStore;
} // namespace mirelon::platform

namespace corvane::payment {

// What the module works with; the owning service hands it over before registration.
struct PaymentModuleEnvironment {
    mirelon::platform::IInAppStore* Store = nullptr;
    mirelon::platform::IHttpClient* Http = nullptr;
    mirelon::platform::IKeyValueStore* Settings = nullptr;
    mirelon::platform::IFrameLoop* Loop = nullptr;
    // The 12-character text shared with the payment server; a setting, never logged.
    std::string SigningPrefix;
    // Optional: a pause or resume of the app stops a running initialisation watchdog.
    mirelon::platform::AppLifecycle* Lifecycle = nullptr;
};

// One ordered, URL-encoded form.
class PaymentForm {
public:
    void Add(std::string name, std::string value) { _fields.emplace_back(std::move(name), std::move(value)); }
    const std::vector<std::pair<std::string, std::string>>& Fields() const { return _fields; }
    const std::string* Find(const std::string& name) const;
    std::string Encode() const;
    // The encoded form without the named field, for log lines.
    std::string EncodeWithout(const std::string& left) const;

private:
    std::vector<std::pair<std::string, std::string>> _fields;
};

// Sits between the phone store and the payment server: initialises the store with a watchdog and
// a retry, starts one purchase at a time, proves every delivered purchase to the payment server
// and confirms it at the store only once the server has booked it.
class PaymentModule : public IPaymentModule, public modules::core::IModule {
public:
    static constexpr float WatchdogSeconds = 30.0f;
    static constexpr float RetryDelaySeconds = 60.0f;
    static constexpr float PostRetrySeconds = 5.0f;
    static constexpr double SaveGameTimeoutSeconds = 3.0;

    PaymentModule();
    ~PaymentModule() override;
    PaymentModule(const PaymentModule&) = delete;
    PaymentModule& operator=(const PaymentModule&) = delete;

    void Attach(PaymentModuleEnvironment environment);

    // IModule
    void OnRegister() override;
    void OnGameInitialized() override {}
    void Dispose() override;

    // Callback lists.
    mirelon::platform::Event<const std::string&>& OnError() override { return *_onError; }
    mirelon::platform::Event<const PaymentStorePackageDefinition&>& OnPurchase() override {
        return *_onPurchase;
    }
    mirelon::platform::Event<>& OnPaymentInitialized() override { return *_onPaymentInitialized; }
    mirelon::platform::Event<>& OnPaymentInitialisationFailed() override {
        return *_onPaymentInitialisationFailed;
    }
    mirelon::platform::Event<const PaymentStorePackageDefinition&>& OnPaymentSuccessfully() override {
        return *_onPaymentSuccessfully;
    }
    mirelon::platform::Event<const PaymentStorePackageDefinition&>& OnProductRestored() override {
        return *_onProductRestored;
    }
    mirelon::platform::Event<>& OnUserCanceled() override { return *_onUserCanceled; }
    mirelon::platform::Event<const std::shared_ptr<const AbstractPaymentEventPackage>&>&
    OnGetPaymentEvent() override {
        return _onGetPaymentEvent;
    }

    bool IsInitialized() const override { return _storeInitialized; }
    bool IsEngineGameServiceReady() const override;
    std::string PaymentStore() const override;
    std::int32_t PaymentMethod() const;
    bool RequestIsPending() const { return _requestStarted; }

    // The component start: the services layer first.
    void Start();
    void Initialize() override;
    // Takes the items from the save-game server's package list, then initialises.
    void InitializePreloaded() override;
    void CheckForPaymentEvents(const std::string& url) override;
    void SetPaymentItems(const std::vector<PaymentItem>& items) override;
    const std::vector<PaymentItem>* GetPaymentItems() const override;
    const PaymentItem* GetPaymentItem(const std::string& packageId) const override;
    std::optional<PaymentStorePackageDefinition>
    GetStorePackageDefinition(const std::string& packageId) const override;
    const mirelon::platform::StoreProduct* GetProduct(const std::string& packageId) const;
    float GetPricePerPremium() const override;
    float GetPricePerCoin() const override { return GetPricePerPremium(); }
    double GetPricePerIngameUnit(const PaymentItem& item) const override;
    double GetPricePer100IngameUnit(const PaymentItem& item) const override;
    bool Purchase(const std::string& packageId,
                  const std::optional<std::string>& paymentEventIdentifier) override;
    void RestorePurchases() override;
    void SetPlayerId(std::int64_t playerId) override;
    void SetPaymentUrl(std::string url) override { ServerTransactionUrl = std::move(url); }
    void SetGameId(std::int32_t id) override { GameId = id; }
    void SetServerId(std::int32_t id) override { ServerId = id; }
    void SetCustomStore(std::int32_t purchaseMethodId) override { _customStoreId = purchaseMethodId; }
    std::string GetLocalizedCurrencySymbol() const override;
    void SetSaveGameServer(bool usage, std::string url, std::string api) override;
    // The game id, the player id as text and the store's name, as JSON.
    std::string GetPayloadJson() const;
    void SetTransactionAsFinished(const PaymentStorePackageDefinition& definition) override;

    PaymentForm TransactionBuildParams(const std::string& packageId, const std::string& shopReceipt,
                                       const std::string& price, const std::string& priceCurrency,
                                       const std::optional<std::string>& option) const;
    PaymentForm EventBuildParams() const;
    // The text the signature digests; it holds the prefix, so it never reaches a log.
    std::string SignatureText(const std::string& packageId, const std::string& receiptId) const;

    std::int64_t PlayerId = 0;
    std::int32_t GameId = 0;
    std::int32_t ServerId = 1;
    std::string ServerTransactionUrl;
    std::string ServerEventUrl;
    bool DisableErrorLogs = false;
    bool SaveGameServer = false; // stored only
    std::string SaveGameUrl;
    std::string SaveGameApi;

    const mirelon::platform::StoreProduct* ProductPurchaseInProgress() const;
    const std::optional<std::string>& PendingPaymentEventOption() const { return _pendingPaymentEventOption; }
    const std::shared_ptr<const AbstractPaymentEventPackage>& CurrentPaymentEvent() const {
        return _currentPaymentEvent;
    }

private:
    class StoreListener;
    friend class StoreListener;

    void OnInitialized();
    void OnInitializeFailed(mirelon::platform::StoreInitFailure reason);
    void RetryInitializsation();
    void RegisterProducts(bool retry);
    void ProcessPurchase(const mirelon::platform::StoreProduct& product);
    void OnPurchaseFailed(const mirelon::platform::StoreProduct& product,
                          mirelon::platform::StorePurchaseFailure reason);
    void OnServerOk(const PaymentStorePackageDefinition& definition);
    void OnServerError(const PaymentStorePackageDefinition& definition, const std::string& message);
    void OnPaymentEventReceived(std::shared_ptr<const AbstractPaymentEventPackage> record);
    void StopWatchdog();
    void ClearPurchaseInProgress(const std::string& productId);
    std::optional<std::string> EventOptionFor(const std::string& packageId,
                                              const std::optional<std::string>& identifier) const;

    mirelon::platform::Routine CheckIfInitializingFailed();
    mirelon::platform::Routine RetryInitializsationRoutine();
    mirelon::platform::Routine WaitForServices();
    mirelon::platform::Routine ServerPaymentRequest(mirelon::platform::StoreProduct product,
                                                    std::optional<std::string> option);
    mirelon::platform::Routine ServerEventRequest();
    mirelon::platform::Routine ServerPayPackagesRequest(std::string url, std::string apiKey);

    PaymentModuleEnvironment _env;
    std::unique_ptr<mirelon::platform::RoutineHost> _routines;
    std::unique_ptr<StoreListener> _listener;
    std::vector<std::unique_ptr<StoreListener>> _droppedListeners;
    std::optional<std::vector<PaymentItem>> _items;
    bool _storeInitialized = false;
    bool _requestStarted = false;
    std::optional<std::int32_t> _customStoreId;
    std::optional<std::string> _purchaseInProgress; // product id
    std::optional<std::string> _runningOption;      // the option bound to the purchase in progress
    std::optional<std::string> _pendingPaymentEventOption;
    std::string _lastUnsolicitedTransaction;     // lower case
    std::set<std::string> _transactionsInFlight; // lower case
    std::shared_ptr<const AbstractPaymentEventPackage> _currentPaymentEvent;
    mirelon::platform::RoutineHandle _watchdog;
    mirelon::platform::RoutineHandle _retry;
    mirelon::platform::Subscription _pauseWatch;

    std::unique_ptr<mirelon::platform::Event<const std::string&>> _onError;
    std::unique_ptr<mirelon::platform::Event<const PaymentStorePackageDefinition&>> _onPurchase;
    std::unique_ptr<mirelon::platform::Event<>> _onPaymentInitialized;
    std::unique_ptr<mirelon::platform::Event<>> _onPaymentInitialisationFailed;
    std::unique_ptr<mirelon::platform::Event<const PaymentStorePackageDefinition&>> _onPaymentSuccessfully;
    std::unique_ptr<mirelon::platform::Event<const PaymentStorePackageDefinition&>> _onProductRestored;
    std::unique_ptr<mirelon::platform::Event<>> _onUserCanceled;
    mirelon::platform::Event<const std::shared_ptr<const AbstractPaymentEventPackage>&> _onGetPaymentEvent;
};

} // namespace corvane::payment
