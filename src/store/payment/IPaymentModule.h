/*
 * Declares the abstract interface of a payment module and holds no state of its own. Calls go in
 * through the setters, the queries and the actions such as Purchase, while news comes back through
 * the event accessors, which a listener subscribes to.
 */
#pragma once

#include "platform/core/Event.h"
#include "store/payment/PaymentEventPackage.h"
#include "store/payment/PaymentItem.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvane::payment {

// The contract through which the payment service drives a payment module; a game never talks to
// the module itself.
class IPaymentModule {
public:
    // Virtual, so that deleting a module through a pointer to this interface runs the destructor
    // of the implementing class.
    virtual ~IPaymentModule() = default;

    // The events are returned by reference, so listeners attach to the module's own event object
    // and not to a copy that would never be raised.
    virtual mirelon::platform::Event<const std::string&>& OnError() = 0;
    virtual mirelon::platform::Event<const PaymentStorePackageDefinition&>& OnPurchase() = 0;
    virtual mirelon::platform::Event<>& OnPaymentInitialized() = 0;
    virtual mirelon::platform::Event<>& OnPaymentInitialisationFailed() = 0;
    virtual mirelon::platform::Event<const PaymentStorePackageDefinition&>& OnPaymentSuccessfully() = 0;
    virtual mirelon::platform::Event<const PaymentStorePackageDefinition&>& OnProductRestored() = 0;
    // Carries no package: a listener that needs to know which purchase was cancelled has to
    // remember it itself.
    virtual mirelon::platform::Event<>& OnUserCanceled() = 0;
    // Passes shared ownership of a constant package, so a listener may keep the event beyond the
    // callback but cannot change it.
    virtual mirelon::platform::Event<const std::shared_ptr<const AbstractPaymentEventPackage>&>&
    OnGetPaymentEvent() = 0;

    virtual bool IsInitialized() const = 0;
    virtual std::string PaymentStore() const = 0;
    virtual bool IsEngineGameServiceReady() const = 0;
    virtual void Initialize() = 0;
    virtual void InitializePreloaded() = 0;
    virtual void CheckForPaymentEvents(const std::string& url) = 0;
    virtual void SetPaymentItems(const std::vector<PaymentItem>& items) = 0;
    virtual const std::vector<PaymentItem>* GetPaymentItems() const = 0;
    // The result is a pointer and can be null, so test it before use.
    virtual const PaymentItem* GetPaymentItem(const std::string& packageId) const = 0;
    virtual std::optional<PaymentStorePackageDefinition>
    GetStorePackageDefinition(const std::string& packageId) const = 0;
    // Kept for old callers: use GetPricePerPremium instead.
    virtual float GetPricePerCoin() const = 0;
    virtual float GetPricePerPremium() const = 0;
    virtual double GetPricePerIngameUnit(const PaymentItem& item) const = 0;
    virtual double GetPricePer100IngameUnit(const PaymentItem& item) const = 0;
    // Pass nullopt as the event identifier for a purchase that belongs to no payment event.
    virtual bool Purchase(const std::string& packageId,
                          const std::optional<std::string>& paymentEventIdentifier) = 0;
    virtual void RestorePurchases() = 0;
    virtual void SetPlayerId(std::int64_t playerId) = 0;
    virtual void SetPaymentUrl(std::string url) = 0;
    virtual void SetGameId(std::int32_t id) = 0;
    virtual void SetServerId(std::int32_t id) = 0;
    virtual void SetSaveGameServer(bool usage, std::string url, std::string api) = 0;
    virtual std::string GetLocalizedCurrencySymbol() const = 0;
    virtual void SetTransactionAsFinished(const PaymentStorePackageDefinition& definition) = 0;
    virtual void SetCustomStore(std::int32_t purchaseMethodId) = 0;
};

} // namespace corvane::payment
