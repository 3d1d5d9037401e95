#pragma once

#include "guidance/events/EventTemplates.h"
#include "kernel/messages/MessageSender.h"
#include "kernel/services/InitializableService.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "kernel/services/ServiceManager.h"
#include "park/buildings/BuildingSeams.h"
#include "park/construction/ConstructionSeams.h"
#include "park/decorations/DecorationSeams.h"
#include "park/land/ExtensionSignPurchase.h"
#include "server/seams/IEventManager.h"
#include "server/seams/IStorePurchases.h"
#include "ui/widgets/Displays.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace mirelon::kernel {
class DateUtils;
class IGameConstants;
class IMessageBus;
} // namespace mirelon::kernel
namespace mirelon::server {
class EventsChangedMessage;
class IBalanceProvider;
class IProductManager;
class IStatistics;
class IUserManager;
} // namespace mirelon::server
namespace mirelon::park {
class ParkSimulationResponse;
}

namespace mirelon::guidance {

// The active events were rebuilt from a server answer (owned by the server seams, where the task
// engine hears it too).
using EventsChangedMessage = server::EventsChangedMessage;

// The player's timed events: every simulation answer brings the full template list, from which the
// manager keeps the active ones, pays a cashback event's reward once, switches the shop's
// discounts on and off, and answers what running events change (XP bonuses and discounts).
class EventManager : public kernel::InitializableService,
                     public server::IEventManager,
                     public park::IParkUnlockDiscounts,
                     public park::IShopUpgradeDiscounts,
                     public park::IParkExtensionDiscounts,
                     public park::IDecorationEvents,
                     public IDecoEventTemplates,
                     public ui::IEventCurrencyIcons {
public:
    using Inject =
        kernel::Inject<kernel::IMessageBus, kernel::Later<server::IUserManager>,
                       kernel::Later<server::IStatistics>, kernel::Later<server::IBalanceProvider>,
                       kernel::Later<server::IProductManager>, kernel::Later<kernel::DateUtils>,
                       kernel::Later<kernel::IGameConstants>, kernel::Later<server::IStorePurchases>>;
    // Shared: an open event window keeps its template past the next answer.
    using Templates = std::vector<std::shared_ptr<VOEventTemplate>>;

    static constexpr const char* CashbackStatistic = "cashback_premium_count";

    EventManager(kernel::IMessageBus& bus, kernel::Later<server::IUserManager> users,
                 kernel::Later<server::IStatistics> statistics,
                 kernel::Later<server::IBalanceProvider> balance,
                 kernel::Later<server::IProductManager> products, kernel::Later<kernel::DateUtils> clock,
                 kernel::Later<kernel::IGameConstants> constants,
                 kernel::Later<server::IStorePurchases> store = {});
    ~EventManager() override;

    // A simulation answer's events, event-shop counts and piggy-bank state.
    void OnParkSimulation(const park::ParkSimulationResponse& answer);
    // Asks the server for the templates now ("fetchUserEvents") and handles a successful answer as
    // a simulation answer that carries only them.
    void FetchEvents();
    // Buys the piggy bank's store package: pending until the store reports that package bought
    // (then "buyPiggyBank" books it) or cancelled or failed.
    void OnClickBuyPiggyBank(const std::string& piggyBankIdentifier);

    // None after an answer without an events list: no event runs then.
    const std::optional<Templates>& Active() const { return _active; }
    bool IsEventActive(const std::string& templateId) const;
    // The first active template of a guild event; null without one.
    const VOEventTemplate* GetGuildEvent() const;

    template <class T> std::vector<const T*> GetActiveXpBonusOfType() const;
    // Discounts of kind T of the active discount events, then of the active breeding events.
    template <class T> std::vector<const T*> GetActiveDiscountsOfType() const;
    // The extra XP (base × percent / 100 − base, summed) for serving that need of that animal.
    std::int32_t GetAnimalNeedBonusXp(std::int32_t baseXp, const park::VOAnimalTemplate& animal,
                                      park::AnimalNeedType need) const;
    std::int32_t GetAnimalNeedBonusPercent(const park::VOAnimalTemplate& animal,
                                           park::AnimalNeedType need) const;

    // The reached threshold with the largest step (the earlier on a tie); none below every step.
    std::optional<VOCashbackThreshold> GetCurrentThreshold(const CashbackEvent& event) const;
    std::int32_t GetCurrentPremiumGain(const CashbackEvent& event) const;
    // The last tier in the given order that the coins reach.
    static std::optional<VOPiggyBankTier> GetCurrentTier(const std::vector<VOPiggyBankTier>& tiers,
                                                         std::int32_t coinProgress);
    std::int32_t GetCurrentPayout(const PiggyBankEvent& event) const;

    // server::IEventManager
    std::vector<server::ActiveEvent> ActiveEvents() const override;
    std::optional<std::vector<server::ActiveEvent>> ActiveEventList() const override;
    std::string EventIcon(const std::string& eventId) const override;
    std::vector<const server::IShopCategoryDiscount*> GetActiveShopCategoryDiscounts() const override;
    std::vector<server::VOEventReward>* EventRewards() override { return &_eventRewards; }
    std::optional<server::BreedingChanceEvent> FirstBreedingChanceEvent() const override;
    std::optional<server::BreedingBabiesEvent> FirstMultipleBabiesEvent() const override;
    std::optional<std::int32_t> BreedingFodderDiscountPercent() const override;
    std::optional<std::int32_t> InstantGrowUpDiscountPercent() const override;
    std::optional<std::int32_t> EnclosureObjectUpgradeDiscountPercent() const override;
    bool IsPiggyBankPaymentPending() const override { return _piggyBankPaymentPending; }

    // The park's price roles: the first running discount of each kind.
    std::vector<const park::IParkUnlockDiscount*> ActiveParkUnlockDiscounts() const override;
    std::optional<server::VOPrice> DiscountedShopUpgradePrice(const server::VOPrice& price) const override;
    std::optional<server::VOPrice> DiscountedParkExtensionPrice(const server::VOPrice& price) const override;
    bool EventRunning(const std::string& eventId) const override;

    // The decoration events' templates and their currency.
    std::shared_ptr<const DecoEvent> ActiveDecoEvent(const std::string& eventId) const override;
    std::shared_ptr<const DecoEvent> FirstActiveDecoEvent() const override;
    std::optional<server::DecoEventRewardRecord>
    FirstDecoEventReward(const std::string& rewardId) const override;
    std::optional<server::EventCurrencyLook> EventCurrency(const server::ActiveEvent& event) const override;
    std::string GetIcon(const std::string& eventId) const override { return EventIcon(eventId); }

protected:
    void InitializeSelf() override;
    void DeInitializeSelf() override;

private:
    kernel::EpochTime Now() const;
    std::int32_t SpentPremium() const;
    // Pays the cashback of the first cashback template once its reward time has come.
    void CheckCashbackEvent(Templates& templates);
    void UpdateShopDiscounts(bool reset);
    void EndPiggyBankPurchase(bool bought);
    void LogActive(std::size_t sent);

    kernel::IMessageBus& _bus;
    kernel::Later<server::IUserManager> _users;
    kernel::Later<server::IStatistics> _statistics;
    kernel::Later<server::IBalanceProvider> _balance;
    kernel::Later<server::IProductManager> _products;
    kernel::Later<kernel::DateUtils> _clock;
    kernel::Later<kernel::IGameConstants> _constants;
    kernel::Later<server::IStorePurchases> _store;
    platform::Subscription _piggyBankPurchase;
    kernel::MessageSender _sender{this};
    kernel::MessageSubscriptionToken _simulation;

    std::optional<Templates> _active = Templates{};
    std::vector<server::VOEventReward> _eventRewards;
    bool _firstUpdateDone = false;
    bool _piggyBankPaymentPending = false;
    std::string _lastLogged;
    // The cashback events checked this run (paid, or nothing to pay).
    std::set<std::string> _paidCashbacks;
    // A fetch answered after the manager is gone does nothing.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

template <class T> std::vector<const T*> EventManager::GetActiveXpBonusOfType() const {
    std::vector<const T*> found;
    if (!_active.has_value()) {
        return found;
    }
    for (const auto& templ : *_active) {
        if (const auto* xp = dynamic_cast<const XpEvent*>(templ.get())) {
            for (const auto& bonus : xp->XpBonuses) {
                if (const auto* typed = dynamic_cast<const T*>(bonus.get())) {
                    found.push_back(typed);
                }
            }
        }
    }
    return found;
}

template <class T> std::vector<const T*> EventManager::GetActiveDiscountsOfType() const {
    std::vector<const T*> found;
    if (!_active.has_value()) {
        return found;
    }
    const auto collect =
        [&found](const std::optional<std::vector<std::unique_ptr<IEventDiscount>>>& discounts) {
            if (!discounts.has_value()) {
                return;
            }
            for (const auto& discount : *discounts) {
                if (const auto* typed = dynamic_cast<const T*>(discount.get())) {
                    found.push_back(typed);
                }
            }
        };
    for (const auto& templ : *_active) {
        if (const auto* sale = dynamic_cast<const DiscountEvent*>(templ.get())) {
            collect(sale->Discounts);
        }
    }
    for (const auto& templ : *_active) {
        if (const auto* breeding = dynamic_cast<const BreedingEvent*>(templ.get())) {
            collect(breeding->Discounts);
        }
    }
    return found;
}

} // namespace mirelon::guidance
