/*
 * Turns the server's event records into typed templates and gives those templates their bonus and
 * price arithmetic, icons and texts. ReadEventTemplates passes each record to an EventConverter,
 * which picks the class by the record's type name. The two registries at the end map type names to
 * classes in the same way for XP bonuses and discounts. Percentages are shares of the whole: 150
 * for XP adds half, while 80 for a discount means that 80 percent is still paid.
 */
#include "guidance/events/EventTemplates.h"

#include "content/localisation/Loca.h"
#include "kernel/values/json/EpochTimeJson.h"
#include "kernel/values/json/MongoIdJson.h"
#include "park/records/ParkType.h"
#include "park/records/VOParkObjectTemplate.h"
#include "platform/core/Log.h"
#include "platform/json/Reader.h"
#include "platform/json/Writer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace mirelon::guidance {
namespace {

std::string Lower(std::string text) {
    for (char& c : text) {
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values, which a plain char can hold for non-ASCII bytes.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// The result becomes part of icon names and localisation keys, so renaming a listed enum member
// changes which icon or text is looked up. A value without a listed name gives its number.
template <class E> std::string LowerMemberName(E value) {
    for (const auto& member : platform::json::EnumNames<E>::Members) {
        if (member.value == value) {
            return Lower(std::string(member.name));
        }
    }
    return std::to_string(static_cast<std::int64_t>(value));
}

} // namespace

// --- XP bonuses -------------------------------------------------------------------------------

std::int32_t VOEventXpBonus::CalcXp(std::int32_t baseXp) const {
    // Multiplied in 64 bits so that a large base does not overflow, then cut to a whole number: 15
    // XP at 150 percent is 2250 / 100 = 22.
    return static_cast<std::int32_t>(static_cast<std::int64_t>(baseXp) * _xpPercent / 100);
}

// Only the part above the base: 22 − 15 = 7 for the 15 XP at 150 percent. A percent of 100 gives
// 0, and a lower one a negative result.
std::int32_t VOEventXpBonus::GetBonusXp(std::int32_t baseXp) const {
    return CalcXp(baseXp) - baseXp;
}

std::string AnimalNeedXpBonus::GetIcon() const {
    return IsInfoButton ? "info" : "icon_need_" + LowerMemberName(Need);
}

// An info button explains which animals are covered: the animals text if there is an id list, even
// an empty one, else the enclosure text. Other bonuses show only the gain, so 150 percent reads as
// 50.
std::string AnimalNeedXpBonus::GetDescription() const {
    if (IsInfoButton) {
        return AnimalIds.has_value()
                   ? content::Loca::Get("event_breeding_animals_info_text")
                   : content::Loca::Get("event_breeding_animals_info_enclosure_text",
                                        content::TokenDictionary{{"enclosure", EnclosureType.value_or("")}});
    }
    return content::Loca::Get("xp_bonus_animal_need",
                              content::TokenDictionary{{"percent", std::to_string(XpPercent() - 100)}});
}

// Both the id list and the enclosure type must allow the animal. An absent or empty list allows
// every id.
bool AnimalNeedXpBonus::AppliesTo(const park::VOAnimalTemplate& animal) const {
    if (AnimalIds.has_value() && !AnimalIds->empty() &&
        std::find(AnimalIds->begin(), AnimalIds->end(), animal.Id) == AnimalIds->end()) {
        return false;
    }
    // The server's text "null" means any enclosure type, unlike an absent type, which is handled
    // below.
    if (EnclosureType == std::optional<std::string>("null")) {
        return true;
    }
    // An absent type matches only an animal without one.
    const std::optional<std::string> allowed =
        animal.AllowedEnclosureType.empty() ? std::nullopt : std::optional(animal.AllowedEnclosureType);
    return EnclosureType == allowed;
}

// --- discounts --------------------------------------------------------------------------------

server::VOPrice VOEventDiscount::GetDiscountedPrice(const server::VOPrice& price) const {
    // The percent is the share still paid, rounded down but at least 1: 99 at 80 percent is 79.2,
    // so 79, and 1 at 50 percent stays 1. Currency and the gain flag carry over from the given
    // price.
    const double share = std::floor(static_cast<double>(_percent) * price.Price() / 100.0);
    const auto amount = static_cast<std::uint32_t>(std::max(1.0, share));
    server::VOPrice discounted(amount, price.Currency(), price.IsPriceGain(), _percent < 100);
    return discounted;
}

// Texts name the reduction and not the share paid, so a percent of 80 is shown as 20.
std::string VOEventDiscount::Described(const std::string& key) const {
    return content::Loca::Get(key, content::TokenDictionary{{"discount", std::to_string(100 - _percent)}});
}

std::string ParkUnlockDiscount::GetIcon() const {
    return ParkType == park::ParkType::jurassic ? "icon_park_zoo_jurassic" : "icon_category_sale";
}

// Without a park type the discount is described as one for all parks. Two tokens are filled here,
// which Described cannot do.
std::string ParkUnlockDiscount::GetDescription() const {
    const std::string park = ParkType.has_value()
                                 ? content::Loca::Get("park_type_" + LowerMemberName(*ParkType) + "_name")
                                 : content::Loca::Get("park_type_all_name");
    return content::Loca::Get(
        "park_unlock_discount_description",
        content::TokenDictionary{{"discount", std::to_string(100 - DiscountPercent())}, {"parkType", park}});
}

std::string ShopCategoryDiscount::GetDescription() const {
    return Described("shop_category_" + Lower(Category) + "_discount_description");
}

// --- templates --------------------------------------------------------------------------------

std::string VOEventTemplate::Name() const {
    return content::Loca::Get(Id + "_name");
}

std::string DecoEvent::GetCurrencyTranslation() const {
    return content::Loca::Get(Id + "_currency_name");
}

// An absent type, an empty one and the text "null" in any letter case all come back as nullopt, so
// callers have one case to test. Any other type keeps its spelling.
std::optional<std::string> BreedingEvent::CoveredEnclosureType() const {
    if (!EnclosureType.has_value() || EnclosureType->empty() || Lower(*EnclosureType) == "null") {
        return std::nullopt;
    }
    return EnclosureType;
}

// The pointer leads into Rewards and lasts only as long as that list is unchanged. If a day is
// listed twice, the first entry wins.
const CalendarEventReward* CalendarEvent::RewardOfDay(std::int32_t day) const {
    for (const CalendarEventReward& reward : Rewards) {
        if (reward.Day == day) {
            return &reward;
        }
    }
    return nullptr;
}

// The first GrantBalanceAction alone decides the payout; later ones are not added. If its amount
// is missing or not a number, the payout is 0, as it is without such an action.
std::int32_t VOPiggyBankTier::GetPayout() const {
    if (!Actions.is_array()) {
        return 0;
    }
    for (const nlohmann::json& action : Actions) {
        if (action.is_object() && action.value("type", std::string()) == "GrantBalanceAction") {
            const auto amount = action.find("amount");
            return amount != action.end() && amount->is_number() ? amount->get<std::int32_t>() : 0;
        }
    }
    return 0;
}

// EventManager::GetCurrentTier takes the last reached tier in the order it is given, so this
// ascending order makes that the highest one. Tiers itself stays in the server's order, and equal
// minimums keep theirs.
std::vector<VOPiggyBankTier> PiggyBankEvent::SortedTiers() const {
    std::vector<VOPiggyBankTier> sorted = Tiers;
    std::stable_sort(sorted.begin(), sorted.end(), [](const VOPiggyBankTier& a, const VOPiggyBankTier& b) {
        return a.MinValue < b.MinValue;
    });
    return sorted;
}

// --- readers ----------------------------------------------------------------------------------

namespace {

// The name given to Add must match the type name in the server's records exactly. A new kind of
// bonus has to be added here to be read.
class XpBonusConverter : public server::JsonCreationConverter<IEventXpBonus> {
public:
    XpBonusConverter() : JsonCreationConverter("IEventXpBonus") {
        Add<AnimalNeedXpBonus>("AnimalNeedXpBonus");
    }
};

class DiscountConverter : public server::JsonCreationConverter<IEventDiscount> {
public:
    DiscountConverter() : JsonCreationConverter("IEventDiscount") {
        Add<ParkExtensionDiscount>("ParkExtensionDiscount")
            .Add<EnclosureObjectUpgradeDiscount>("EnclosureObjectUpgradeDiscount")
            .Add<ShopUpgradeDiscount>("ShopUpgradeDiscount")
            .Add<InstantGrowUpDiscount>("InstantGrowUpDiscount")
            .Add<ParkUnlockDiscount>("ParkUnlockDiscount")
            .Add<BreedingFodderDiscount>("BreedingFodderDiscount")
            .Add<ShopCategoryDiscount>("ShopCategoryDiscount");
    }
};

} // namespace

// The time is kept because Create stamps it on its placeholder events, so a converter is built for
// each reading and not shared like the registries below.
EventConverter::EventConverter(kernel::EpochTime now) : JsonCreationConverter("IEventTemplate"), _now(now) {
    Add<XpEvent>("XpEvent")
        .Add<CashbackEvent>("CashbackEvent")
        .Add<DiscountEvent>("DiscountEvent")
        .Add<DecoEvent>("DecoEvent")
        .Add<BreedingEvent>("BreedingEvent")
        .Add<AddBreedingChanceEvent>("AddBreedingChanceEvent")
        .Add<BoosterEvent>("BoosterEvent")
        .Add<CalendarEvent>("CalendarEvent")
        .Add<PiggyBankEvent>("PiggyBankEvent")
        .Add<GuildDonationEvent>("GuildEvent.GuildDonationEvent")
        .Add<NoEvent>("NoEvent");
}

// Does not return null: a type for which the base converter makes nothing becomes a NoEvent that
// starts, ends and is removed at the reading time.
std::unique_ptr<VOEventTemplate> EventConverter::Create(std::string_view type,
                                                        const platform::json::ObjectSource& jObject) const {
    // Both type names are read into the same class.
    if (type == "DecoMiniEvent") {
        type = "DecoEvent";
    }
    if (type != "NoEvent") {
        if (auto made = JsonCreationConverter::Create(type, jObject)) {
            return made;
        }
    }
    auto none = std::make_unique<NoEvent>();
    none->StartDate = _now;
    none->EndDate = _now;
    none->RemoveDate = _now;
    return none;
}

// Each record is read in its own try block, so a broken one is left out and the rest still load.
// The result keeps the records' order but can be shorter than the input.
std::vector<std::unique_ptr<VOEventTemplate>> ReadEventTemplates(const std::vector<nlohmann::json>& records,
                                                                 kernel::EpochTime now) {
    const EventConverter converter(now);
    std::vector<std::unique_ptr<VOEventTemplate>> templates;
    std::set<std::string> ids;
    // An answer lists every template again, so the same warning may come for thousands of them:
    // each text is logged once, with how often it came, and only so many texts.
    std::vector<std::pair<std::string, std::size_t>> warnings;
    // Maps each text to its place in the warnings list, which keeps the order of first appearance
    // for the log.
    std::map<std::string, std::size_t, std::less<>> warningIndex;
    platform::json::ReadOptions options;
    // The callback holds references to the two containers above, so they must outlive the context
    // that uses it.
    options.warn = [&](const std::string& text) {
        const auto [it, added] = warningIndex.try_emplace(text, warnings.size());
        if (added) {
            warnings.emplace_back(text, 0);
        }
        ++warnings[it->second].second;
    };
    platform::json::ReadContext context(std::move(options));
    for (std::size_t i = 0; i < records.size(); ++i) {
        try {
            auto made = converter.ReadJson(records[i], context);
            if (!made) {
                continue;
            }
            // An event is found by its id: one without, or a second of the same id, would stand
            // for another.
            const std::string path = "events[" + std::to_string(i) + "]._id";
            if (made->Id.empty()) {
                context.Warn("[Events] field " + path + " refused: an empty id; the event is left out");
                continue;
            }
            // Ids are noted only after a successful read, so a record that failed does not block a
            // later one with the same id. Of two good records the first is kept.
            if (!ids.insert(made->Id).second) {
                context.Warn("[Events] field " + path + " refused: " + made->Id.substr(0, 64) +
                             " is listed before; the event is left out");
                continue;
            }
            templates.push_back(std::move(made));
        } catch (const std::exception& error) {
            context.Warn(std::string("[Events] event template not read: ") + error.what());
        }
    }
    // With 25 different texts, 20 are logged and one closing line reports the other 5. A text that
    // came more than once has its count added.
    constexpr std::size_t ShownWarnings = 20;
    for (std::size_t i = 0; i < warnings.size() && i < ShownWarnings; ++i) {
        const auto& [text, count] = warnings[i];
        platform::EngineLog::Warning(count == 1 ? text : text + " (" + std::to_string(count) + " templates)");
    }
    if (warnings.size() > ShownWarnings) {
        platform::EngineLog::Warning("[Events] " + std::to_string(warnings.size() - ShownWarnings) +
                                     " other warnings about the event templates left unsaid");
    }
    return templates;
}

} // namespace mirelon::guidance

namespace mirelon::platform::json {

// The registry is built on the first call and then shared. As a function-local static it is
// initialised once even with several threads, and the returned reference stays valid until the
// program ends.
const TypeRegistry<guidance::IEventXpBonus>& Polymorphic<guidance::IEventXpBonus>::Registry() {
    static const guidance::XpBonusConverter registry;
    return registry;
}

const TypeRegistry<guidance::IEventDiscount>& Polymorphic<guidance::IEventDiscount>::Registry() {
    static const guidance::DiscountConverter registry;
    return registry;
}

} // namespace mirelon::platform::json
