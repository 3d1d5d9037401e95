#pragma once

#include "guidance/events/BoosterEventRecords.h"
#include "kernel/values/EpochTime.h"
#include "kernel/values/MongoId.h"
#include "park/construction/ConstructionSeams.h"
#include "park/records/AnimalNeedType.h"
#include "platform/json/EnumNames.h"
#include "platform/json/FieldRule.h"
#include "platform/json/TypeRegistry.h"
#include "server/seams/IEventManager.h"
#include "server/transport/JsonCreationConverter.h"
#include "server/wallet/VOPrice.h"

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirelon::park {
enum class ParkType : std::int32_t;
struct AnimalVariant;
class VOAnimalTemplate;
} // namespace mirelon::park

namespace mirelon::guidance {

enum class EventType : std::int32_t {
    None = 0,
    XpEvent = 1,
    CashbackEvent = 2,
    DiscountEvent = 3,
    DecoEvent = 4,
    BreedingEvent = 5,
    BoosterEvent = 6,
    DecoMiniEvent = 7,
    CalendarEvent = 8,
    AddBreedingChanceEvent = 9,
    PiggyBankEvent = 10,
};

// The HUD button kind of an event.
enum class EventButtonType : std::int32_t {
    None = 0,
    XpEvent = 1,
    CashbackEvent = 2,
    DiscountEvent = 3,
    DecoEvent = 4,
    BreedingEvent = 5,
    BoosterEvent = 6,
    CalendarEvent = 7,
    PiggyBankEvent = 8,
};

// --- XP bonuses -------------------------------------------------------------------------------

enum class XpBonusType : std::int32_t { None = 0, AnimalNeedXpBonus = 1 };

class IEventXpBonus {
public:
    virtual ~IEventXpBonus() = default;
    virtual std::int32_t XpPercent() const = 0;
    // baseXp × percent / 100, truncated.
    virtual std::int32_t CalcXp(std::int32_t baseXp) const = 0;
    // CalcXp(baseXp) − baseXp.
    virtual std::int32_t GetBonusXp(std::int32_t baseXp) const = 0;
    virtual std::string GetIcon() const = 0;
    virtual std::string GetDescription() const = 0;
    virtual XpBonusType Type() const = 0;
};

class VOEventXpBonus : public IEventXpBonus {
public:
    template <class V> void Visit(V& v) {
        v("xp_percent", _xpPercent);
        v("type", _type);
    }
    std::int32_t XpPercent() const override { return _xpPercent; }
    std::int32_t CalcXp(std::int32_t baseXp) const override;
    std::int32_t GetBonusXp(std::int32_t baseXp) const override;
    XpBonusType Type() const override { return _type; }

private:
    std::int32_t _xpPercent = 100;
    XpBonusType _type = XpBonusType::None;
};

// Raised XP for serving one need, limited to some animals or one enclosure type.
class AnimalNeedXpBonus : public VOEventXpBonus {
public:
    template <class V> void Visit(V& v) {
        VOEventXpBonus::Visit(v);
        v("need", Need);
        v("animal_ids", AnimalIds);
        v("enclosure_type", EnclosureType);
    }
    std::string GetIcon() const override;
    std::string GetDescription() const override;
    // Whether the bonus covers the animal's species and ground (the need is compared apart).
    bool AppliesTo(const park::VOAnimalTemplate& animal) const;

    park::AnimalNeedType Need = park::AnimalNeedType::Care;
    std::optional<std::vector<std::string>> AnimalIds;
    std::optional<std::string> EnclosureType;
    // The extra info row the event window adds; never set in server data.
    bool IsInfoButton = false;
};

// --- discounts --------------------------------------------------------------------------------

class IEventDiscount {
public:
    virtual ~IEventDiscount() = default;
    // The share of the normal price still paid, in percent.
    virtual std::int32_t DiscountPercent() const = 0;
    virtual server::VOPrice GetDiscountedPrice(const server::VOPrice& price) const = 0;
    virtual std::string GetIcon() const = 0;
    virtual std::string GetDescription() const = 0;
};

class VOEventDiscount : public IEventDiscount {
public:
    template <class V> void Visit(V& v) {
        v("percent", _percent);
        v("type", _type);
    }
    std::int32_t DiscountPercent() const override { return _percent; }
    // max(1, floor(percent × price / 100)) in the same currency, marked discounted below 100 %.
    server::VOPrice GetDiscountedPrice(const server::VOPrice& price) const override;

protected:
    // "discount": the reduction, 100 − percent.
    std::string Described(const std::string& key) const;

private:
    std::int32_t _percent = 100;
    std::string _type;
};

class ParkExtensionDiscount : public VOEventDiscount {
public:
    std::string GetIcon() const override { return "icon_extend_park"; }
    std::string GetDescription() const override { return Described("park_extensions_discount_description"); }
};

class EnclosureObjectUpgradeDiscount : public VOEventDiscount {
public:
    std::string GetIcon() const override { return "achievements_nesting"; }
    std::string GetDescription() const override { return Described("lair_upgrade_discount_description"); }
};

class ShopUpgradeDiscount : public VOEventDiscount {
public:
    std::string GetIcon() const override { return "quest_upgrades_big"; }
    std::string GetDescription() const override { return Described("shop_upgrade_discount_description"); }
};

class InstantGrowUpDiscount : public VOEventDiscount {
public:
    std::string GetIcon() const override { return "fast_forward"; }
    std::string GetDescription() const override { return Described("instant_grow_up_discount_description"); }
};

class ParkUnlockDiscount : public VOEventDiscount, public park::IParkUnlockDiscount {
public:
    template <class V> void Visit(V& v) {
        VOEventDiscount::Visit(v);
        v("park_type", ParkType);
    }
    std::string GetIcon() const override;
    std::string GetDescription() const override;
    std::optional<park::ParkType> DiscountedParkType() const override { return ParkType; }
    server::VOPrice GetDiscountedPrice(const server::VOPrice& price) const override {
        return VOEventDiscount::GetDiscountedPrice(price);
    }

    std::optional<park::ParkType> ParkType;
};

class BreedingFodderDiscount : public VOEventDiscount {
public:
    std::string GetIcon() const override { return "breeding_food_premium"; }
    std::string GetDescription() const override { return Described("breeding_fodder_discount_description"); }
};

class ShopCategoryDiscount : public VOEventDiscount, public server::IShopCategoryDiscount {
public:
    template <class V> void Visit(V& v) {
        VOEventDiscount::Visit(v);
        v("shop_category", Category);
    }
    std::string GetIcon() const override { return "push_discount_event"; }
    std::string GetDescription() const override;
    std::string ShopCategory() const override { return Category; }
    server::VOPrice GetDiscountedPrice(const server::VOPrice& price) const override {
        return VOEventDiscount::GetDiscountedPrice(price);
    }

    std::string Category;
};

// --- templates --------------------------------------------------------------------------------

class VOEventTemplate {
public:
    virtual ~VOEventTemplate() = default;

    template <class V> void Visit(V& v) {
        VisitCommon(v);
        v("type", _eventType);
    }
    // The keys every template has besides "type".
    template <class V> void VisitCommon(V& v) {
        v("_id", Id);
        v("start_date", StartDate);
        v("end_date", EndDate);
        v("remove_date", RemoveDate);
        v("reward_given", RewardGiven);
        v("guild_event_id", GuildEventId);
    }

    // A mini decoration event counts as a decoration event everywhere.
    EventType Type() const {
        return _eventType == EventType::DecoMiniEvent ? EventType::DecoEvent : _eventType;
    }
    void Type(EventType value) { _eventType = value; }
    virtual std::string GetIcon() const = 0;
    virtual EventButtonType ButtonType() const = 0;
    // The localised "<id>_name".
    std::string Name() const;

    std::string Id;
    kernel::EpochTime StartDate{0};
    kernel::EpochTime EndDate{0};
    kernel::EpochTime RemoveDate{0};
    bool RewardGiven = false;
    std::optional<kernel::MongoId> GuildEventId;

private:
    EventType _eventType = EventType::None;
};

class XpEvent : public VOEventTemplate {
public:
    template <class V> void Visit(V& v) {
        VOEventTemplate::Visit(v);
        v("xp_bonuses", XpBonuses);
    }
    std::string GetIcon() const override { return "xp_big"; }
    EventButtonType ButtonType() const override { return EventButtonType::XpEvent; }

    std::vector<std::unique_ptr<IEventXpBonus>> XpBonuses;
};

struct VOCashbackThreshold {
    std::int32_t Threshold = 0;
    std::int32_t Percent = 0;
    template <class V> void Visit(V& v) {
        v("threshold", Threshold);
        v("percent", Percent);
    }
};

class CashbackEvent : public VOEventTemplate {
public:
    template <class V> void Visit(V& v) {
        VOEventTemplate::Visit(v);
        v("reward_begin_date", RewardBeginDate);
        v("thresholds", CashbackThresholds);
    }
    std::string GetIcon() const override { return {}; }
    EventButtonType ButtonType() const override { return EventButtonType::CashbackEvent; }

    kernel::EpochTime RewardBeginDate{0};
    std::vector<VOCashbackThreshold> CashbackThresholds;
};

class DiscountEvent : public VOEventTemplate {
public:
    template <class V> void Visit(V& v) {
        VOEventTemplate::Visit(v);
        v("discounts", Discounts);
    }
    std::string GetIcon() const override { return "ammonit_big"; }
    EventButtonType ButtonType() const override { return EventButtonType::DiscountEvent; }

    std::optional<std::vector<std::unique_ptr<IEventDiscount>>> Discounts;
};

// A reward of a decoration event, bought with its currency up to a limit.
struct VOEventRewardTemplate {
    kernel::MongoId Id;
    std::uint32_t Price = 0;
    // Kept as sent: the task area's reader builds the actions when the reward is drawn or bought.
    nlohmann::json Actions = nlohmann::json::array();
    std::int32_t BuyLimit = 0;
    std::string SkinOverride;
    template <class V> void Visit(V& v) {
        v("id", Id);
        v("price", Price);
        v("actions", Actions);
        v("buy_limit", BuyLimit, platform::json::NotNegative);
        v("skin", SkinOverride, platform::json::OrDefault);
    }
};

// An offer of a decoration event's shop: a package (usually of event currency) for a price.
struct VOEventShopItem {
    kernel::MongoId Id;
    nlohmann::json Actions = nlohmann::json::array();
    server::VOPrice BasePrice;
    std::int32_t BonusPercent = 0;
    template <class V> void Visit(V& v) {
        v("id", Id);
        v("rewards", Actions);
        v("price", BasePrice);
        v("bonus_percent", BonusPercent, platform::json::NotNegativeOrDefault);
    }
};

class DecoEvent : public VOEventTemplate {
public:
    template <class V> void Visit(V& v) {
        VOEventTemplate::Visit(v);
        // A reward or offer whose price or limit cannot be read is left out alone: it is never
        // sold for nothing, and the rest of the event runs.
        v("currency_icon", CurrencyIcon);
        v("shop_category", ShopCategory);
        v("rewards", Rewards, platform::json::EachItemOrLeftOut);
        v("event_shop_items", EventShopItems, platform::json::EachItemOrLeftOut);
        v("char_icon", CharIcon);
    }
    // The event currency's sprite.
    std::string GetIcon() const override { return CurrencyIcon; }
    EventButtonType ButtonType() const override { return EventButtonType::DecoEvent; }
    // The localised "<id>_currency_name".
    std::string GetCurrencyTranslation() const;

    std::string CurrencyIcon;
    std::string ShopCategory;
    std::vector<VOEventRewardTemplate> Rewards;
    std::vector<VOEventShopItem> EventShopItems;
    std::string CharIcon;
};

class BreedingEvent : public VOEventTemplate {
public:
    template <class V> void Visit(V& v) {
        VOEventTemplate::Visit(v);
        v("discounts", Discounts);
        v("enclosure_type", EnclosureType);
        v("baby_amount", BabyAmount);
        v("chance", Chance);
        v("animal_variants", AnimalVariants);
        v("animal_ids", AnimalIds);
    }
    std::string GetIcon() const override { return "breeding"; }
    EventButtonType ButtonType() const override { return EventButtonType::BreedingEvent; }
    // Absent, empty and "null" in any letter case all name no enclosure type.
    std::optional<std::string> CoveredEnclosureType() const;

    std::optional<std::vector<std::unique_ptr<IEventDiscount>>> Discounts;
    std::optional<std::string> EnclosureType;
    std::int32_t BabyAmount = 0;
    std::int32_t Chance = 0;
    std::optional<std::vector<park::AnimalVariant>> AnimalVariants;
    std::optional<std::vector<std::string>> AnimalIds;
};

class AddBreedingChanceEvent : public BreedingEvent {
public:
    template <class V> void Visit(V& v) {
        BreedingEvent::Visit(v);
        v("duration_days", DurationDays);
    }
    std::int32_t DurationDays = 0;
};

// Booster offers for a time, cheaper DNA completions ("completion_discount": percent still paid)
// and more amber for traded DNA parts ("amber_bonus": percent of the gain).
class BoosterEvent : public VOEventTemplate {
public:
    template <class V> void Visit(V& v) {
        VOEventTemplate::Visit(v);
        v("completion_discount", CompletionDiscount);
        v("amber_bonus", AmberBonus);
        v("boosters", Boosters);
    }
    std::string GetIcon() const override { return "chest_closed_booster_legendary"; }
    EventButtonType ButtonType() const override { return EventButtonType::BoosterEvent; }

    std::int32_t CompletionDiscount = 100;
    std::int32_t AmberBonus = 100;
    std::vector<EventBooster> Boosters;
};

// One door of the event calendar: its day (1 for the first) and its reward, of which only the first
// action is granted.
struct CalendarEventReward {
    // Kept as sent: the task area's reader builds the action when the door is drawn or opened.
    nlohmann::json Actions = nlohmann::json::array();
    std::int32_t Day = 0;
    template <class V> void Visit(V& v) {
        v("actions", Actions);
        v("day", Day);
    }
};

class CalendarEvent : public VOEventTemplate {
public:
    template <class V> void Visit(V& v) {
        VOEventTemplate::Visit(v);
        v("rewards", Rewards);
    }
    // The door of that day, or none.
    const CalendarEventReward* RewardOfDay(std::int32_t day) const;
    std::string GetIcon() const override { return "icon_" + Id; }
    EventButtonType ButtonType() const override { return EventButtonType::CalendarEvent; }

    std::vector<CalendarEventReward> Rewards;
};

struct VOPiggyBankTier {
    std::int32_t MinValue = 0;
    std::int32_t MaxValue = 0;
    // Kept as sent: the actions are read by the task area when the tier pays out.
    nlohmann::json Actions = nlohmann::json::array();
    template <class V> void Visit(V& v) {
        v("min_value", MinValue);
        v("max_value", MaxValue);
        v("actions", Actions);
    }
    // The amount of the first balance grant among the actions; 0 without one.
    std::int32_t GetPayout() const;
};

class PiggyBankEvent : public VOEventTemplate {
public:
    template <class V> void Visit(V& v) {
        VOEventTemplate::Visit(v);
        v("tiers", Tiers);
    }
    std::string GetIcon() const override { return {}; }
    EventButtonType ButtonType() const override { return EventButtonType::PiggyBankEvent; }
    // By "min_value", equal values in list order.
    std::vector<VOPiggyBankTier> SortedTiers() const;

    std::vector<VOPiggyBankTier> Tiers;
};

// The running decoration events' templates, as the event decorations and their windows read them.
class IDecoEventTemplates {
public:
    virtual ~IDecoEventTemplates() = default;
    // The active decoration event with that id; null when none.
    virtual std::shared_ptr<const DecoEvent> ActiveDecoEvent(const std::string& eventId) const = 0;
    // The first active decoration event; null when none.
    virtual std::shared_ptr<const DecoEvent> FirstActiveDecoEvent() const = 0;
};

// Its "type" text names no event type, so it keeps type None.
class GuildDonationEvent : public VOEventTemplate {
public:
    template <class V> void Visit(V& v) {
        VOEventTemplate::VisitCommon(v);
        v("bonus_percent", BonusPercent);
    }
    std::string GetIcon() const override { return "icon_guild_highscore"; }
    EventButtonType ButtonType() const override { return EventButtonType::DecoEvent; }

    std::int32_t BonusPercent = 100;
};

// A template whose "type" names no class: no icon, a button that hides itself.
class NoEvent : public VOEventTemplate {
public:
    std::string GetIcon() const override { return {}; }
    EventButtonType ButtonType() const override { return EventButtonType::None; }
};

// --- readers ----------------------------------------------------------------------------------

class EventConverter : public server::JsonCreationConverter<VOEventTemplate> {
public:
    // The clock a NoEvent's dates start from.
    explicit EventConverter(kernel::EpochTime now);
    std::unique_ptr<VOEventTemplate> Create(std::string_view type,
                                            const platform::json::ObjectSource& jObject) const override;

private:
    kernel::EpochTime _now;
};

// Every template of a server list, in its order; a record that cannot be read is logged and left
// out.
std::vector<std::unique_ptr<VOEventTemplate>> ReadEventTemplates(const std::vector<nlohmann::json>& records,
                                                                 kernel::EpochTime now);

} // namespace mirelon::guidance

namespace mirelon::platform::json {
template <> struct EnumNames<guidance::EventType> {
    using E = guidance::EventType;
    static constexpr EnumMember<E> Members[] = {{E::None, "None"},
                                                {E::XpEvent, "XpEvent"},
                                                {E::CashbackEvent, "CashbackEvent"},
                                                {E::DiscountEvent, "DiscountEvent"},
                                                {E::DecoEvent, "DecoEvent"},
                                                {E::BreedingEvent, "BreedingEvent"},
                                                {E::BoosterEvent, "BoosterEvent"},
                                                {E::DecoMiniEvent, "DecoMiniEvent"},
                                                {E::CalendarEvent, "CalendarEvent"},
                                                {E::AddBreedingChanceEvent, "AddBreedingChanceEvent"},
                                                {E::PiggyBankEvent, "PiggyBankEvent"}};
};
template <> struct EnumNames<guidance::EventButtonType> {
    using E = guidance::EventButtonType;
    static constexpr EnumMember<E> Members[] = {{E::None, "None"},
                                                {E::XpEvent, "XpEvent"},
                                                {E::CashbackEvent, "CashbackEvent"},
                                                {E::DiscountEvent, "DiscountEvent"},
                                                {E::DecoEvent, "DecoEvent"},
                                                {E::BreedingEvent, "BreedingEvent"},
                                                {E::BoosterEvent, "BoosterEvent"},
                                                {E::CalendarEvent, "CalendarEvent"},
                                                {E::PiggyBankEvent, "PiggyBankEvent"}};
};
template <> struct EnumNames<guidance::XpBonusType> {
    using E = guidance::XpBonusType;
    static constexpr EnumMember<E> Members[] = {{E::None, "None"},
                                                {E::AnimalNeedXpBonus, "AnimalNeedXpBonus"}};
};
template <> struct Polymorphic<guidance::IEventXpBonus> {
    static const TypeRegistry<guidance::IEventXpBonus>& Registry();
};
template <> struct Polymorphic<guidance::IEventDiscount> {
    static const TypeRegistry<guidance::IEventDiscount>& Registry();
};
} // namespace mirelon::platform::json
