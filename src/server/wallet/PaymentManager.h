#pragma once

#include "kernel/messages/MessageSender.h"
#include "kernel/services/InitializableService.h"
#include "kernel/services/ServiceManager.h"
#include "platform/core/Subscription.h"
#include "server/wallet/Balance.h"
#include "server/wallet/IBalanceProvider.h"
#include "server/wallet/IPaymentManager.h"
#include "server/wallet/IPriceValidator.h"
#include "server/wallet/ProductPaymentValidator.h"
#include "server/wallet/VOBuyOption.h"
#include "server/wallet/VOPaymentEvent.h"
#include "server/wallet/VOPaymentReward.h"
#include "server/wallet/VOPromoRewardTemplate.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::kernel {
class DateUtils;
class ILoca;
} // namespace mirelon::kernel

namespace mirelon::server {

class IEventManager;
class IParkInput;
class IProductManager;
class IStatistics;
class IStorePaymentManager;
class IUserManager;
class MirelonInternalPaymentService;

// The wallet: the one balance, its changes, the price validators (itself for currency prices)
// and the server's buy options. Main thread only.
class PaymentManager : public kernel::InitializableService, public IBalanceProvider, public IPaymentManager {
public:
    // The event, account, store and park-input services are registered after the wallet; an empty
    // one means the area is not registered (a test that leaves it out).
    using Inject = kernel::Inject<MirelonInternalPaymentService, kernel::IMessageBus,
                                  kernel::Optional<IStatistics>, kernel::Later<IEventManager>,
                                  kernel::Later<IUserManager>, kernel::Later<IStorePaymentManager>,
                                  kernel::Later<IParkInput>, kernel::Later<IProductManager>,
                                  kernel::Later<kernel::ILoca>, kernel::Later<kernel::DateUtils>>;

    PaymentManager(MirelonInternalPaymentService* internalPaymentService, kernel::IMessageBus& messageBus,
                   IStatistics* statistics, kernel::Later<IEventManager> events = {},
                   kernel::Later<IUserManager> users = {}, kernel::Later<IStorePaymentManager> store = {},
                   kernel::Later<IParkInput> parkInput = {}, kernel::Later<IProductManager> products = {},
                   kernel::Later<kernel::ILoca> loca = {}, kernel::Later<kernel::DateUtils> clock = {});
    ~PaymentManager() override;

    kernel::InitPriority Priority() const override { return kernel::InitPriority::Init; }

    // IBalanceProvider
    const server::Balance& Balance() const override { return _balance; }
    void Balance(server::Balance value) override;
    void UpdateBalance(const IBalanceChange& change) override;
    void RegisterValidator(IPriceValidator& validator, PriceType type) override;
    void DeregisterValidator(IPriceValidator& validator, PriceType type) override;
    bool ValidatorsReady() const override { return !_validators.empty(); }
    PaymentFailure HasSufficientBalance(const IBasePrice& price, std::uint32_t amount) override;
    std::int64_t Pay(const IBasePrice& price, std::uint32_t amount) override;
    std::unique_ptr<kernel::ShowPopupMessage>
    ShowInsufficientAlert(const IBasePrice& price, std::uint32_t amount, PaymentFailure failure) override;
    std::int32_t GetMaxPossibleBuyAmount(const IBasePrice& price) override;

    // IPaymentManager
    std::optional<VOPrice> GetBuyOption(const std::string& identifier) const override;
    void GetPaymentData() override;
    void ExecuteRequest(IPaymentRequest& request) override;
    VOPrice GetCompletionPrice(float completionPrice, float elapsedTime, float duration,
                               float amount) const override;
    const VOPromoRewardTemplate* GetPromoReward(const std::string& id) const override;
    const VOPaymentReward* GetPaymentReward(const std::string& id) const override;
    std::shared_ptr<const VOPaymentEvent> PaymentEvent() const override { return _paymentEvent; }

    // A player record arrived: its balance replaces ours without an announcement.
    void OnUserDataReceived(const server::Balance& recordBalance);
    // Answer of "getBuyOptions": later options replace earlier ones of the same id.
    void OnBuyOptionsReceived(const std::vector<VOBuyOption>& options);
    // Answer of "getPromoRewards": replaces the promotion rewards.
    void OnPromoRewardsReceived(const std::vector<VOPromoRewardTemplate>& rewards);
    // Answer of "getPaymentEvent": read, kept and announced; an unreadable answer leaves no event.
    void OnPaymentEventReceived(const nlohmann::json& paymentEvent);

protected:
    void InitializeSelf() override;
    void DeInitializeSelf() override;

private:
    kernel::Later<IEventManager> _events;
    kernel::Later<IUserManager> _users;
    kernel::Later<IStorePaymentManager> _store;
    kernel::Later<IParkInput> _parkInput;
    kernel::Later<kernel::ILoca> _loca;
    kernel::Later<kernel::DateUtils> _clock; // the device's time, when a payment event is read

    // Currency prices: checked against and charged to this wallet's balance.
    class CurrencyValidator : public IPriceValidator {
    public:
        explicit CurrencyValidator(PaymentManager& wallet) : _wallet(wallet) {}
        PaymentFailure HasSufficientBalance(const IBasePrice& price, std::uint32_t amount) override;
        std::int64_t Pay(const IBasePrice& price, std::uint32_t amount) override;
        std::unique_ptr<kernel::ShowPopupMessage>
        ShowInsufficientAlert(const IBasePrice& price, std::uint32_t amount, PaymentFailure failure) override;
        std::int32_t GetMaxPossibleBuyAmount(const IBasePrice& price) override;

    private:
        PaymentManager& _wallet;
    };

    IPriceValidator& ValidatorFor(PriceType type);
    void RequestBuyOptions();
    void FeedPiggyBank(std::int64_t coins);
    void OpenStoreFromLink();

    MirelonInternalPaymentService* _internalPaymentService;
    IStatistics* _statistics;
    server::Balance _balance;
    bool _hasBalance = false;
    std::map<PriceType, IPriceValidator*> _validators;
    CurrencyValidator _currencyValidator{*this};
    ProductPaymentValidator _productValidator;
    std::optional<std::map<std::string, VOBuyOption>> _buyOptions;
    std::vector<VOPromoRewardTemplate> _promoRewardTemplates;
    std::shared_ptr<const VOPaymentEvent> _paymentEvent;
    std::vector<VOPaymentReward> _paymentRewards;
    std::vector<platform::Subscription> _callHandlers; // added with the first GetPaymentData
    std::vector<kernel::MessageSubscriptionToken> _permanentSubscriptions;
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::server
