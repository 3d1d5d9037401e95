#pragma once

#include "kernel/packages/IInitializeableService.h"
#include "kernel/packages/ModuleService.h"
#include "platform/core/Event.h"
#include "store/payment/PaymentModule.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace corvane::payment {

// The bonus-code reply, passed on as it stands.
struct BonusCodeResponse {
    bool Result = false;
    std::string Message;
    std::string ErrorCode;
};

// Endpoints and ids of the payment server; all are settings.
struct PaymentServiceSettings {
    std::int32_t PureGameId = 0;
    std::string LiveServerUrl;
    std::string DevServerUrl;
    bool WaitForFullInitialization = true;
    std::int32_t GameserverId = 0;
    std::string LiveBonusCodesUrl;
    std::string DevBonusCodesUrl;
    // Real seconds a full-initialisation wait may last before the loading sequence moves on.
    float FullInitializationTimeoutSeconds = 120.0f;
};

// The package service through which a game uses the payment module: it starts the module in the
// loading sequence, re-publishes its callbacks as events, tracks a pending purchase and redeems
// bonus codes. The game supplies the player's payment id and the items by deriving from it.
class PaymentService : public services::core::ModuleService<PaymentModule>,
                       public virtual services::initializeable::IInitializeableService {
public:
    PaymentService(PaymentModuleEnvironment environment, PaymentServiceSettings settings);
    ~PaymentService() override;

    // IService scene hooks.
    void OnBeforeSceneChanged() override {}
    void OnAfterSceneChanged() override {}
    void OnSceneReady() override {}
    void OnStart() override;

    // IInitializeableService. IsInitialized: the initialisation has finished, also by failing;
    // StoreAvailable says whether purchases are possible.
    bool IsInitialized() const override { return _isInitialized; }
    bool StoreAvailable() const { return Module() != nullptr && Module()->IsInitialized(); }
    float Progress() const override { return _progress; }
    std::string InitializeMessage() const override { return "Loading Payment"; }
    services::initializeable::GameInitializingPriorities Priority() const override {
        return static_cast<services::initializeable::GameInitializingPriorities>(-1);
    }
    mirelon::platform::Routine Initialize() override;
    mirelon::platform::Routine Deinitialize() override;
    void OnEverythingInitialized() override {}

    bool PurchasePending() const { return _purchasePending; }
    // The module through its contract; the service reaches it no other way once attached.
    IPaymentModule* Api() const { return Module(); }

    bool Purchase(const std::string& packageId, const std::optional<std::string>& paymentEventIdentifier);
    void SetPaymentUrl(std::string url) { Api()->SetPaymentUrl(std::move(url)); }
    void SetCustomStore(std::int32_t purchaseMethodId) { Api()->SetCustomStore(purchaseMethodId); }
    void CheckForPaymentEvents(const std::string& url) { Api()->CheckForPaymentEvents(url); }
    void RestorePurchases() { Api()->RestorePurchases(); }
    const PaymentItem* GetPaymentPackage(const std::string& packageId) const {
        return Api()->GetPaymentItem(packageId);
    }
    std::optional<PaymentStorePackageDefinition>
    GetStorePackageDefinition(const std::string& packageId) const {
        return Api()->GetStorePackageDefinition(packageId);
    }
    std::string GetLocalizedCurrencySymbol() const { return Api()->GetLocalizedCurrencySymbol(); }
    std::string PaymentStore() const { return Api()->PaymentStore(); }
    // False for an empty code or one tried before in this run; then nothing is sent.
    bool ValidateCode(const std::string& code);

    mirelon::platform::Event<>& EventPaymentInitializedSuccessfully() {
        return _eventPaymentInitializedSuccessfully;
    }
    mirelon::platform::Event<>& EventPaymentInitializionFailed() { return _eventPaymentInitializionFailed; }
    mirelon::platform::Event<const std::string&>& EventPaymentError() { return _eventPaymentError; }
    mirelon::platform::Event<const std::shared_ptr<const AbstractPaymentEventPackage>&>&
    EventOnGetPaymentEvent() {
        return _eventOnGetPaymentEvent;
    }
    mirelon::platform::Event<const std::optional<PaymentStorePackageDefinition>&>& EventPurchaseInitiated() {
        return _eventPurchaseInitiated;
    }
    mirelon::platform::Event<const PaymentStorePackageDefinition&, const PaymentItem*>&
    EventPurchaseComplete() {
        return _eventPurchaseComplete;
    }
    mirelon::platform::Event<>& EventPurchaseCanceled() { return _eventPurchaseCanceled; }
    mirelon::platform::Event<const PaymentStorePackageDefinition&>& EventStorePurchase() {
        return _eventStorePurchase;
    }
    mirelon::platform::Event<const PaymentStorePackageDefinition&>& EventProductRestored() {
        return Api()->OnProductRestored();
    }
    mirelon::platform::Event<const BonusCodeResponse&>& EventBonusCodesDone() { return _eventBonusCodesDone; }

    const PaymentServiceSettings& Settings() const { return _settings; }

protected:
    void PreRegisterModule() override;
    void OnRegisterService() override {}
    void OnUnRegisterService() override {}
    void OnAllServicesRegistered() override {}

    // The player's id at the payment server; none when it cannot be known.
    virtual std::optional<std::int64_t> PlayerPaymentId() const;
    virtual std::vector<PaymentItem> GetPaymentPackages() const;
    virtual void OnStorePurchase(const PaymentStorePackageDefinition& /*definition*/) {}
    virtual void OnPurchaseComplete(const PaymentStorePackageDefinition& /*definition*/,
                                    const PaymentItem* /*item*/) {}
    virtual void OnPaymentError(const std::string& message);
    // The two-letter code of the player's language, for bonus codes.
    virtual std::string LanguageCode() const { return "EN"; }

private:
    void MarkInitialized();
    mirelon::platform::Routine SendCodeRequest(std::string code);

    PaymentModuleEnvironment _environment;
    PaymentServiceSettings _settings;
    std::unique_ptr<mirelon::platform::RoutineHost> _routines;
    bool _purchasePending = false;
    bool _isInitialized = false;
    float _progress = 0.0f;
    bool _started = false;
    std::set<std::string> _triedCodes;
    std::vector<mirelon::platform::Subscription> _moduleSubscriptions;
    mirelon::platform::Subscription _failureReaction;
    mirelon::platform::Subscription _successReaction;
    mirelon::platform::Subscription _eventReaction;

    mirelon::platform::Event<> _eventPaymentInitializedSuccessfully;
    mirelon::platform::Event<> _eventPaymentInitializionFailed;
    mirelon::platform::Event<const std::string&> _eventPaymentError;
    mirelon::platform::Event<const std::shared_ptr<const AbstractPaymentEventPackage>&>
        _eventOnGetPaymentEvent;
    mirelon::platform::Event<const std::optional<PaymentStorePackageDefinition>&> _eventPurchaseInitiated;
    mirelon::platform::Event<const PaymentStorePackageDefinition&, const PaymentItem*> _eventPurchaseComplete;
    mirelon::platform::Event<> _eventPurchaseCanceled;
    mirelon::platform::Event<const PaymentStorePackageDefinition&> _eventStorePurchase;
    mirelon::platform::Event<const BonusCodeResponse&> _eventBonusCodesDone;
};

} // namespace corvane::payment
