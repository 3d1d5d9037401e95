/*
 * Turns JSON records into premium-account bonus objects and gives those objects their percentages,
 * icon names, display texts, identity test and sort order. A record passes from
 * ReadPremiumAccountBonus, which reads the shared park list, to the factory registered for its
 * "type", which checks the remaining fields and builds an object. Errors carry a dotted path to
 * the bad field, while an unknown "type" only logs a warning and yields null. The name tables
 * serve both directions: they decode enum values from JSON, and in lower case they form the icon
 * names and localisation keys. SortPremiumAccountBonuses then orders finished bonuses by class
 * first and by each class's own comparison second.
 */
#include "store/premium/PremiumAccountBonuses.h"

#include "kernel/seams/ILoca.h"
#include "kernel/values/MirelontasticRandomNumbers.h"
#include "park/records/ParkType.h"
#include "park/records/VOParkObjectTemplate.h"
#include "platform/core/Log.h"
#include "platform/json/EnumNames.h"
#include "platform/json/JsonError.h"
#include "server/account/LocaText.h"
#include "tasks/actions/Action.h"
#include "tasks/actions/ActionReader.h"
#include "tasks/actions/ItemGrantActions.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>
#include <limits>
#include <map>
#include <typeinfo>
#include <utility>

namespace mirelon::store {

namespace {

using nlohmann::json;
using platform::json::JsonError;

// Used both for matching names in any case and for building keys, so "TicketOffice" becomes
// "ticketoffice", with no separator between the words. The lambda takes an unsigned char because
// std::tolower is undefined for negative values, which a plain char above 127 may be.
std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

template <class E> std::string LowerName(E value) {
    for (const auto& member : platform::json::EnumNames<E>::Members) {
        if (member.value == value) {
            return Lower(member.name);
        }
    }
    return std::to_string(static_cast<std::int32_t>(value));
}

// Orders enum values by their underlying number and returns exactly -1, 0 or 1. The order in which
// the enumerators are numbered is therefore the order in which bonuses of one class are listed.
template <class E> std::int32_t Compare(E a, E b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

std::int32_t Int32(const json& value, const std::string& path) {
    // The value is looked at as 64 bits before it is narrowed, so 3000000000 is refused and not
    // wrapped to a negative number. A floating-point value such as 20.0 is refused too, since
    // nlohmann stores it as a float and not as an integer.
    if (!value.is_number_integer() || value.get<std::int64_t>() < std::numeric_limits<std::int32_t>::min() ||
        value.get<std::int64_t>() > std::numeric_limits<std::int32_t>::max()) {
        throw JsonError(path, "is not a 32-bit whole number");
    }
    return value.get<std::int32_t>();
}

// A member read by its name in any case, or by its number.
template <class E, std::size_t N>
E Member(const json& value, const std::array<std::string_view, N>& names, const std::string& path) {
    // The position in the names array is the enum value: "ticketoffice" matches index 1 of
    // BalanceSources and becomes TicketOffice, as would the number 1. A numeric string such as "1"
    // is compared only with the names, so it is refused.
    if (value.is_string()) {
        const std::string text = Lower(value.get<std::string>());
        for (std::size_t i = 0; i < N; ++i) {
            if (Lower(names[i]) == text) {
                return static_cast<E>(i);
            }
        }
        throw JsonError(path, "names no member: " + value.get<std::string>());
    }
    const std::int32_t number = Int32(value, path);
    if (number < 0 || number >= static_cast<std::int32_t>(N)) {
        throw JsonError(path, "names no member: " + std::to_string(number));
    }
    return static_cast<E>(number);
}

// Only an absent key fails here. A key that is present with a null value is returned and left for
// the caller's own type check to refuse. The result refers into the record, so it must not outlive
// it.
const json& Required(const json& record, const char* key, const std::string& path) {
    const auto it = record.find(key);
    if (it == record.end()) {
        throw JsonError(path + "." + key, "is missing");
    }
    return *it;
}

// Each table below must list its names in the order of the enum's values, starting at 0 and
// without gaps, because Member casts the index to the enum and SourceName indexes by the enum's
// number. Inserting or moving a name changes what existing numeric records mean.
constexpr std::array<std::string_view, 3> BalanceSources{"Store", "TicketOffice", "HelpAllFriends"};
constexpr std::array<std::string_view, 6> XpSources{"PlayCareFood", "WaterPlant", "CollectWaste",
                                                    "Zookeeper",    "Gardener",   "Garbageman"};
constexpr std::array<std::string_view, 4> ChanceSources{"Enclosure", "Twins", "Triplets", "Park"};
constexpr std::array<std::string_view, 3> DurationSources{"Breeding", "BreedingCooldown", "ConstructionTime"};
constexpr std::array<std::string_view, 8> EnclosureTypes{"Grass", "Forest_Steppe", "Sand", "Tropical",
                                                         "Fire",  "Forest",        "Ice",  "Water"};
// These spellings are matched against "park_types" and also end up in localisation keys, for
// example "park_type_quarternary_name". Changing one changes both the accepted input and the text
// key that is looked up.
constexpr std::array<std::string_view, 10> ParkTypeNames{
    "main",     "quarternary", "neogene", "paleogene",  "cretaceous_late", "cretaceous_early",
    "jurassic", "triassic",    "permian", "phanerozoic"};

template <std::size_t N>
std::string SourceName(std::int32_t value, const std::array<std::string_view, N>& names) {
    // The lower bound is tested before the cast to size_t, which would turn a negative number into
    // a huge one. A value outside the table gives its decimal number, so a key can still be built
    // from it.
    return value >= 0 && static_cast<std::size_t>(value) < N ? Lower(names[static_cast<std::size_t>(value)])
                                                             : std::to_string(value);
}

// Takes an optional so that the XP bonus, whose type may be absent, and the breeding bonus, whose
// type is always set, can share it. An absent type gives an empty string.
std::string EnclosureName(std::optional<park::EnclosureType> type) {
    return type ? SourceName(static_cast<std::int32_t>(*type), EnclosureTypes) : std::string();
}

// A missing or null "park_types" gives an empty list, which AppliesToPark treats as no
// restriction. The order and any duplicates in the record are kept, and both show up in the joined
// park names.
std::vector<park::ParkType> ReadParkTypes(const json& record, const std::string& path) {
    std::vector<park::ParkType> parks;
    const auto it = record.find("park_types");
    if (it == record.end() || it->is_null()) {
        return parks;
    }
    if (!it->is_array()) {
        throw JsonError(path + ".park_types", "is not a list");
    }
    for (std::size_t i = 0; i < it->size(); ++i) {
        // The index goes into the error path, so a bad third entry is reported under
        // "park_types[2]". One bad entry fails the whole list.
        parks.push_back(
            Member<park::ParkType>((*it)[i], ParkTypeNames, path + ".park_types[" + std::to_string(i) + "]"));
    }
    return parks;
}

std::string WithParks(const kernel::ILoca* loca, const std::string& key, const std::string& parks) {
    return server::LocaText(loca, key, "parks", parks);
}

using Factory = std::function<BonusPtr(const json&, const std::string&, std::vector<park::ParkType>,
                                       const DailyActionBonus::CraftingPrice&)>;

// The only classes a "type" may name.
const std::map<std::string, Factory, std::less<>>& Registry() {
    // Built on the first call and kept until the program ends, so the iterators that
    // ReadPremiumAccountBonus compares come from the same map. A new bonus class needs an entry
    // here, and its key is matched with exact case, unlike the enum names inside a record.
    static const std::map<std::string, Factory, std::less<>> registry{
        {"PremiumAccountBalanceBonus",
         [](const json& r, const std::string& p, std::vector<park::ParkType> parks, const auto&) -> BonusPtr {
             // Both fields are required. C++ leaves the evaluation order of these arguments open,
             // so when several fields are bad, which of them is reported is not fixed.
             return std::make_shared<PremiumAccountBalanceBonus>(
                 std::move(parks),
                 Member<PremiumAccountBalanceBonus::BonusType>(Required(r, "source", p), BalanceSources,
                                                               p + ".source"),
                 Int32(Required(r, "balance_percent", p), p + ".balance_percent"));
         }},
        {"PremiumAccountXpBonus",
         [](const json& r, const std::string& p, std::vector<park::ParkType> parks, const auto&) -> BonusPtr {
             // Stays empty when the record has no enclosure type or a null one. That state is
             // distinct from Grass, and both Equals and CompareTo tell the two apart.
             std::optional<park::EnclosureType> habitat;
             if (const auto it = r.find("enclosure_type"); it != r.end() && !it->is_null()) {
                 habitat = Member<park::EnclosureType>(*it, EnclosureTypes, p + ".enclosure_type");
             }
             return std::make_shared<PremiumAccountXpBonus>(
                 std::move(parks),
                 Member<PremiumAccountXpBonus::BonusType>(Required(r, "source", p), XpSources, p + ".source"),
                 Int32(Required(r, "xp_percent", p), p + ".xp_percent"), habitat);
         }},
        {"PremiumAccountBreedingBonus",
         [](const json& r, const std::string& p, std::vector<park::ParkType> parks, const auto&) -> BonusPtr {
             // Unlike the XP bonus, a missing or null enclosure type becomes Grass here. Two Twins
             // records without the field therefore hold the same value and still count as the same
             // kind in Equals, which compares this field for every source.
             park::EnclosureType habitat = park::EnclosureType::Grass;
             if (const auto it = r.find("enclosure_type"); it != r.end() && !it->is_null()) {
                 habitat = Member<park::EnclosureType>(*it, EnclosureTypes, p + ".enclosure_type");
             }
             return std::make_shared<PremiumAccountBreedingBonus>(
                 std::move(parks),
                 Member<PremiumAccountBreedingBonus::BonusType>(Required(r, "source", p), ChanceSources,
                                                                p + ".source"),
                 Int32(Required(r, "chance_percent", p), p + ".chance_percent"), habitat);
         }},
        {"PremiumAccountDurationBonus",
         [](const json& r, const std::string& p, std::vector<park::ParkType> parks, const auto&) -> BonusPtr {
             return std::make_shared<PremiumAccountDurationBonus>(
                 std::move(parks),
                 Member<PremiumAccountDurationBonus::BonusType>(Required(r, "source", p), DurationSources,
                                                                p + ".source"),
                 Int32(Required(r, "duration_percent", p), p + ".duration_percent"));
         }},
        {"DailyActionBonus",
         [](const json& r, const std::string& p, std::vector<park::ParkType> parks,
            const DailyActionBonus::CraftingPrice& prices) -> BonusPtr {
             const json& record = Required(r, "action", p);
             if (!record.is_object()) {
                 throw JsonError(p + ".action", "is not an action");
             }
             std::shared_ptr<tasks::VOAction> read = tasks::ReadAction(record);
             // The cast gives null both when no action was read and when the action is not a
             // visualizable one. Neither case is an error: the bonus is still built and keeps its
             // raw record, but its icon and amount are empty.
             auto action = std::dynamic_pointer_cast<tasks::VisualizableAction>(read);
             if (action == nullptr) {
                 platform::EngineLog::Warning("[Premium] " + p + ".action: no reward action " +
                                              record.value("type", std::string()) +
                                              "; the bonus shows nothing");
             }
             return std::make_shared<DailyActionBonus>(std::move(parks), std::move(action), record, prices);
         }},
    };
    return registry;
}

} // namespace

bool PremiumAccountBonus::AppliesToPark(park::ParkType parkType) const {
    return _parkTypes.empty() ||
           std::find(_parkTypes.begin(), _parkTypes.end(), parkType) != _parkTypes.end();
}

std::string PremiumAccountBonus::GetTranslatedParks(const kernel::ILoca* loca) const {
    std::string joined;
    for (const park::ParkType park : _parkTypes) {
        const std::string name = server::LocaText(
            loca, "park_type_" + SourceName(static_cast<std::int32_t>(park), ParkTypeNames) + "_name");
        // The separator is added only once something has been joined, so two parks give "A, B"
        // with no leading or trailing comma.
        joined += joined.empty() ? name : ", " + name;
    }
    return joined;
}

// --- balance ---------------------------------------------------------------------------------

std::int32_t PremiumAccountBalanceBonus::CalcAmount(std::int32_t baseAmount) const {
    // The stored value is only the extra share, so 100 is added to pass the total: a bonus of 20
    // is handed over as 120.
    return kernel::PercentUtil::GetPercent(baseAmount, BalancePercent + 100);
}
std::int32_t PremiumAccountBalanceBonus::GetBonusAmount(std::int32_t baseAmount) const {
    // GetBonusOnly is given the same total as GetPercent, 120 for a bonus of 20, and not the bare
    // 20. Keep the two calls in step.
    return kernel::PercentUtil::GetBonusOnly(baseAmount, BalancePercent + 100);
}
std::string PremiumAccountBalanceBonus::Icon() const {
    // A ticket-office bonus gives "icon_pma_bonus_balance_ticketoffice", so the name of the
    // enumerator decides which icon is asked for.
    return "icon_pma_bonus_balance_" + SourceName(static_cast<std::int32_t>(BalanceSource), BalanceSources);
}
std::string PremiumAccountBalanceBonus::DisplayAmount() const {
    return "+" + std::to_string(BalancePercent) + "%";
}
std::string PremiumAccountBalanceBonus::DisplayNameAndAmount(const kernel::ILoca* loca) const {
    return DisplayAmount() + " " +
           WithParks(loca,
                     "pma_bonus_balance_" +
                         SourceName(static_cast<std::int32_t>(BalanceSource), BalanceSources) + "_name",
                     GetTranslatedParks(loca));
}
// The percentage and the parks are left out on purpose of the comparison: Store with 10 and Store
// with 20 are the same kind, which lets a higher step take the place of a lower one. A bonus of
// another class fails the cast and is never equal.
bool PremiumAccountBalanceBonus::Equals(const IPremiumAccountBonus& bonus) const {
    const auto* other = dynamic_cast<const PremiumAccountBalanceBonus*>(&bonus);
    return other != nullptr && other->BalanceSource == BalanceSource;
}
// Returns 0 for a bonus of another class, which means "no order known" and not "equal". Sorting
// has to separate the classes by SortingOrder before it relies on this result.
std::int32_t PremiumAccountBalanceBonus::CompareTo(const IPremiumAccountBonus& otherBonus) const {
    const auto* other = dynamic_cast<const PremiumAccountBalanceBonus*>(&otherBonus);
    return other != nullptr ? Compare(BalanceSource, other->BalanceSource) : 0;
}

// --- XP --------------------------------------------------------------------------------------

std::int32_t PremiumAccountXpBonus::CalcXp(std::int32_t baseXp) const {
    return kernel::PercentUtil::GetPercent(baseXp, XpPercent + 100);
}
std::int32_t PremiumAccountXpBonus::GetBonusXp(std::int32_t baseXp) const {
    return kernel::PercentUtil::GetBonusOnly(baseXp, XpPercent + 100);
}
std::string PremiumAccountXpBonus::Icon() const {
    std::string icon = "icon_pma_bonus_xp_" + SourceName(static_cast<std::int32_t>(XpSource), XpSources);
    // Only this source has icons per enclosure type, for example
    // "icon_pma_bonus_xp_playcarefood_sand". DisplayNameAndAmount uses the same condition for its
    // text key, so the two should change together.
    if (XpSource == BonusType::PlayCareFood) {
        icon += "_" + EnclosureName(EnclosureType);
    }
    return icon;
}
std::string PremiumAccountXpBonus::DisplayAmount() const {
    return "+" + std::to_string(XpPercent) + "%";
}
std::string PremiumAccountXpBonus::DisplayNameAndAmount(const kernel::ILoca* loca) const {
    std::string key = "pma_bonus_xp_" + SourceName(static_cast<std::int32_t>(XpSource), XpSources);
    if (XpSource == BonusType::PlayCareFood) {
        key += "_" + EnclosureName(EnclosureType);
    }
    return DisplayAmount() + " " + WithParks(loca, key + "_name", GetTranslatedParks(loca));
}
// The enclosure type is part of the kind, so PlayCareFood for Sand and PlayCareFood for Ice stand
// side by side and do not replace each other. Two absent types count as equal; an absent and a
// present one do not.
bool PremiumAccountXpBonus::Equals(const IPremiumAccountBonus& bonus) const {
    const auto* other = dynamic_cast<const PremiumAccountXpBonus*>(&bonus);
    return other != nullptr && other->XpSource == XpSource && other->EnclosureType == EnclosureType;
}
std::int32_t PremiumAccountXpBonus::CompareTo(const IPremiumAccountBonus& otherBonus) const {
    const auto* other = dynamic_cast<const PremiumAccountXpBonus*>(&otherBonus);
    if (other == nullptr) {
        return 0;
    }
    if (XpSource != other->XpSource) {
        return Compare(XpSource, other->XpSource);
    }
    // An absent enclosure type sorts lowest, so that the order stays a strict weak ordering.
    if (EnclosureType.has_value() != other->EnclosureType.has_value()) {
        return EnclosureType.has_value() ? 1 : -1;
    }
    // Both sides have a type or both lack one at this point, so testing this side alone is enough
    // before dereferencing the other.
    return EnclosureType ? Compare(*EnclosureType, *other->EnclosureType) : 0;
}

// --- breeding --------------------------------------------------------------------------------

std::int32_t PremiumAccountBreedingBonus::CalcChance(std::int32_t baseChance) const {
    return kernel::PercentUtil::GetPercent(baseChance, ChancePercent + 100);
}
std::int32_t PremiumAccountBreedingBonus::GetBonusAmount(std::int32_t baseChance) const {
    return kernel::PercentUtil::GetBonusOnly(baseChance, ChancePercent + 100);
}
std::int32_t PremiumAccountBreedingBonus::BabyAmount() const {
    return ChanceSource == BonusType::Triplets ? 3 : ChanceSource == BonusType::Twins ? 2 : 0;
}
std::string PremiumAccountBreedingBonus::Icon() const {
    std::string icon =
        "icon_pma_bonus_breeding_" + SourceName(static_cast<std::int32_t>(ChanceSource), ChanceSources);
    // The enclosure type is stored for every source but matters to the icon and the text key only
    // for this one. For the other sources it may simply be the Grass default.
    if (ChanceSource == BonusType::Enclosure) {
        icon += "_" + EnclosureName(EnclosureType);
    }
    return icon;
}
std::string PremiumAccountBreedingBonus::DisplayAmount() const {
    return "+" + std::to_string(ChancePercent) + "%";
}
std::string PremiumAccountBreedingBonus::DisplayNameAndAmount(const kernel::ILoca* loca) const {
    std::string key =
        "pma_bonus_breeding_" + SourceName(static_cast<std::int32_t>(ChanceSource), ChanceSources);
    if (ChanceSource == BonusType::Enclosure) {
        key += "_" + EnclosureName(EnclosureType);
    }
    // The amount is filled into the text itself here, while the other percentage bonuses put it in
    // front. The parks are a second value for the same text, so their marker is replaced by hand
    // below.
    const std::string text = server::LocaText(loca, key + "_name", "amount", DisplayAmount());
    const std::string marker = "$parks$";
    std::string replaced = text;
    const std::string parks = GetTranslatedParks(loca);
    // Replaces every occurrence. The search resumes behind the inserted names, so a park text that
    // itself contained the marker could not cause an endless loop. With no parks the marker is
    // just removed.
    for (std::size_t at = replaced.find(marker); at != std::string::npos;
         at = replaced.find(marker, at + parks.size())) {
        replaced.replace(at, marker.size(), parks);
    }
    return replaced;
}
// Compares the source and the enclosure type but neither the percentage nor the parks, so a step
// that only raises the chance remains the same kind.
bool PremiumAccountBreedingBonus::Equals(const IPremiumAccountBonus& bonus) const {
    const auto* other = dynamic_cast<const PremiumAccountBreedingBonus*>(&bonus);
    return other != nullptr && other->ChanceSource == ChanceSource && other->EnclosureType == EnclosureType;
}
std::int32_t PremiumAccountBreedingBonus::CompareTo(const IPremiumAccountBonus& otherBonus) const {
    const auto* other = dynamic_cast<const PremiumAccountBreedingBonus*>(&otherBonus);
    if (other == nullptr) {
        return 0;
    }
    // The source decides first; the enclosure type only breaks ties. Enclosure bonuses are thus
    // listed together, in the order of the enclosure types, ahead of Twins, Triplets and Park.
    return ChanceSource != other->ChanceSource ? Compare(ChanceSource, other->ChanceSource)
                                               : Compare(EnclosureType, other->EnclosureType);
}

// --- duration --------------------------------------------------------------------------------

std::int32_t PremiumAccountDurationBonus::CalcDuration(std::int32_t baseDuration) const {
    return kernel::PercentUtil::GetPercent(baseDuration, DurationPercent + 100);
}
std::int32_t PremiumAccountDurationBonus::GetBonusDuration(std::int32_t baseDuration) const {
    return kernel::PercentUtil::GetBonusOnly(baseDuration, DurationPercent + 100);
}
std::string PremiumAccountDurationBonus::Icon() const {
    return "icon_pma_bonus_duration_" +
           SourceName(static_cast<std::int32_t>(DurationSource), DurationSources);
}
std::string PremiumAccountDurationBonus::DisplayAmount() const {
    return "+" + std::to_string(DurationPercent) + "%";
}
std::string PremiumAccountDurationBonus::DisplayNameAndAmount(const kernel::ILoca* loca) const {
    return DisplayAmount() + " " +
           WithParks(loca,
                     "pma_bonus_duration_" +
                         SourceName(static_cast<std::int32_t>(DurationSource), DurationSources) + "_name",
                     GetTranslatedParks(loca));
}
// Only the source counts, so two Breeding bonuses with different percentages or parks are one
// kind.
bool PremiumAccountDurationBonus::Equals(const IPremiumAccountBonus& bonus) const {
    const auto* other = dynamic_cast<const PremiumAccountDurationBonus*>(&bonus);
    return other != nullptr && other->DurationSource == DurationSource;
}
std::int32_t PremiumAccountDurationBonus::CompareTo(const IPremiumAccountBonus& otherBonus) const {
    const auto* other = dynamic_cast<const PremiumAccountDurationBonus*>(&otherBonus);
    return other != nullptr ? Compare(DurationSource, other->DurationSource) : 0;
}

// --- daily -----------------------------------------------------------------------------------

DailyActionBonus::DailyActionBonus(std::vector<park::ParkType> parkTypes,
                                   std::shared_ptr<tasks::VisualizableAction> action, json actionRecord,
                                   CraftingPrice prices)
    : PremiumAccountBonus("DailyActionBonus", std::move(parkTypes)), _action(std::move(action)),
      _actionRecord(std::move(actionRecord)), _prices(std::move(prices)) {}

DailyActionBonus::~DailyActionBonus() = default;

std::string DailyActionBonus::ProductId() const {
    // A dynamic_cast of a null pointer gives null, so a bonus without an action needs no check of
    // its own and falls into the empty result, as does an action that gives no product.
    const auto* product = dynamic_cast<const tasks::AddProductAction*>(_action.get());
    return product != nullptr ? product->product_id : std::string();
}

std::string DailyActionBonus::Icon() const {
    return _action != nullptr ? _action->GetIconName() : std::string();
}
std::string DailyActionBonus::DisplayAmount() const {
    return _action != nullptr ? _action->GetAmountText() : std::string();
}
std::string DailyActionBonus::DisplayNameAndAmount(const kernel::ILoca* loca) const {
    // One generic key serves every daily reward, and the action supplies the describing text. The
    // parks are not part of this line, unlike in the other bonus classes.
    return server::LocaText(loca, "pma_bonus_daily_generic_name", "desc",
                            _action != nullptr ? _action->GetAmountWithName() : std::string());
}
bool DailyActionBonus::Equals(const IPremiumAccountBonus& bonus) const {
    const auto* other = dynamic_cast<const DailyActionBonus*>(&bonus);
    // A bonus without an action has nothing to be recognised by, so it equals no bonus, not even
    // itself. The check also keeps the typeid expressions below from dereferencing null.
    if (other == nullptr || _action == nullptr || other->_action == nullptr) {
        return false;
    }
    const std::string mine = ProductId();
    const std::string theirs = other->ProductId();
    if (!mine.empty() && !theirs.empty()) {
        // Two products are the same kind only when their ids match, even though both actions have
        // the same class.
        return mine == theirs;
    }
    // Applied to the dereferenced actions, typeid gives their actual classes and not the declared
    // base. Two rewards of one non-product class are therefore the same kind whatever their
    // amounts.
    return theirs.empty() && typeid(*_action) == typeid(*other->_action);
}
std::int32_t DailyActionBonus::CompareTo(const IPremiumAccountBonus& otherBonus) const {
    const auto* other = dynamic_cast<const DailyActionBonus*>(&otherBonus);
    if (other == nullptr) {
        return 0;
    }
    const std::string mine = ProductId();
    const std::string theirs = other->ProductId();
    if (!mine.empty() && !theirs.empty()) {
        // The price lookup is optional and defaults to an empty std::function, which would throw
        // if called. Only this bonus's lookup is used, for both ids.
        if (_prices) {
            const auto a = _prices(mine);
            const auto b = _prices(theirs);
            // Prices decide only when both are known and differ, with the cheaper product first:
            // 300 against 500 gives -1. Equal or missing prices fall through to the ids.
            if (a && b && *a != *b) {
                return *a < *b ? -1 : 1;
            }
        }
        // The operands are swapped to get descending order: with "apple" here and "pear" there,
        // the result is positive and "pear" comes first. It is a text comparison, so "9" comes
        // before "12".
        const int byId = theirs.compare(mine); // ids descending
        // std::string::compare promises only the sign of its result, so it is reduced to -1, 0 or
        // 1 like the results of the other classes.
        return byId < 0 ? -1 : (byId > 0 ? 1 : 0);
    }
    // Reached when at least one side has no product id. Class names sort ascending, and a missing
    // action counts as an empty name, which puts it ahead of named ones.
    const std::string a = _action != nullptr ? _action->TypeName() : std::string();
    const std::string b = other->_action != nullptr ? other->_action->TypeName() : std::string();
    const int byClass = a.compare(b);
    return byClass < 0 ? -1 : (byClass > 0 ? 1 : 0);
}

BonusPtr ReadPremiumAccountBonus(const json& record, const std::string& path,
                                 const DailyActionBonus::CraftingPrice& prices) {
    // The order of the tests matters: indexing a const json object with an absent key is
    // undefined, so contains must come before the lookup.
    if (!record.is_object() || !record.contains("type") || !record["type"].is_string()) {
        throw JsonError(path, "is not a bonus with a type");
    }
    const std::string& type = record["type"].get_ref<const std::string&>();
    const auto factory = Registry().find(type);
    if (factory == Registry().end()) {
        // An unknown class costs only this one bonus, and its other fields are not read at all.
        // Callers have to expect the null result and keep it out of lists they sort.
        platform::EngineLog::Warning("[Premium] " + path + ": no bonus class " + type +
                                     "; the step is left out");
        return nullptr;
    }
    // The park list is read before the factory runs, so a bad "park_types" is reported ahead of
    // any error in the fields of the particular class.
    return factory->second(record, path, ReadParkTypes(record, path), prices);
}

std::vector<BonusPtr> SortPremiumAccountBonuses(std::vector<BonusPtr> bonuses) {
    // The sort is stable, so bonuses that compare as 0 keep their incoming order. Every pointer
    // must be non-null because the comparison dereferences both. The vector holds shared pointers,
    // so sorting moves those and leaves the bonuses themselves alone.
    std::stable_sort(bonuses.begin(), bonuses.end(), [](const BonusPtr& a, const BonusPtr& b) {
        // Each class returns its own number from 1 to 5, so CompareTo below meets only bonuses of
        // one class. A new class that reused a number would get 0 from the failed cast and mix
        // with the other class.
        if (a->SortingOrder() != b->SortingOrder()) {
            return a->SortingOrder() < b->SortingOrder();
        }
        return a->CompareTo(*b) < 0;
    });
    return bonuses;
}

} // namespace mirelon::store
