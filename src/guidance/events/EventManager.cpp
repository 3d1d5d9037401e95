/*
 * Turns the server's park simulation answers into the list of current events and answers other
 * areas' questions about it. Each answer that passes the level gate is parsed, compared with the
 * previous list, checked for a cashback payout, filtered by date and stored in _active; then shop
 * prices are refreshed if needed and EventsChangedMessage goes out. The queries read _active,
 * where no value means the last answer had no list, while an empty list means no event is on. The
 * piggy bank purchase runs beside this, from the store's buy call to the command that books it.
 */
#include "guidance/events/EventManager.h"

#include "content/localisation/Loca.h"
#include "guidance/events/BuyPiggyBankCommand.h"
#include "kernel/messages/NotificationConfig.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/services/GameConstantKeys.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/values/DateUtils.h"
#include "park/simulation/ParkSimulationResponse.h"
#include "platform/core/Log.h"
#include "platform/core/LogExcerpt.h"
#include "platform/json/JsonError.h"
#include "platform/json/Reader.h"
#include "server/account/FetchUserEventsCommand.h"
#include "server/account/IStatistics.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "server/seams/EventMessages.h"
#include "server/seams/IProductManager.h"
#include "server/wallet/BalanceChange.h"
#include "server/wallet/IBalanceProvider.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>

namespace mirelon::guidance {
namespace {

// OnParkSimulation refreshes the shop's discount prices when an event of either type appears or
// has ended.
bool IsDiscountOrBreeding(const VOEventTemplate& templ) {
    return templ.Type() == EventType::DiscountEvent || templ.Type() == EventType::BreedingEvent;
}

// False for an empty list. Entries are dereferenced unchecked, so a list must never hold a null
// template.
bool AnyDiscountOrBreeding(const EventManager::Templates& templates) {
    return std::any_of(templates.begin(), templates.end(),
                       [](const auto& templ) { return IsDiscountOrBreeding(*templ); });
}

// OnParkSimulation compares this for the old and the new list to notice a cashback period that was
// not there before.
bool AnyCashback(const EventManager::Templates& templates) {
    return std::any_of(templates.begin(), templates.end(),
                       [](const auto& templ) { return templ->Type() == EventType::CashbackEvent; });
}

// ceil(spent × percent / 100): the product in integers, the rest in single precision.
std::int32_t Payback(std::int32_t spent, std::int32_t percent) {
    // Widened before multiplying: 30,000,000 × 100 is 3,000,000,000, more than 32 bits can hold.
    // The result rounds up, so 333 spent at 10 percent gives 3330 / 100 = 33.3 and pays 34.
    const std::int64_t product = static_cast<std::int64_t>(spent) * percent;
    return static_cast<std::int32_t>(std::ceil(static_cast<float>(product) / 100.0f));
}

// A template tagged DecoEvent but built as another class is projected as Other. ActiveDecoEvent
// looks templates up by class, so an event reported with the DecoEvent kind can also be found
// there while it is listed.
server::ActiveEvent Projected(const VOEventTemplate& templ) {
    server::EventKind kind = server::EventKind::Other;
    if (templ.Type() == EventType::PiggyBankEvent) {
        kind = server::EventKind::PiggyBankEvent;
    } else if (templ.Type() == EventType::DecoEvent && dynamic_cast<const DecoEvent*>(&templ) != nullptr) {
        kind = server::EventKind::DecoEvent;
    }
    return server::ActiveEvent{templ.Id, kind, templ.StartDate.DateTime(), templ.EndDate.DateTime()};
}

} // namespace

// The Later handles are only stored here and asked with Get() at each use, because a service may
// be missing at that moment; each method has its own answer for a null. Nothing is subscribed
// before InitializeSelf.
EventManager::EventManager(kernel::IMessageBus& bus, kernel::Later<server::IUserManager> users,
                           kernel::Later<server::IStatistics> statistics,
                           kernel::Later<server::IBalanceProvider> balance,
                           kernel::Later<server::IProductManager> products,
                           kernel::Later<kernel::DateUtils> clock,
                           kernel::Later<kernel::IGameConstants> constants,
                           kernel::Later<server::IStorePurchases> store)
    : InitializableService(bus), _bus(bus), _users(users), _statistics(statistics), _balance(balance),
      _products(products), _clock(clock), _constants(constants), _store(store) {}

EventManager::~EventManager() = default;

void EventManager::InitializeSelf() {
    IsInitializedSelf(true);
    // Starts as an empty list, not as no value, so ActiveEventList answers "no events" until the
    // first answer arrives.
    _active = Templates{};
    _simulation = _bus.Subscribe<park::ParkBackendSimulationMessage>(
        [this](const park::ParkBackendSimulationMessage& m) {
            // A message without a simulation leaves the list and all other state as they are.
            if (m.HasSimulation()) {
                OnParkSimulation(m.Simulation());
            }
        });
}

// Ends the subscriptions and the pending purchase but leaves _paidCashbacks alone: a cashback paid
// before a reload must not be credited again after it.
void EventManager::DeInitializeSelf() {
    IsInitializedSelf(false);
    // The next answer after a reload is a first answer again.
    _firstUpdateDone = false;
    _simulation.Dispose();
    // A purchase still waiting at a restart is not waited for again.
    _piggyBankPurchase.Dispose();
    _piggyBankPaymentPending = false;
}

// Without a clock the time is 0, so the date filter in OnParkSimulation drops events that start
// after the epoch.
kernel::EpochTime EventManager::Now() const {
    const kernel::DateUtils* clock = _clock.Get();
    return clock != nullptr ? kernel::EpochTime::NOW(*clock) : kernel::EpochTime(0);
}

// The spent amount that picks the cashback threshold and from which the payout is computed; 0
// while the statistics service is missing.
std::int32_t EventManager::SpentPremium() const {
    const server::IStatistics* statistics = _statistics.Get();
    return statistics != nullptr ? static_cast<std::int32_t>(statistics->GetStatValue(CashbackStatistic)) : 0;
}

void EventManager::UpdateShopDiscounts(bool reset) {
    if (server::IProductManager* products = _products.Get()) {
        products->UpdateDiscounts(reset);
    }
}

// The order of steps matters: comparisons need the old _active, the cashback and ended-sale checks
// need the unfiltered new list, and the price refresh and the message need the filtered list in
// place.
void EventManager::OnParkSimulation(const park::ParkSimulationResponse& answer) {
    const server::IUserManager* users = _users.Get();
    server::IUser* player = users != nullptr ? users->User() : nullptr;
    const kernel::IGameConstants* constants = _constants.Get();
    // Below the minimum level the whole answer is ignored: _active stays as it was and the
    // first-answer state is not used up. With a minimum of 5, level 4 stops here and level 5 goes
    // on. If the constant or the player is missing, the gate is open.
    if (constants != nullptr && constants->HasConstant(kernel::constkeys::EventMinLevel) &&
        player != nullptr &&
        constants->GetNumber(kernel::constkeys::EventMinLevel) > static_cast<float>(player->CurrentLevel())) {
        return;
    }
    const kernel::EpochTime now = Now();
    // Stays without a value when the answer has no events list, which is kept apart from a list
    // that was sent empty.
    std::optional<Templates> incoming;
    if (answer.Events().has_value()) {
        incoming.emplace();
        for (auto& templ : ReadEventTemplates(*answer.Events(), now)) {
            incoming->push_back(std::move(templ));
        }
    }
    server::IStatistics* statistics = _statistics.Get();
    // The catalogue reads the sales from the active list, so it is asked only once the new list
    // is in place; asked earlier it would price the shop by the previous answer's sales.
    bool refreshDiscounts = false;
    // From the second answer on, the old list shows what is new. It must be read before _active is
    // replaced further down.
    if (_firstUpdateDone) {
        const bool hadCashback = _active.has_value() && AnyCashback(*_active);
        if (!hadCashback && incoming.has_value() && AnyCashback(*incoming) && statistics != nullptr) {
            // A new cashback period starts.
            statistics->SetStat(CashbackStatistic, 0);
        }
        const bool hadDiscounts = _active.has_value() && AnyDiscountOrBreeding(*_active);
        refreshDiscounts = !hadDiscounts && incoming.has_value() && AnyDiscountOrBreeding(*incoming);
    } else {
        // The first answer has no earlier list to compare with, so a cashback event in it may have
        // been running for long. The spent amount is therefore requested from the server instead
        // of being set to 0.
        if (statistics != nullptr) {
            statistics->GetStatisticFieldFromServer(CashbackStatistic);
        }
        refreshDiscounts = incoming.has_value() && AnyDiscountOrBreeding(*incoming);
    }
    // An answer without piggy bank data leaves the player's current one untouched.
    if (player != nullptr && answer.PiggyBank().has_value()) {
        player->PiggyBank(*answer.PiggyBank());
    }
    bool endedDiscounts = false;
    if (incoming.has_value()) {
        // Must run before the date filter, which removes a cashback event once its EndDate has
        // passed even if its payout window is still open. It may also set RewardGiven on the
        // template that is stored afterwards.
        CheckCashbackEvent(*incoming);
        // Also needs the unfiltered list, since the filter would remove the ended sales looked for
        // here. It is true for every answer that still contains an ended sale.
        endedDiscounts = std::any_of(incoming->begin(), incoming->end(), [now](const auto& templ) {
            return IsDiscountOrBreeding(*templ) && templ->EndDate <= now;
        });
    }
    // Emptied even when the answer has no rewards list, so counts from an earlier answer are never
    // mixed with newer ones.
    _eventRewards.clear();
    if (answer.EventRewards().has_value()) {
        // Each entry counts the buys of one reward against its limit: an entry that cannot be
        // read, names no reward or names one again is left out, never counted as another.
        std::set<std::string> rewards;
        for (std::size_t i = 0; i < answer.EventRewards()->size(); ++i) {
            const nlohmann::json& record = (*answer.EventRewards())[i];
            // Names the entry by its position in the answer. If the third entry has an empty id,
            // the log says "event_shop[2].reward_id refused: an empty id".
            const std::string path = "event_shop[" + std::to_string(i) + "]";
            // The try block covers a single entry, so one that cannot be read costs only itself
            // and the loop goes on with the next.
            try {
                if (!record.is_object()) {
                    throw platform::json::JsonError("", "expected object, got " +
                                                            std::string(record.type_name()));
                }
                auto reward = platform::json::Read<server::VOEventReward>(record);
                if (reward.reward_id.empty()) {
                    throw platform::json::JsonError("reward_id", "an empty id");
                }
                // The first entry of an id wins: for A, B, A the third is refused and the first A
                // keeps its count. The id is cut to 64 characters to keep the log line short.
                if (!rewards.insert(reward.reward_id).second) {
                    throw platform::json::JsonError("reward_id",
                                                    reward.reward_id.substr(0, 64) + " is listed before");
                }
                _eventRewards.push_back(std::move(reward));
            } catch (const platform::json::JsonError& error) {
                platform::EngineLog::Warning("[Events] field " + path +
                                             (error.Path().empty() ? "" : "." + error.Path()) +
                                             " refused: " + error.Reason() + "; the entry is left out");
            }
        }
    }
    if (incoming.has_value()) {
        // Decoration and calendar events stay until the server stops sending them.
        std::erase_if(*incoming, [now](const std::shared_ptr<VOEventTemplate>& templ) {
            const bool kept =
                templ->Type() == EventType::DecoEvent || templ->Type() == EventType::CalendarEvent;
            // Both ends are inclusive: an event from 100 to 200 stays at 100 and at 200 and goes
            // at 201. The two kept types skip the end check but must still have started.
            return !(templ->StartDate <= now && (templ->EndDate >= now || kept));
        });
    }
    // Counts the raw entries of the answer, before any filtering, so the log can say "1 active of
    // 3 sent".
    const std::size_t sent = answer.Events().has_value() ? answer.Events()->size() : 0;
    // Releases the previous templates unless someone shares them, so raw pointers taken from the
    // old list must not be used past this point. An answer without a list leaves _active without a
    // value.
    _active = std::move(incoming);
    if (refreshDiscounts || endedDiscounts) {
        // The catalogue drops every discount price before it sets those of the running sales, so
        // an ended sale's prices go and a running one's stay.
        UpdateShopDiscounts(false);
    }
    LogActive(sent);
    // Sent for every answer that gets this far, changed or not, and only after the list and
    // rewards are in place, so a subscriber can query the manager from its handler.
    _bus.Publish(EventsChangedMessage(_sender));
    _firstUpdateDone = true;
}

// Writes lines such as "2 active of 5 sent: a, b", or "no events list" when the answer had none.
void EventManager::LogActive(std::size_t sent) {
    std::string ids;
    if (_active.has_value()) {
        for (const auto& templ : *_active) {
            ids += (ids.empty() ? "" : ", ") + templ->Id;
        }
    }
    const std::string line = _active.has_value()
                                 ? std::to_string(_active->size()) + " active of " + std::to_string(sent) +
                                       " sent" + (ids.empty() ? "" : ": " + platform::LogExcerpt(ids))
                                 : "no events list";
    // Every answer brings the list again; only a change is worth a line.
    if (line != _lastLogged) {
        platform::EngineLog::Info("[Events] " + line);
        _lastLogged = line;
    }
}

void EventManager::FetchEvents() {
    // The answer may arrive after the manager is gone. The weak pointer expires with it, and the
    // check must come before any use of this.
    std::weak_ptr<bool> alive = _alive;
    auto command =
        std::make_shared<server::FetchUserEventsCommand>([this, alive](const nlohmann::json& events) {
            if (alive.expired()) {
                return;
            }
            park::ParkSimulationResponse answer;
            // Anything but an array becomes an empty list with a value, so it clears the active
            // events instead of counting as "no list". The answer then takes the same path as a
            // park simulation, with its level gate, payout check and filter.
            answer.Events(events.is_array() ? std::vector<nlohmann::json>(events.begin(), events.end())
                                            : std::vector<nlohmann::json>{});
            OnParkSimulation(answer);
        });
    command->Execute();
}

void EventManager::OnClickBuyPiggyBank(const std::string& piggyBankIdentifier) {
    server::IStorePurchases* store = _store.Get();
    if (store == nullptr) {
        platform::EngineLog::Warning("[Events] no store to buy the piggy bank " + piggyBankIdentifier +
                                     " in");
        return;
    }
    // The mark and the subscription are set before BuyPaymentItem, so an outcome reported during
    // that call is not missed.
    _piggyBankPaymentPending = true;
    // Only the piggy bank's own package ends the wait: another purchase completing meanwhile
    // neither books the bank nor clears the pending mark.
    _piggyBankPurchase = store->SubscribePurchases(
        [this, piggyBankIdentifier](const std::string& packageId) {
            if (packageId == piggyBankIdentifier) {
                EndPiggyBankPurchase(true);
            }
        },
        [this, piggyBankIdentifier](const std::string& packageId) {
            if (packageId == piggyBankIdentifier) {
                EndPiggyBankPurchase(false);
            }
        });
    store->BuyPaymentItem(piggyBankIdentifier);
}

// Both outcomes end the wait. The booking command is sent only for a completed purchase, and the
// log tells whether it was executed or refused.
void EventManager::EndPiggyBankPurchase(bool bought) {
    if (bought) {
        if (server::IUserManager* users = _users.Get()) {
            auto command = std::make_shared<BuyPiggyBankCommand>(*users);
            command->Execute();
            platform::EngineLog::Info(std::string("[Events] the piggy bank's store purchase went through: ") +
                                      (command->Executed() ? "buyPiggyBank sent" : "buyPiggyBank refused"));
        }
    } else {
        platform::EngineLog::Info("[Events] the piggy bank's store purchase was cancelled");
    }
    _piggyBankPaymentPending = false;
    // Last: it releases the handler that called this.
    _piggyBankPurchase.Dispose();
}

// Handles only the first cashback event of the list. The template is changed in place, so the
// RewardGiven set here is what later readers of _active see.
void EventManager::CheckCashbackEvent(Templates& templates) {
    const auto found = std::find_if(templates.begin(), templates.end(), [](const auto& templ) {
        return templ->Type() == EventType::CashbackEvent;
    });
    auto* cashback = found != templates.end() ? dynamic_cast<CashbackEvent*>(found->get()) : nullptr;
    if (cashback == nullptr) {
        return;
    }
    // Every answer brings a fresh template whose "reward_given" the server may not have set yet;
    // the payout is credited locally, so it must not be credited again this run.
    if (_paidCashbacks.contains(cashback->Id)) {
        cashback->RewardGiven = true;
    }
    if (cashback->RewardGiven) {
        return;
    }
    const kernel::EpochTime now = Now();
    // The window includes its start and excludes its end: with 100 and 200 it pays from 100 up to
    // 199. Outside it the event is not marked, so a later answer can still pay.
    if (cashback->RewardBeginDate > now || cashback->RemoveDate <= now) {
        return;
    }
    // Below the lowest threshold there is no payout and no popup.
    if (const auto threshold = GetCurrentThreshold(*cashback)) {
        const std::int32_t spent = SpentPremium();
        const std::int32_t payout = Payback(spent, threshold->Percent);
        if (payout > 0) {
            auto data = std::make_shared<kernel::StandardNotificationData>(
                kernel::NotificationConfig("CashbackRewardNotification", {}),
                content::Loca::Get("cashback_event_finished_title"),
                content::Loca::Get("cashback_event_finished_text",
                                   content::TokenDictionary{{"spent", std::to_string(spent)},
                                                            {"cashback", std::to_string(payout)}}),
                true, "ammonit_big", kernel::PopupPriority::PRIORITY_STANDARD, false);
            data->AdditionalTexts.push_back("+ " + std::to_string(payout));
            kernel::ShowPopupOptions options;
            options.DoublicatsOfTypeAllowed = true;
            _bus.Publish(
                kernel::ShowPopupMessage(_sender, "CashbackRewardNotification", std::move(data), options));
            if (server::IBalanceProvider* balance = _balance.Get()) {
                balance->UpdateBalance(server::BalanceChange(0, payout));
            }
            platform::EngineLog::Info("[Events] cashback of " + cashback->Id + ": " + std::to_string(payout) +
                                      " premium for " + std::to_string(spent) + " spent");
        }
    }
    // Reached with or without a payout, so the first answer inside the window settles the event.
    // The id is remembered because the next answer replaces the template and its flag.
    cashback->RewardGiven = true;
    _paidCashbacks.insert(cashback->Id);
}

std::optional<VOCashbackThreshold> EventManager::GetCurrentThreshold(const CashbackEvent& event) const {
    const std::int32_t spent = SpentPremium();
    std::optional<VOCashbackThreshold> current;
    for (const VOCashbackThreshold& threshold : event.CashbackThresholds) {
        // Works for any order of thresholds. With 300, 100, 500 and 350 spent, 300 is taken, 100
        // is not higher and 500 is not reached, so 300 stays. Of two equal thresholds the first
        // stays.
        if (threshold.Threshold <= spent &&
            (!current.has_value() || threshold.Threshold > current->Threshold)) {
            current = threshold;
        }
    }
    return current;
}

// Uses the same threshold and rounding as the payout, so the amount shown matches what would be
// credited for the same spending. It checks neither the payout window nor RewardGiven.
std::int32_t EventManager::GetCurrentPremiumGain(const CashbackEvent& event) const {
    const auto threshold = GetCurrentThreshold(event);
    return threshold.has_value() ? Payback(SpentPremium(), threshold->Percent) : 0;
}

std::optional<VOPiggyBankTier> EventManager::GetCurrentTier(const std::vector<VOPiggyBankTier>& tiers,
                                                            std::int32_t coinProgress) {
    std::optional<VOPiggyBankTier> current;
    for (const VOPiggyBankTier& tier : tiers) {
        // The last match wins, so the tiers must be sorted by rising MinValue. With 0, 100, 200
        // and a progress of 150 the result is the 100 tier; below the first MinValue there is
        // none.
        if (tier.MinValue <= coinProgress) {
            current = tier;
        }
    }
    return current;
}

std::int32_t EventManager::GetCurrentPayout(const PiggyBankEvent& event) const {
    const server::IUserManager* users = _users.Get();
    const server::IUser* player = users != nullptr ? users->User() : nullptr;
    if (player == nullptr) {
        return 0;
    }
    // SortedTiers provides the order GetCurrentTier relies on. The progress comes from the
    // player's piggy bank, which OnParkSimulation updates.
    const auto tier = GetCurrentTier(event.SortedTiers(), player->PiggyBank().SpendCoins());
    return tier.has_value() ? tier->GetPayout() : 0;
}

std::int32_t EventManager::GetAnimalNeedBonusXp(std::int32_t baseXp, const park::VOAnimalTemplate& animal,
                                                park::AnimalNeedType need) const {
    std::int32_t bonus = 0;
    for (const AnimalNeedXpBonus* entry : GetActiveXpBonusOfType<AnimalNeedXpBonus>()) {
        if (entry->Need == need && entry->AppliesTo(animal)) {
            // Each bonus is computed from the same baseXp, so several bonuses add up and do not
            // compound.
            bonus += entry->GetBonusXp(baseXp);
        }
    }
    return bonus;
}

std::int32_t EventManager::GetAnimalNeedBonusPercent(const park::VOAnimalTemplate& animal,
                                                     park::AnimalNeedType need) const {
    std::int32_t percent = 0;
    for (const AnimalNeedXpBonus* entry : GetActiveXpBonusOfType<AnimalNeedXpBonus>()) {
        if (entry->Need == need && entry->AppliesTo(animal)) {
            // XpPercent includes the base 100, so only the part above it counts: entries of 150
            // and 120 give 50 + 20 = 70.
            percent += entry->XpPercent() - 100;
        }
    }
    return percent;
}

// Only asks whether the event is listed, without looking at the time. A decoration event that
// ended at 100 and is still sent at 120 is active here, while EventRunning says false.
bool EventManager::IsEventActive(const std::string& templateId) const {
    return _active.has_value() && std::any_of(_active->begin(), _active->end(),
                                              [&](const auto& templ) { return templ->Id == templateId; });
}

// The pointer belongs to _active and is valid only until the next answer replaces the list, so
// callers must not keep it.
const VOEventTemplate* EventManager::GetGuildEvent() const {
    if (!_active.has_value()) {
        return nullptr;
    }
    for (const auto& templ : *_active) {
        if (templ->GuildEventId.has_value()) {
            return templ.get();
        }
    }
    return nullptr;
}

// Gives an empty vector both for no list and for an empty one; ActiveEventList is the query that
// tells them apart.
std::vector<server::ActiveEvent> EventManager::ActiveEvents() const {
    std::vector<server::ActiveEvent> events;
    if (_active.has_value()) {
        for (const auto& templ : *_active) {
            events.push_back(Projected(*templ));
        }
    }
    return events;
}

std::optional<std::vector<server::ActiveEvent>> EventManager::ActiveEventList() const {
    if (!_active.has_value()) {
        return std::nullopt;
    }
    return ActiveEvents();
}

// An empty string means that no listed event has this id.
std::string EventManager::EventIcon(const std::string& eventId) const {
    if (_active.has_value()) {
        for (const auto& templ : *_active) {
            if (templ->Id == eventId) {
                return templ->GetIcon();
            }
        }
    }
    return {};
}

// Copied one by one because a vector of derived pointers does not convert to a vector of interface
// pointers. The pointers own nothing.
std::vector<const server::IShopCategoryDiscount*> EventManager::GetActiveShopCategoryDiscounts() const {
    std::vector<const server::IShopCategoryDiscount*> discounts;
    for (const ShopCategoryDiscount* discount : GetActiveDiscountsOfType<ShopCategoryDiscount>()) {
        discounts.push_back(discount);
    }
    return discounts;
}

std::optional<server::BreedingBabiesEvent> EventManager::FirstMultipleBabiesEvent() const {
    if (!_active.has_value()) {
        return std::nullopt;
    }
    for (const auto& templ : *_active) {
        if (templ->Type() != EventType::BreedingEvent) {
            continue;
        }
        const auto* breeding = dynamic_cast<const BreedingEvent*>(templ.get());
        // The first breeding event decides alone: if it gives a single baby the answer is none,
        // even when a later one gives three.
        if (breeding == nullptr || breeding->BabyAmount <= 1) {
            return std::nullopt;
        }
        return server::BreedingBabiesEvent{breeding->BabyAmount, breeding->Chance};
    }
    return std::nullopt;
}

std::optional<server::BreedingChanceEvent> EventManager::FirstBreedingChanceEvent() const {
    if (!_active.has_value()) {
        return std::nullopt;
    }
    for (const auto& templ : *_active) {
        // Chosen by class, not by type tag, so events of other classes are passed over and the
        // search goes on.
        if (const auto* chance = dynamic_cast<const AddBreedingChanceEvent*>(templ.get())) {
            return server::BreedingChanceEvent{chance->CoveredEnclosureType(), chance->AnimalIds,
                                               chance->Chance};
        }
    }
    return std::nullopt;
}

// Only the first active discount counts, they are not added up. No value means no sale, which a
// caller can tell from a discount of 0 percent. The two queries below work the same way.
std::optional<std::int32_t> EventManager::BreedingFodderDiscountPercent() const {
    const auto discounts = GetActiveDiscountsOfType<BreedingFodderDiscount>();
    return discounts.empty() ? std::nullopt : std::optional(discounts.front()->DiscountPercent());
}

std::optional<std::int32_t> EventManager::InstantGrowUpDiscountPercent() const {
    const auto discounts = GetActiveDiscountsOfType<InstantGrowUpDiscount>();
    return discounts.empty() ? std::nullopt : std::optional(discounts.front()->DiscountPercent());
}

std::optional<std::int32_t> EventManager::EnclosureObjectUpgradeDiscountPercent() const {
    const auto discounts = GetActiveDiscountsOfType<EnclosureObjectUpgradeDiscount>();
    return discounts.empty() ? std::nullopt : std::optional(discounts.front()->DiscountPercent());
}

std::vector<const park::IParkUnlockDiscount*> EventManager::ActiveParkUnlockDiscounts() const {
    std::vector<const park::IParkUnlockDiscount*> discounts;
    for (const ParkUnlockDiscount* discount : GetActiveDiscountsOfType<ParkUnlockDiscount>()) {
        discounts.push_back(discount);
    }
    return discounts;
}

// Returns no value, not the unchanged price, when no sale applies, so the caller can see whether
// there is a discount at all.
std::optional<server::VOPrice> EventManager::DiscountedShopUpgradePrice(const server::VOPrice& price) const {
    const auto discounts = GetActiveDiscountsOfType<ShopUpgradeDiscount>();
    return discounts.empty() ? std::nullopt : std::optional(discounts.front()->GetDiscountedPrice(price));
}

std::optional<server::VOPrice>
EventManager::DiscountedParkExtensionPrice(const server::VOPrice& price) const {
    const auto discounts = GetActiveDiscountsOfType<ParkExtensionDiscount>();
    return discounts.empty() ? std::nullopt : std::optional(discounts.front()->GetDiscountedPrice(price));
}

// Compares with the clock at each call, so an event stops running at its EndDate without waiting
// for the next answer to filter it.
bool EventManager::EventRunning(const std::string& eventId) const {
    if (!_active.has_value()) {
        return false;
    }
    const kernel::EpochTime now = Now();
    return std::any_of(_active->begin(), _active->end(),
                       [&](const auto& templ) { return templ->Id == eventId && templ->EndDate > now; });
}

// Shares ownership, so the holder may keep the event after a new answer has replaced the list; its
// data is then that of the older answer.
std::shared_ptr<const DecoEvent> EventManager::ActiveDecoEvent(const std::string& eventId) const {
    if (_active.has_value()) {
        for (const auto& templ : *_active) {
            if (templ->Id == eventId) {
                if (auto deco = std::dynamic_pointer_cast<const DecoEvent>(templ)) {
                    return deco;
                }
            }
        }
    }
    return nullptr;
}

std::shared_ptr<const DecoEvent> EventManager::FirstActiveDecoEvent() const {
    if (_active.has_value()) {
        for (const auto& templ : *_active) {
            if (auto deco = std::dynamic_pointer_cast<const DecoEvent>(templ)) {
                return deco;
            }
        }
    }
    return nullptr;
}

std::optional<server::DecoEventRewardRecord>
EventManager::FirstDecoEventReward(const std::string& rewardId) const {
    // Only the first decoration event is searched. A reward that belongs to a later one is not
    // found.
    const auto deco = FirstActiveDecoEvent();
    if (deco == nullptr) {
        return std::nullopt;
    }
    for (const VOEventRewardTemplate& reward : deco->Rewards) {
        if (reward.Id.ToString() == rewardId) {
            return server::DecoEventRewardRecord{reward.SkinOverride, reward.Actions};
        }
    }
    return std::nullopt;
}

std::optional<server::EventCurrencyLook> EventManager::EventCurrency(const server::ActiveEvent& event) const {
    // The given event may stem from an earlier answer, so it is looked up again by id; once it is
    // no longer listed there is no currency look.
    const auto deco = event.Kind == server::EventKind::DecoEvent ? ActiveDecoEvent(event.Id) : nullptr;
    if (deco == nullptr) {
        return std::nullopt;
    }
    return server::EventCurrencyLook{deco->CurrencyIcon, deco->GetCurrencyTranslation()};
}

} // namespace mirelon::guidance
