#pragma once

#include "platform/core/Subscription.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::platform {

class IFrameLoop;
class IKeyValueStore;

enum class StoreProductType { Consumable = 0, NonConsumable = 1, Subscription = 2 };
enum class StoreInitFailure { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };
enum class StorePurchaseFailure {
    PurchasingUnavailable,
    ExistingPurchasePending,
    ProductUnavailable,
    SignatureInvalid,
    UserCancelled,
    PaymentDeclined,
    DuplicateTransaction,
    Unknown
};

const char* StoreProductTypeName(StoreProductType type);
const char* StoreInitFailureName(StoreInitFailure reason);
const char* StorePurchaseFailureName(StorePurchaseFailure reason);

struct StoreProductMetadata {
    std::string localizedPriceString;
    std::string localizedTitle;
    std::string localizedDescription;
    std::string isoCurrencyCode;
    std::string localizedPrice; // the price as a decimal text ("4.99"), never a binary float
};

struct StoreProduct {
    std::string id;
    StoreProductType type = StoreProductType::Consumable;
    bool availableToPurchase = true;
    std::string transactionId; // of the latest delivery, empty before one
    std::string receipt;       // of the latest delivery, empty before one
    StoreProductMetadata metadata;
};

// Receives the store's callbacks, always from the frame loop's update, never inside a call.
class IStoreListener {
public:
    virtual ~IStoreListener() = default;
    virtual void OnInitialized() = 0;
    virtual void OnInitializeFailed(StoreInitFailure reason, const std::string& message) = 0;
    // The store keeps every delivered purchase open until it is confirmed.
    virtual void ProcessPurchase(const StoreProduct& product) = 0;
    virtual void OnPurchaseFailed(const StoreProduct& product, StorePurchaseFailure reason) = 0;
};

// The phone's in-app purchase interface with its online services layer.
class IInAppStore {
public:
    virtual ~IInAppStore() = default;
    // The services layer the purchase interface needs: started once, ready some frames later.
    virtual void InitializeServices(std::function<void(bool ok, const std::string& error)> done) = 0;
    virtual bool ServicesInitialized() const = 0;
    // Later exactly one of the listener's initialised or failed callbacks, or none at all.
    virtual void Initialize(IStoreListener& listener,
                            std::vector<std::pair<std::string, StoreProductType>> products) = 0;
    virtual const std::vector<StoreProduct>& Products() const = 0;
    virtual const StoreProduct* FindProduct(const std::string& id) const = 0;
    virtual void InitiatePurchase(const std::string& productId) = 0;
    virtual void ConfirmPendingPurchase(const std::string& productId) = 0;
    virtual void RestoreTransactions(std::function<void(bool ok, const std::string& message)> done) = 0;
    // "apple", "google", "amazon" or "udp": which store the standard back-end serves.
    virtual std::string StoreName() const = 0;
};

// A receipt the sandbox made: its transaction, product and price, proven by a digest of them.
struct SandboxReceipt {
    std::string transactionId;
    std::string productId;
    std::string price;
    std::string currency;
};

// The in-app store of a device without one (the desktop client, tests): a priced catalogue,
// purchases answered a frame later, and the deliveries not yet confirmed kept in the key-value
// store, so that the next start delivers them again. Failures are scripted through its fields.
class InAppStoreSandbox final : public IInAppStore {
public:
    enum class InitAnswer { Initialized, Failed, Never };

    InAppStoreSandbox(IFrameLoop& loop, IKeyValueStore& store);
    ~InAppStoreSandbox() override;
    InAppStoreSandbox(const InAppStoreSandbox&) = delete;
    InAppStoreSandbox& operator=(const InAppStoreSandbox&) = delete;

    // The products the store knows, with their prices; products asked for and not listed here are
    // left out of the initialised catalogue.
    void SetCatalogue(std::vector<StoreProduct> catalogue) { _catalogue = std::move(catalogue); }

    void InitializeServices(std::function<void(bool ok, const std::string& error)> done) override;
    bool ServicesInitialized() const override { return _servicesReady; }
    void Initialize(IStoreListener& listener,
                    std::vector<std::pair<std::string, StoreProductType>> products) override;
    const std::vector<StoreProduct>& Products() const override { return _products; }
    const StoreProduct* FindProduct(const std::string& id) const override;
    void InitiatePurchase(const std::string& productId) override;
    void ConfirmPendingPurchase(const std::string& productId) override;
    void RestoreTransactions(std::function<void(bool ok, const std::string& message)> done) override;
    std::string StoreName() const override { return "google"; }

    // Scripting.
    InitAnswer NextInitAnswer = InitAnswer::Initialized;
    StoreInitFailure NextInitFailure = StoreInitFailure::PurchasingUnavailable;
    std::optional<StorePurchaseFailure> NextPurchaseFailure;

    // Deliveries not yet confirmed, oldest first (transaction id, product id).
    std::vector<std::pair<std::string, std::string>> Unconfirmed() const;
    std::vector<std::string> Confirmed; // product ids, in confirmation order
    int InitializeCalls = 0;
    int PurchaseCalls = 0;

    // A catalogue from JSON: [{"id", "price" (decimal text), "currency", "title", "description"}];
    // throws std::runtime_error naming the first malformed entry.
    static std::vector<StoreProduct> CatalogueFromJson(const std::string& text);

    // Reads a receipt made by any sandbox; none when it is malformed or its digest does not match.
    static std::optional<SandboxReceipt> ReadReceipt(const std::string& receipt);

private:
    struct Pending {
        std::string transactionId;
        std::string productId;
        std::string receipt;
    };
    void Later(std::function<void()> action);
    void Deliver(const Pending& pending);
    void LoadPending();
    void SavePending() const;
    StoreProduct* MutableProduct(const std::string& id);

    IFrameLoop& _loop;
    IKeyValueStore& _store;
    Subscription _update;
    std::vector<std::function<void()>> _queued;
    std::vector<StoreProduct> _catalogue;
    std::vector<StoreProduct> _products;
    std::vector<Pending> _pending;
    IStoreListener* _listener = nullptr;
    bool _servicesReady = false;
    bool _initialized = false;
};

} // namespace mirelon::platform
