#pragma once

#include "features/videoads/IVideoAdBonusItems.h"
#include "kernel/seams/IStartupServices.h"
#include "kernel/services/InitializableService.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "kernel/services/ServiceManager.h"
#include "platform/core/Event.h"
#include "server/seams/IStorePaymentManager.h"
#include "server/seams/IStorePurchases.h"
#include "store/manager/StorePaymentRecords.h"
#include "store/manager/StoreViewData.h"
#include "store/payment/PaymentItem.h"
#include "tasks/engine/ui/TaskBarViewModel.h"
#include "tasks/seams/IStarterPackOffer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::kernel {
class Bootstrap;
class DateUtils;
class ErrorLogger;
class IGameConstants;
class IGameReloader;
class ILoca;
class IMessageBus;
class ServiceCatalog;
} // namespace mirelon::kernel

namespace mirelon::platform {
class IKeyValueStore;
}

namespace mirelon::server {
class IActionFactory;
class IAttributionService;
class IPaymentManager;
class IStatistics;
class IVisualizableAction;
class VOUserPayment;
class IUnlockManager;
class IUserManager;
class UserService;
} // namespace mirelon::server

namespace corvane::payment {
struct AbstractPaymentEventPackage;
}

namespace mirelon::park {
class ParkBackendSimulationMessage;
}

namespace mirelon::tasks {
class StarterPackageBoughtCondition;
}

namespace mirelon::store {

class MirelonPaymentService;
class StorePaymentService;

// The real-money store: loads the packages of the game server's "Payment" service, hands them to
// the payment service, starts purchases and answers their outcome with the thank-you or the
// error popup. The currency itself arrives later with the simulation reply.
class StorePaymentManager : public kernel::InitializableService,
                            public server::IStorePaymentManager,
                            public server::IStorePurchases,
                            public kernel::IStorePaymentWindow,
                            public tasks::IStarterPackOffer,
                            public features::IVideoAdBonusItems,
                            public tasks::ITaskBarStarterPack {
public:
    static constexpr const char* PaymentUserKey = "payment_last_payment_user";
    // A configuration request that keeps failing is given up after this many attempts; the store
    // then starts empty so that the start-up goes on.
    static constexpr int ConfigAttempts = 3;

    using Inject =
        kernel::Inject<StorePaymentService, kernel::IMessageBus, kernel::Optional<server::IStatistics>,
                       kernel::Later<server::IUserManager>, kernel::Later<kernel::Bootstrap>,
                       kernel::Later<kernel::ILoca>, kernel::Later<kernel::DateUtils>,
                       kernel::Later<platform::IKeyValueStore>, kernel::Later<server::IUnlockManager>,
                       kernel::Later<kernel::ErrorLogger>, kernel::Later<kernel::IGameReloader>,
                       kernel::Later<server::IActionFactory>, kernel::Later<kernel::IGameConstants>,
                       kernel::Later<server::IProductManager>, kernel::Later<server::IAttributionService>,
                       kernel::Later<server::IPaymentManager>, kernel::Later<server::UserService>>;
    // `paymentService` may be null (no package registry): purchases are then impossible.
    using PaymentServiceSource = std::function<MirelonPaymentService*()>;

    StorePaymentManager(StorePaymentService& paymentService, kernel::IMessageBus& bus,
                        server::IStatistics* statistics, kernel::Later<server::IUserManager> users,
                        kernel::Later<kernel::Bootstrap> root, kernel::Later<kernel::ILoca> loca,
                        kernel::Later<kernel::DateUtils> clock,
                        kernel::Later<platform::IKeyValueStore> settings,
                        kernel::Later<server::IUnlockManager> unlocks = {},
                        kernel::Later<kernel::ErrorLogger> errors = {},
                        kernel::Later<kernel::IGameReloader> reloader = {},
                        kernel::Later<server::IActionFactory> actions = {},
                        kernel::Later<kernel::IGameConstants> constants = {},
                        kernel::Later<server::IProductManager> products = {},
                        kernel::Later<server::IAttributionService> attribution = {},
                        kernel::Later<server::IPaymentManager> wallet = {},
                        kernel::Later<server::UserService> userService = {});
    ~StorePaymentManager() override;

    kernel::InitPriority Priority() const override { return kernel::InitPriority::PreInit2; }

    // Tests hand the payment service over directly.
    void UsePaymentService(PaymentServiceSource source) { _paymentSource = std::move(source); }

    // IStorePaymentManager, IStorePaymentWindow
    bool PaymentModuleInitialized() const override;
    void OpenPaymentWindow() override;
    void OpenPaymentWindow(const kernel::Navigate& navigate) override;
    // The store's own request of the payment window: fully modal, with fade-in and advisor.
    static kernel::Navigate PaymentWindowRequest(kernel::SenderRef sender);

    // IStorePurchases
    void BuyPaymentItem(const std::string& packageId) override { BuyPaymentItem(packageId, std::nullopt); }
    platform::Subscription SubscribePurchases(PackageHandler completed, PackageHandler ended) override;

    void BuyPaymentItem(const std::string& identifier, const std::optional<std::string>& option);
    const VOPaymentItem* GetPaymentItem(const std::string& id) const;
    // The first option of the first rule running now whose range holds the amount.
    std::optional<std::vector<VOPaymentItemRef>> GetVideoAdRewards(std::int32_t pmAmount) const;
    std::optional<std::vector<nlohmann::json>> GrantVideoAdRewards(std::int32_t premium) override;

    const std::vector<corvane::payment::PaymentItem>& PaymentModuleItems() const {
        return _paymentModuleItems;
    }
    const std::vector<VOPaymentItemsConfig>& PaymentItemsConfigs() const { return _paymentItemsConfigs; }
    std::vector<kernel::UtcTime> PaymentItemStarts() const override;
    const std::optional<VOPaymentConfig>& CurrentStarterpack() const { return _currentStarterpack; }
    const std::shared_ptr<const corvane::payment::AbstractPaymentEventPackage>& CurrentPaymentEvent() const {
        return _currentPaymentEvent;
    }
    MirelonPaymentService* DPaymentService() const { return _dPaymentService; }

    // The payment window's rows; none while the payment service is not ready.
    std::optional<std::vector<StorePaymentItemViewData>> GetStorePaymentViewData();
    // One package's row; none (with a warning) while the service is not ready, for a package
    // that is not configured, or one the store does not offer.
    std::optional<StorePaymentItemViewData> GetPaymentViewDataById(const std::string& packageId);
    std::optional<std::string> PackagePrice(const std::string& packageId) override;

    // The items of one option of a payment's choices: for display one grant of the reference's
    // amount each, for crediting the item's own grant that many times.
    std::vector<std::shared_ptr<server::IVisualizableAction>>
    GetPaymentItemsFromUserPayment(const server::VOUserPayment& payment, std::size_t index,
                                   bool viewModelReward) const;
    // Collects a payment with the option the player chose.
    void CollectPayment(const std::shared_ptr<server::VOUserPayment>& payment,
                        std::int32_t chosenRewardIndex);
    static constexpr const char* SelectionPopupType = "PaymentItemSelectionNotification";

    // The wallet's game-side payment event as it was when it arrived (its end counted from then),
    // or none; and the device's local now in Unix seconds, which its validity is measured against.
    const std::optional<VOPaymentEvent>& GamePaymentEvent() const { return _gamePaymentEvent; }
    std::int64_t DeviceNow() const;
    void OnGamePaymentEvent(const std::shared_ptr<const VOPaymentEvent>& event);

    // The first-payment item offer.
    bool FirstpaymentItemEnabled() const;
    bool UserHasFirstPaymentItemReceived() const;
    bool FirstpaymentItemMessageReady() const;
    const VOPaymentItem* GetFirstPaymentItem() const;
    void ShowFirstPaymentItemNotification();
    static constexpr const char* FirstPaymentStatistic = "has_received_first_payment_item";

    // Asks the server for the starter pack while the feature is unlocked and the pack not bought.
    void CheckStarterPack();
    // Shows the current starter pack's popup, if there is one.
    void ShowStarterPackNotification() { ShowStarterPackPopup(5.0f); }

    // IStarterPackOffer
    std::optional<std::int64_t> StarterPackOfferEnd() const override;
    std::vector<nlohmann::json> StarterPackRewards() const override;
    void ShowStarterPackPopup(float delaySeconds) override;
    // ITaskBarStarterPack: the offer's row while its time runs, else none.
    ui::ICondition* StarterPackCondition() override;

protected:
    void InitializeSelf() override;
    void DeInitializeSelf() override;

private:
    void RequestConfig();
    void GetPaymentConfigOnComplete(const GetPaymentPrototypesResponse& response);
    void EverythingInitialized();
    void PaymentModuleOnPaymentInitialized();
    void PaymentModuleOnError(const std::string& message);
    void
    PaymentModuleOnPaymentSuccessfully(const corvane::payment::PaymentStorePackageDefinition& definition);
    // Offers each pending payment of a simulation answer once per run, and collects it when its
    // popup closes.
    void OnSimTick(const park::ParkBackendSimulationMessage& message);
    void OfferPayment(const nlohmann::json& record);
    void GetStarterPackOnComplete(const VOPaymentConfig& pack);
    void GetStarterpackOnError(const kernel::WebError& error);
    // Announces "no pack" only when it is news: while a pack is current, or once "no pack" was
    // said, the special offers would otherwise be fetched again at every level-up.
    void AnnounceNoStarterpack();
    // The purchase this run started ended without completing: its waiting views are told.
    void EndPurchase();
    void ShowThankYouPopup();
    void ShowPaymentErrorPopup();
    std::string Text(const std::string& key) const;
    StoreViewSources ViewSources() const;
    // Once a view has asked for rows, the first payment error re-runs the initialisation once.
    void SubscribeInitialisationRetry();
    void OnEventPaymentInitializingFailed();

    StorePaymentService& _paymentService;
    kernel::IMessageBus& _bus;
    server::IStatistics* _statistics;
    kernel::Later<server::IUserManager> _userManager;
    kernel::Later<kernel::Bootstrap> _root;
    kernel::Later<kernel::ILoca> _loca;
    kernel::Later<kernel::DateUtils> _clock;
    kernel::Later<platform::IKeyValueStore> _settings;
    kernel::Later<server::IUnlockManager> _unlocks;
    kernel::Later<kernel::ErrorLogger> _errors;
    kernel::Later<kernel::IGameReloader> _reloader;
    kernel::Later<server::IActionFactory> _actions;
    kernel::Later<kernel::IGameConstants> _constants;
    kernel::Later<server::IProductManager> _products;
    kernel::Later<server::IAttributionService> _attribution;
    kernel::Later<server::IPaymentManager> _wallet;
    kernel::Later<server::UserService> _userService;
    PaymentServiceSource _paymentSource;
    std::shared_ptr<int> _sender = std::make_shared<int>(0);
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);

    MirelonPaymentService* _dPaymentService = nullptr;
    std::vector<corvane::payment::PaymentItem> _paymentModuleItems;
    std::vector<VOPaymentConfig> _paymentValueObjects;
    std::vector<VOPaymentItem> _paymentItems;
    std::vector<VOPaymentItemsConfig> _paymentItemsConfigs;
    std::optional<VOPaymentConfig> _currentStarterpack;
    bool _announcedNoStarterpack = false;
    std::unique_ptr<tasks::StarterPackageBoughtCondition> _starterPackCondition;
    std::shared_ptr<const corvane::payment::AbstractPaymentEventPackage> _currentPaymentEvent;
    int _configAttempts = 0;
    bool _retryedInit = false;
    platform::Subscription _initRetryHandler;
    std::optional<std::string> _purchasing;

    std::vector<platform::Subscription> _serviceSubscriptions;
    platform::Subscription _initializedHandler;
    kernel::MessageSubscriptionToken _allCores;
    kernel::MessageSubscriptionToken _simulation;
    kernel::MessageSubscriptionToken _setupFeatures;
    kernel::MessageSubscriptionToken _levelReached;
    kernel::MessageSubscriptionToken _featureUnlocked;
    kernel::MessageSubscriptionToken _gameEventUpdated;
    std::optional<VOPaymentEvent> _gamePaymentEvent;
    // Payments handled in this run, by "_id": two payments without a transaction id stay apart,
    // and a re-initialisation does not offer one again.
    std::vector<std::string> _paymentsInSession;
    platform::Event<const std::string&> _purchaseCompleted;
    platform::Event<const std::string&> _purchaseEnded;
};

// The store's entries of the registration list ("StorePaymentService", "StorePaymentManager")
// and its seams.
void AddStorePaymentServices(kernel::ServiceCatalog& catalog);

} // namespace mirelon::store
