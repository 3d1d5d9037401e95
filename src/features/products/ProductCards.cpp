/*
 * Works out what product cards, the detail panel and the buy popup show, as plain values that the
 * views can apply. Most functions depend only on their arguments and keep no state between calls;
 * the exception is the warehouse look, which can write a corrected level into the stack. Shop
 * cards go from a lock row to a look, and the detail panel first resolves a source and then turns
 * its template into slots. The popup parses a typed count, caps and prices it, and derives its
 * buttons from the result.
 */
#include "features/products/ProductCards.h"

#include "features/products/VOProduct.h"
#include "features/products/VOWarehouseProduct.h"
#include "park/records/VOParkObjectTemplate.h"
#include "park/records/VOParkTemplate.h"
#include "world/factories/placement/BuyLimit.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <nlohmann/json.hpp>

namespace mirelon::features {

// The level is tested before the task lock, so a product that fails both shows the level row.
// Level 3 against a minimum of 5 with none owned gives LevelLockedNotOwned, whatever locked says;
// level 5 passes.
CardLock CardLockOf(std::int32_t level, std::int32_t minLevel, bool locked, std::int32_t owned) {
    if (level < minLevel) {
        return owned < 1 ? CardLock::LevelLockedNotOwned : CardLock::LevelLockedOwned;
    }
    if (locked) {
        return owned >= 1 ? CardLock::LockedOwned : CardLock::LockedNotOwned;
    }
    return CardLock::Open;
}

// The rows are filled by position, in the order Grey, LevelBadge, LevelText, TaskLock, BuyCounter,
// OwnedCounter, PriceArea. Reordering the fields of CardLockLook would silently change each row. A
// nullopt leaves that part of the card untouched.
CardLockLook LookOf(CardLock lock) {
    CardLockLook look;
    switch (lock) {
    case CardLock::LevelLockedNotOwned:
        look = {true, true, true, false, false, false, true};
        break;
    case CardLock::LevelLockedOwned:
        look = {false, false, false, false, false, std::nullopt, false};
        break;
    case CardLock::LockedOwned:
        look = {false, false, false, false, false, std::nullopt, false};
        break;
    case CardLock::LockedNotOwned:
        look = {true, true, false, true, false, false, true};
        break;
    case CardLock::Open:
        look = {false, false, std::nullopt, std::nullopt, true, true, true};
        break;
    }
    return look;
}

std::int32_t CardLevel(std::int32_t playerLevel, std::optional<std::int32_t> guildMemberLevel,
                       const VOProduct& product) {
    // ShopCategory is a set of bits, so a product listed in the guild category and others still
    // counts as a guild product. With player level 12 and guild-member level 4 such a product is
    // compared with 4.
    const bool guildProduct =
        (product.ShopCategory() & static_cast<std::uint32_t>(ShopCategories::guild)) != 0;
    return guildProduct && guildMemberLevel ? *guildMemberLevel : playerLevel;
}

server::VOPrice CardPrice(const VOProduct& product) {
    if (!product.Shop()) {
        return server::VOPrice(1, server::Currency::Default);
    }
    return product.Shop()->Price();
}

std::optional<std::uint32_t> CardOldPrice(const VOProduct& product) {
    if (!product.Shop()) {
        return std::nullopt;
    }
    const server::VOPrice& price = product.Shop()->Price();
    const std::uint32_t own = product.Shop()->NonDiscountPrice().Price();
    // A discount equal to the shop's own price gives no old price. Discounted 80 against 100
    // returns 100; 100 against 100 returns none.
    if (!price.Discounted() || price.Price() == own) {
        return std::nullopt;
    }
    return own;
}

// A product without a stack is checked with default warehouse counts, so a missing stack is not an
// error.
bool CardCheckExtendability(const VOProduct& product, const ExtensionQuery& query) {
    return park::CheckExtendability(product.BuyLimits(), query.Stack.value_or(park::WarehouseCounts{}),
                                    query.BuyCount, query.Level);
}

// The price grows from the number of extensions already bought, 0 without a stack, and is always
// in the premium currency.
server::VOPrice CardExtendPrice(const ExtensionQuery& query) {
    const std::int32_t extended = query.Stack ? query.Stack->ExtendedBuyCount : 0;
    return server::VOPrice(park::CalculateExtendPrice(extended, query.BasePrice, query.IncreaseFactor),
                           server::Currency::Premium);
}

WarehouseCardLook WarehouseCardLookOf(const VOProduct& product, VOWarehouseProduct& stack,
                                      const park::VOParkObjectTemplate* objectTemplate) {
    using Look = WarehouseCardLook;
    Look look;
    // Staff are recognised first because they need no construction data; any other product without
    // it is hidden.
    if (!product.EmployeeInfo().is_null()) {
        look.CardKind = Look::Kind::Employee;
        return look;
    }
    const auto& construction = product.ConstructionData();
    if (!construction) {
        look.CardKind = Look::Kind::Hidden;
        return look;
    }
    park::WarehouseProductInfo* info = stack.ProductInfo ? &*stack.ProductInfo : nullptr;
    const auto* animal = dynamic_cast<const park::VOAnimalTemplate*>(objectTemplate);
    const auto* building = dynamic_cast<const park::VOBuildingTemplate*>(objectTemplate);
    if (dynamic_cast<const park::IConstructionTemplate*>(objectTemplate) != nullptr) {
        // Without stack information an animal counts as finished and anything else does not. With
        // it, one of completed, not frozen or baby is enough, so only a frozen, uncompleted stack
        // that is no baby shows the clock. Waste bins never show it.
        const bool done =
            info != nullptr ? (info->Completed || !info->Frozen || info->Baby) : animal != nullptr;
        const bool bin = building != nullptr && building->BuildingType == park::BuildingType::WASTEBIN();
        look.Clock = !(done || bin);
    }
    // Level, shiny and baby marks appear only once the clock is off. The ice below is decided
    // separately, so a frozen animal can show it beside either the clock or the level.
    if (!look.Clock && animal != nullptr && info != nullptr) {
        look.Icon = info->Shiny ? Look::LevelIcon::Shiny : Look::LevelIcon::Level;
        look.Level = info->Level(); // reading stores a level of 1 or less as 1
        look.Baby = info->Baby;
    }
    look.Ice =
        construction->ConstructionType == park::ConstructionType::Animal && info != nullptr && info->Frozen;
    return look;
}

namespace {

std::string Number(std::int64_t value) {
    return std::to_string(value);
}

std::string Duration(const DetailTexts& texts, std::int64_t seconds) {
    return texts.Duration ? texts.Duration(seconds) : Number(seconds) + "s";
}

std::string Loca(const DetailTexts& texts, const std::string& key) {
    return texts.Loca ? texts.Loca(key) : key;
}

DetailSlot Slot(std::string text, std::string icon) {
    return DetailSlot{true, std::move(icon), std::move(text)};
}

std::int64_t EventNumber(const nlohmann::json& data, const char* key) {
    const auto found = data.find(key);
    // A missing key, a value that is not a whole number or data that is not an object all read as
    // 0, so incomplete event data does not throw.
    return found != data.end() && found->is_number_integer() ? found->get<std::int64_t>() : 0;
}

} // namespace

// The sources are tried in order: the product's own template, what a part builds, the staff team,
// and last nothing. The returned pointers lead into the caller's objects and must not outlive
// them.
DetailSource
DetailSourceOf(const VOProduct& product, bool showDetailView,
               const std::function<const park::VOParkObjectTemplate*(const VOProduct&)>& templateOf,
               const std::function<const VOProduct*(const std::string&)>& productOf,
               const std::vector<park::VOEmployeeTeamTemplate>* teamTemplates) {
    DetailSource source{templateOf ? templateOf(product) : nullptr, &product, false};
    if (source.Template != nullptr) {
        return source;
    }
    const auto& part = product.ConvertibleData();
    if (part) {
        if (part->Type != "booster" && productOf) {
            if (const VOProduct* result = productOf(part->Result)) {
                source.Template = templateOf ? templateOf(*result) : nullptr;
                // Both pointers switch to the built product, so price and statistics describe the
                // same thing. If the result is not found, the part stays its own ShopProduct with
                // no template.
                source.ShopProduct = result;
            }
        }
        return source; // a part without a buildable result shows its DNA mark
    }
    const nlohmann::json& employee = product.EmployeeInfo();
    if (employee.is_object()) {
        const auto team = employee.find("employee_team_id");
        if (team != employee.end() && team->is_string() && teamTemplates != nullptr) {
            for (const park::VOEmployeeTeamTemplate& templ : *teamTemplates) {
                if (templ.Id == team->get<std::string>()) {
                    source.Template = &templ;
                    break;
                }
            }
        }
        return source;
    }
    // Reached only by a product with no template, part data or staff data.
    source.Keep = showDetailView;
    return source;
}

// The first matching cast decides the layout, so the order of the branches matters for a template
// that fits several. A null template fails every cast and leaves all slots hidden.
DetailSlots DetailSlotsOf(const park::VOParkObjectTemplate* objectTemplate, const DetailTexts& texts,
                          const std::optional<DetailEvent>& event) {
    DetailSlots slots;
    if (const auto* animal = dynamic_cast<const park::VOAnimalTemplate*>(objectTemplate)) {
        slots.TopRight = Slot(Number(animal->Popularity), "visitor_big");
        slots.BottomLeft = Slot(Number(animal->NeededSpace), "extend_park");
        slots.BottomRight = Slot(Number(animal->BreedingChance) + "%", "icon_breeding");
    } else if (const auto* enclosure = dynamic_cast<const park::VOEnclosureTemplate*>(objectTemplate)) {
        slots.TopRight = Slot(Duration(texts, enclosure->ConstructionTimeSeconds), "clock");
        slots.BottomLeft = Slot(Number(enclosure->Space), "extend_park");
        slots.BottomRight = Slot(Number(enclosure->DecoSpace), "deco_big");
    } else if (const auto* deco = dynamic_cast<const park::VOEnclosureDecorationTemplate*>(objectTemplate)) {
        slots.TopRight = Slot(Number(deco->popularity), "visitor_big");
        slots.BottomLeft = Slot(Number(deco->needed_space), "extend_park");
        slots.BottomRight = Slot(Loca(texts, "enclosure_" + deco->allowed_enclosure_type + "_name"),
                                 "icon_enclosure_" + deco->allowed_enclosure_type);
    } else if (const auto* building = dynamic_cast<const park::VOBuildingTemplate*>(objectTemplate)) {
        // A building that takes no time to construct leaves the clock slot hidden.
        if (building->ConstructionTimeSeconds >= 1) {
            slots.TopRight = Slot(Duration(texts, building->ConstructionTimeSeconds), "clock");
        }
        if (building->StoreInfoTemplate) {
            slots.BottomLeft =
                Slot(Number(EventNumber(building->StoreInfoTemplate->Data, "money_cap")), "cash");
        }
    } else if (const auto* decoration = dynamic_cast<const park::VODecorationTemplate*>(objectTemplate)) {
        slots.TopRight = Slot(Number(decoration->popularity), "visitor_big");
        if (decoration->water_duration >= 1) {
            slots.BottomLeft = Slot(Duration(texts, decoration->water_duration), "water_big");
            slots.BottomRight = Slot(Number(decoration->water_xp), "xp_big");
        }
        // Runs after the water branch and replaces its bottom-left slot, while the water XP on the
        // right stays. An amount of 5 and a duration of 3600 read "5 / 3600s" when no duration
        // formatter is given; without a running event the slot is hidden.
        if (decoration->EventInfo) {
            const nlohmann::json& data = decoration->EventInfo->Data;
            slots.BottomLeft = DetailSlot{event.has_value(), event ? event->Icon : std::string(),
                                          Number(EventNumber(data, "drop_amount")) + " / " +
                                              Duration(texts, EventNumber(data, "drop_duration"))};
        }
    }
    return slots;
}

std::optional<std::int32_t> ParseBuyCount(const std::string& text) {
    // Nine digits reach 999999999 at most, which fits a 32-bit integer, so stoi cannot throw here.
    // Leading zeros are accepted: "007" gives 7.
    if (text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; })) {
        return std::nullopt;
    }
    return std::stoi(text);
}

std::optional<std::uint32_t> TotalPrice(std::uint32_t unit, std::int32_t count) {
    // Must come before the cast, which would turn a negative count into a huge unsigned one.
    if (count < 0) {
        return std::nullopt;
    }
    const std::uint64_t total = static_cast<std::uint64_t>(unit) * static_cast<std::uint64_t>(count);
    // 50000 times 100000 is 5000000000, above the 32-bit maximum of 4294967295, and gives none.
    // The 64-bit product itself cannot overflow with these operand ranges.
    if (total > std::numeric_limits<std::uint32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(total);
}

BuyCountState RecalculateBuyCount(const BuyCountInputs& inputs, std::int32_t count) {
    // A count above the purchases left comes down one at a time, never below 1.
    if (inputs.DetailActive && count >= 2 && count > inputs.Available) {
        // The result is the same as stepping down: a count of 8 with 3 left becomes 3, and with 0
        // left becomes 1. The cap is skipped when the detail view is not active.
        count = static_cast<std::int32_t>(std::max<std::int64_t>(1, inputs.Available));
    }
    BuyCountState state;
    state.Count = count;
    const std::optional<std::uint32_t> total = TotalPrice(inputs.Unit.Price(), count);
    if (total) {
        server::VOPrice price(*total, inputs.Unit.Currency(), false, inputs.Unit.Discounted());
        state.Total = price;
    }
    const bool levelLow = inputs.Level < inputs.MinLevel;
    // A total that does not fit a price counts as not affordable, so it leads to the insufficient
    // button.
    const bool affordable = total && inputs.Balance >= static_cast<std::int64_t>(*total);
    if (levelLow || !affordable) {
        std::string currency(server::CurrencyName(inputs.Unit.Currency()));
        // The level message wins when both level and balance are short, since more currency would
        // not help then.
        state.InsufficientKey = levelLow ? "popup_level_to_low_title" : "btn_notEnough_" + currency;
        if (state.Count < 1) {
            state.Count = 1;
        }
    } else {
        state.BuyButton = true;
    }
    // Shown only for a real price difference: 3 units at 80 instead of 100 total 240 with an old
    // total of 300.
    if (inputs.Unit.Discounted() && inputs.Unit.Price() != inputs.UndiscountedUnit) {
        state.OldTotal = TotalPrice(inputs.UndiscountedUnit, state.Count);
    }
    // With 3 purchases left, a count of 3 disables plus and keeps minus; a count of 1 does the
    // opposite.
    state.Plus = state.Count < inputs.Available;
    state.Minus = state.Count > 1;
    return state;
}

ShortRoute ShortRouteOf(const server::VOPrice& price) {
    return price.Currency() == server::Currency::Premium ? ShortRoute::PaymentWindow
                                                         : ShortRoute::InsufficientPopup;
}

std::string CurrencyKeyName(server::Currency currency) {
    std::string name(server::CurrencyName(currency));
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

bool CanTrade(const server::VOPrice& price, std::int64_t premiumBalance) {
    return price.Currency() == server::Currency::Premium || premiumBalance > 0;
}

// Badges follow the order of buffedParks, and a type listed twice there appears twice.
std::vector<park::ParkType> NativeParkBadges(const std::vector<park::ParkType>& buffedParks,
                                             const std::vector<park::VOParkTemplate>* parkTemplates) {
    std::vector<park::ParkType> badges;
    if (parkTemplates == nullptr) {
        return badges;
    }
    for (const park::ParkType type : buffedParks) {
        if (std::any_of(parkTemplates->begin(), parkTemplates->end(),
                        [type](const park::VOParkTemplate& park) { return park.Type() == type; })) {
            badges.push_back(type);
        }
    }
    return badges;
}

} // namespace mirelon::features
