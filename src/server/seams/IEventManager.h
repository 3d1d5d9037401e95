#pragma once

#include "kernel/values/DateUtils.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::server {

class VOPrice;

// The kinds of running event the wallet and the breeding views tell apart.
enum class EventKind { Other, PiggyBankEvent, DecoEvent, BreedingEvent };

// One running event as the wallet sees it.
struct ActiveEvent {
    std::string Id;
    EventKind Kind = EventKind::Other;
    // The running window; an event listed as active may already have ended. None: not bounded.
    std::optional<kernel::UtcTime> StartDate = std::nullopt;
    std::optional<kernel::UtcTime> EndDate = std::nullopt;
};

// The face of a decoration event's currency: its icon name and its localised name.
struct EventCurrencyLook {
    std::string IconName;
    std::string Name;
};

// A reward of a decoration event as its template was sent: the sprite shown instead of its first
// action's icon (empty: none) and its actions, raw, for the task area's reader.
struct DecoEventRewardRecord {
    std::string Skin;
    nlohmann::json Actions = nlohmann::json::array();
};

// A running discount on the shop products of one main or sub shop category.
class IShopCategoryDiscount {
public:
    virtual ~IShopCategoryDiscount() = default;
    // The category's name ("decoration", "flower", "event" ...).
    virtual std::string ShopCategory() const = 0;
    // A new price of the same currency: max(1, floor(price × percent / 100)), marked discounted
    // when the percent is below 100.
    virtual VOPrice GetDiscountedPrice(const VOPrice& price) const = 0;
};

// How often the player has bought one event-shop reward ("event_shop" of the simulation reply).
struct VOEventReward {
    std::string reward_id;
    std::uint32_t BuyAmount = 0;
    template <class V> void Visit(V& v) {
        v("reward_id", reward_id);
        v("buy_amount", BuyAmount);
    }
};

// A running event that raises the breeding chance: for every animal when it names neither an
// enclosure type (none or "null") nor animals, else for the animals of that enclosure type or of
// the listed species.
struct BreedingChanceEvent {
    std::optional<std::string> EnclosureType;
    std::optional<std::vector<std::string>> AnimalIds;
    std::int32_t Chance = 0;
};

// A running breeding event that gives more than one baby: its baby amount and chance.
struct BreedingBabiesEvent {
    std::int32_t BabyAmount = 0;
    std::int32_t Chance = 0;
};

// The event manager (guidance and events area).
class IEventManager {
public:
    virtual ~IEventManager() = default;
    virtual std::vector<ActiveEvent> ActiveEvents() const = 0;
    // The active events, or none while the last answer carried no event list at all.
    virtual std::optional<std::vector<ActiveEvent>> ActiveEventList() const { return ActiveEvents(); }
    // The icon of a running event; empty for an event that is not running or has none.
    virtual std::string EventIcon(const std::string& /*eventId*/) const { return {}; }
    // The currency of a running decoration event; none for another event or while none is known.
    virtual std::optional<EventCurrencyLook> EventCurrency(const ActiveEvent& /*event*/) const {
        return std::nullopt;
    }
    // The active shop-category discounts, in the manager's order.
    virtual std::vector<const IShopCategoryDiscount*> GetActiveShopCategoryDiscounts() const { return {}; }
    // The purchase counts of the event shop's rewards; null while the manager keeps none.
    virtual std::vector<VOEventReward>* EventRewards() { return nullptr; }
    // The reward of that id among the rewards of the first active decoration event; none without
    // such an event or reward.
    virtual std::optional<DecoEventRewardRecord> FirstDecoEventReward(const std::string& /*rewardId*/) const {
        return std::nullopt;
    }
    // The first active breeding-chance event; none while none runs.
    virtual std::optional<BreedingChanceEvent> FirstBreedingChanceEvent() const { return std::nullopt; }
    // The first active event of the breeding type when it gives twins or triplets; none when
    // there is none, it gives one baby, or it is not a breeding event record.
    virtual std::optional<BreedingBabiesEvent> FirstMultipleBabiesEvent() const { return std::nullopt; }
    // The percent of the first active breeding-fodder discount; none while none runs.
    virtual std::optional<std::int32_t> BreedingFodderDiscountPercent() const { return std::nullopt; }
    // The first running instant-grow-up discount's percent still paid; none without one.
    virtual std::optional<std::int32_t> InstantGrowUpDiscountPercent() const { return std::nullopt; }
    // The first running enclosure-object upgrade discount's percent still paid; none without one.
    virtual std::optional<std::int32_t> EnclosureObjectUpgradeDiscountPercent() const { return std::nullopt; }
    // True while a piggy-bank purchase awaits its confirmation; coin payments then do not feed it.
    virtual bool IsPiggyBankPaymentPending() const = 0;
};

} // namespace mirelon::server
