/*
 * Carries out three commands on the player's warehouse: selling units for coins, completing parts
 * into a booster or product, and milling parts into amber. Each handler opens the session's
 * ParkStore, reads the entry, takes prices and gains from the catalogue and compares the request
 * with the stored stack. Only then does it change balance and stack, writing through the
 * references and pointers that ParkStore hands out. Malformed entry fields raise RpcFault, while
 * requests that do not fit the player's state are answered as refusals or payment faults.
 */
#include "localserver/handlers/WarehouseHandlers.h"

#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/handlers/Catalogue.h"
#include "localserver/handlers/CommandReplies.h"
#include "localserver/handlers/Numbers.h"
#include "localserver/handlers/PlayerStatistics.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

namespace mirelon::localserver {

namespace {

using json = nlohmann::json;

// The result refers into the entry itself, so it is valid only as long as the entry is.
const std::string& Text(const json& entry, const char* key) {
    const json& value = Member(entry, key);
    if (!value.is_string()) {
        throw RpcFault(RpcFault::InvalidParams, std::string("\"") + key + "\" must be a text");
    }
    return value.get_ref<const std::string&>();
}

// The main shop categories; a product whose only main category is "animal" sells by level.
bool IsAnimal(const json& shop) {
    static const char* const MainCategories[] = {
        "animal",           "enclosure",      "building",       "decoration", "event", "lair",
        "enclosure_object", "enclosure_deco", "enclosure_only", "statue",     "guild", "misc"};
    const json categories = shop.value("shop_categories", json::array());
    if (!categories.is_array()) {
        return false;
    }
    bool animal = false;
    for (const json& name : categories) {
        if (!name.is_string()) {
            continue;
        }
        const auto& text = name.get_ref<const std::string&>();
        for (const char* main : MainCategories) {
            // One other main category is enough to rule the product out, while names outside the
            // list do not matter: "animal" with "event" is no animal, "animal" with an unlisted
            // name is one.
            if (text == main) {
                if (text != "animal") {
                    return false;
                }
                animal = true;
            }
        }
    }
    return animal;
}

// The price of one unit of the stack: the catalogue's sell price, for an animal stack with kept
// data raised by the animal's level (the "animal_level_sell_factor" constant); nullopt when the
// catalogue does not sell the product.
std::optional<std::int64_t> UnitPrice(const ServerState& state, const std::string& productId,
                                      const json& stack) {
    const json* product = CatalogueProduct(state, productId);
    if (product == nullptr) {
        return std::nullopt;
    }
    const json shop = product->value("shop_info", json::object());
    if (!shop.is_object() || !shop.contains("sell_price")) {
        return std::nullopt;
    }
    const std::int64_t price =
        WholeNumber(shop["sell_price"], "sell_price", 0, INT32_MAX, RpcFault::InternalError);
    const json info = stack.value("info", json());
    // Other products, and animals without kept data, sell at the plain catalogue price.
    if (!IsAnimal(shop) || !info.is_object()) {
        return price;
    }
    // A missing level counts as 1 and lower values are raised to 1, so the factor level - 1 below
    // cannot turn negative.
    const std::int64_t level =
        std::max<std::int64_t>(info.contains("level") ? WholeNumber(info["level"], "info level", INT32_MIN,
                                                                    INT32_MAX, RpcFault::InternalError)
                                                      : 1,
                               1);
    // Without the constant the factor stays 0 and the level adds nothing to the price.
    float factor = 0.0f;
    if (const auto constants = state.documents.find("constants");
        constants != state.documents.end() && constants->is_object() &&
        constants->contains("animal_level_sell_factor")) {
        factor = static_cast<float>(Number((*constants)["animal_level_sell_factor"],
                                           "animal_level_sell_factor", RpcFault::InternalError));
    }
    // The price is divided as an integer first, so only full hundreds earn a bonus. A price of 250
    // at level 4 with factor 0.5 gives 0.5 * 3 * 2 = 3, so 253 in all; a price below 100 gets no
    // bonus at any level.
    const float bonus = factor * static_cast<float>(level - 1) * static_cast<float>(price / 100);
    // Needed before the cast to an integer, and it also bounds the unit price, on which the
    // multiplication in SellItem relies to stay within 64 bits.
    if (!std::isfinite(bonus) || bonus < 0.0f || bonus > static_cast<float>(INT32_MAX)) {
        throw RpcFault(RpcFault::InternalError, "animal sell bonus out of range");
    }
    return price + static_cast<std::int64_t>(std::floor(bonus));
}

// Sells part or all of one named stack. Each refusal comes before coins or counts change, so a
// refused sale leaves both as they were.
CommandOutcome SellItem(const json& entry, Session& session, ServerState& state) {
    ParkStore park = ParkStore::ForSession(session, state);
    const std::string& shopType = Text(entry, "shop_type");
    const std::string& productId = Text(entry, "id");
    const auto amount = WholeNumber(Member(entry, "amount"), "amount", INT32_MIN, INT32_MAX);
    const std::string& stackId = Text(entry, "user_product_id");

    if (shopType != "product") {
        return Refused("shop_type \"" + shopType + "\" is not sold from the warehouse");
    }
    json* stack = park.WarehouseStack(stackId);
    if (stack == nullptr) {
        return Refused("no warehouse stack " + stackId);
    }
    // The client names both stack and product; they must agree, because the price is looked up by
    // product while the units leave the stack.
    if (stack->value("product_id", "") != productId) {
        return Refused("warehouse stack " + stackId + " does not hold " + productId);
    }
    const std::int32_t count = park.StackCount(*stack);
    // The range check on "amount" lets zero and negative numbers through, so they are refused
    // here; a negative sale would otherwise add units and take coins.
    if (amount < 1 || amount > count) {
        return Refused("cannot sell " + std::to_string(amount) + " of the " + std::to_string(count) +
                       " units of stack " + stackId);
    }
    const auto price = UnitPrice(state, productId, *stack);
    if (!price) {
        return Refused("product " + productId + " has no sell price");
    }
    json& balance = park.Record()["balance"];
    // A missing balance or entry counts as 0 coins, and the assignment further down creates it.
    const auto coinsIt = balance.is_object() ? balance.find("balance_default") : balance.end();
    const std::int64_t coins =
        coinsIt == balance.end()
            ? 0
            : WholeNumber(*coinsIt, "balance balance_default", INT64_MIN, INT64_MAX, RpcFault::InternalError);
    // Both factors are 32-bit, so the gain fits; the total may not.
    const std::int64_t gain = *price * amount;
    // Compared by subtraction, since adding first could already overflow; the gain is never
    // negative here.
    if (coins > INT64_MAX - gain) {
        throw RpcFault(RpcFault::InternalError, "sale gain out of range");
    }

    balance["balance_default"] = coins + gain;
    (*stack)["count"] = count - amount;
    // Selling gives back room under the buy limit, on the product's stack without extra data.
    for (json& other : park.Warehouse()) {
        // Only the first matching stack is adjusted, and it need not be the one sold from. The
        // count stops at 0: a "buy_count" of 5 after a sale of 8 becomes 0.
        if (other.is_object() && other.value("product_id", "") == productId && !other.contains("info")) {
            if (other.contains("buy_count")) {
                const auto bought = WholeNumber(other["buy_count"], "buy_count", INT32_MIN, INT32_MAX,
                                                RpcFault::InternalError);
                other["buy_count"] = std::max<std::int64_t>(bought - amount, 0);
            }
            break;
        }
    }
    // Two counters rise by the units sold: one over all products and one under the product's own
    // id.
    RaiseStatistic(park.Record(), "_sold", static_cast<double>(amount));
    RaiseStatistic(park.Record(), productId + "_sold", static_cast<double>(amount));
    return CommandOutcome{true, "", nullptr};
}

// --- DNA parts ---------------------------------------------------------------------------------

std::int64_t Field(const json& object, const char* key, std::int64_t fallback = 0) {
    return object.is_object() && object.contains(key)
               ? WholeNumber(object[key], key, INT32_MIN, INT32_MAX, RpcFault::InternalError)
               : fallback;
}

// The running booster event ({"completion_discount": the percent a completion still costs,
// "amber_bonus": the percent of amber a milled part gives}): the first "BoosterEvent" of the
// player's "user_events" between its start and end, as the client picks it, else the optional
// "booster_event" document; null when none runs.
const json* BoosterEvent(const ServerState& state) {
    const auto now = static_cast<double>(SystemUnixNow());
    if (const auto events = state.documents.find("user_events");
        events != state.documents.end() && events->is_array()) {
        for (const json& event : *events) {
            const json start = event.is_object() ? event.value("start_date", json()) : json();
            const json end = event.is_object() ? event.value("end_date", json()) : json();
            // Both dates must be numbers, and both edges count as running. The first match in list
            // order wins, even if a later event runs too.
            if (event.is_object() && event.value("type", "") == "BoosterEvent" && start.is_number() &&
                end.is_number() && start.get<double>() <= now && now <= end.get<double>()) {
                return &event;
            }
        }
    }
    // This document is used as it stands, with no test of its dates.
    const auto event = state.documents.find("booster_event");
    return event != state.documents.end() && event->is_object() ? &*event : nullptr;
}

// The game's percent rule in single precision, as the client computes it: a discount keeps
// floor(percent × amount / 100), a bonus gives that plus one; never below 1.
std::int64_t Percent(std::int64_t amount, std::int64_t percent, bool bonus) {
    // 50 percent of 25 gives p = 1250 and r = 50: the discount is (1250 - 50) / 100 = 12, the
    // bonus (1250 + 50) / 100 = 13. When p is a full multiple of 100 the bonus still goes one up:
    // 50 percent of 250 gives 126, the discount 125.
    const float p = static_cast<float>(percent) * static_cast<float>(amount);
    const float r = std::fmod(p, 100.0f);
    const float result = bonus ? std::nearbyint((p + (100.0f - r)) / 100.0f) : std::trunc((p - r) / 100.0f);
    // 20 percent of 3 truncates to 0 and is raised to 1, so callers skip this function when the
    // amount is 0. The upper bound is the largest single-precision value below 2^32.
    return static_cast<std::int64_t>(std::clamp(result, 1.0f, 4294967040.0f));
}

// The player's first stack of a part (parts carry no extra data).
json* PartStack(ParkStore& park, const std::string& productId) {
    for (json& stack : park.Warehouse()) {
        if (stack.is_object() && stack.value("product_id", "") == productId && !stack.contains("info")) {
            return &stack;
        }
    }
    return nullptr;
}

// Gives back room under the buy limit for units that left the stack, never below 0. A stack
// without the field does not gain one.
void LowerBuyCount(json& stack, std::int64_t used) {
    if (stack.contains("buy_count")) {
        stack["buy_count"] = std::max<std::int64_t>(Field(stack, "buy_count") - used, 0);
    }
}

// Exactly 24 hex digits in lower case; upper-case digits are refused.
bool IsObjectId(const std::string& id) {
    return id.size() == 24 && std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// "completeParts": the missing parts of a part stack paid in amber or premium at the catalogue's
// price per part (a running booster event discounts a price above 0), exactly the required parts
// taken and one result credited: a booster, or a unit of the result product into the stack the
// client names (one of that product, or a new id).
CommandOutcome CompleteParts(const json& entry, Session& session, ServerState& state) {
    ParkStore park = ParkStore::ForSession(session, state);
    const std::int64_t paid = WholeNumber(Member(entry, "price_payed"), "price_payed", 0, UINT32_MAX);
    const std::string& productId = Text(entry, "product_id");
    const std::string& resultId = Text(entry, "user_product_id");
    const json& premiumValue = Member(entry, "premium");
    if (!premiumValue.is_boolean()) {
        throw RpcFault(RpcFault::InvalidParams, "\"premium\" must be a boolean");
    }
    const bool premium = premiumValue.get<bool>();

    const json* part = CatalogueProduct(state, productId);
    // An unknown product leaves both infos null, so it is refused by the same test as a product
    // that is no part.
    const json convertible = part != nullptr ? part->value("convertible_info", json()) : json();
    const json crafting = part != nullptr ? part->value("crafting_info", json()) : json();
    if (!convertible.is_object() || !crafting.is_object()) {
        return PaymentFault(FailureInvalid, "product " + productId + " is no DNA part");
    }
    json* stack = PartStack(park, productId);
    const std::int64_t count = stack != nullptr ? park.StackCount(*stack) : 0;
    const std::int64_t required = Field(convertible, "required_amount");
    // A missing stack counts as 0 parts, so past this test the stack pointer is not null.
    if (count < 1 || required < 1) {
        return PaymentFault(FailureInvalid, "no parts of " + productId + " to complete");
    }
    // The currency chosen by the client also chooses the catalogue field, and further down the
    // balance and the failure code.
    const std::int64_t perPart =
        Field(crafting, premium ? "alternative_crafting_price_per_part" : "required_amber");
    // With 10 parts required, 7 held and 20 per part the price is 3 * 20 = 60; an event with
    // "completion_discount" 50 makes it 30. Holding all 10 or more costs nothing.
    std::int64_t price = std::max<std::int64_t>(required - count, 0) * perPart;
    // A price of 0 must skip the discount, because Percent would raise it to 1. An event without
    // "completion_discount" counts as 100 percent.
    if (const json* event = BoosterEvent(state); event != nullptr && price != 0) {
        price = Percent(price, Field(*event, "completion_discount", 100), false);
    }
    // A differing price is refused rather than corrected, so Percent has to round exactly as the
    // client does.
    if (paid != price) {
        return PaymentFault(FailureInvalid,
                            "price_payed " + std::to_string(paid) + " is not " + std::to_string(price));
    }
    json& balance = park.Record()["balance"];
    const char* balanceKey = premium ? "balance_premium" : "balance_amber";
    const std::int64_t held =
        balance.is_object() && balance.contains(balanceKey)
            ? WholeNumber(balance[balanceKey], balanceKey, INT64_MIN, INT64_MAX, RpcFault::InternalError)
            : 0;
    if (held < price) {
        return PaymentFault(premium ? FailureBalancePremium : FailureBalance,
                            std::string(balanceKey) + " " + std::to_string(held) + " below " +
                                std::to_string(price));
    }

    const std::string result = convertible.value("result", "");
    const bool booster = convertible.value("type", "") == "booster";
    // A booster is credited by its own id, so the stack the client names is not looked at in that
    // case.
    json* resultStack = booster ? nullptr : park.WarehouseStack(resultId);
    if (!booster) {
        if (resultStack != nullptr && resultStack->value("product_id", "") != result) {
            return PaymentFault(FailureInvalid, "warehouse stack " + resultId + " does not hold " + result);
        }
        // A name that matches no stack becomes the id of a new one, so it must have the form of an
        // id.
        if (resultStack == nullptr && !IsObjectId(resultId)) {
            return PaymentFault(FailureInvalid, "\"" + resultId + "\" is not a stack id");
        }
    }

    // The refusals all lie above this line; balance, parts and result change together from here
    // on.
    balance[balanceKey] = held - price;
    CountPayment(park.Record(), balanceKey, static_cast<double>(price));
    // Of 12 parts with 10 required, 10 are taken and 2 stay; of 7 all are taken, the other 3
    // having been paid for.
    const std::int64_t used = std::min(count, required);
    (*stack)["count"] = count - used;
    LowerBuyCount(*stack, used);
    if (booster) {
        json& boosters = park.Record()["boosters"];
        if (!boosters.is_array()) {
            boosters = json::array();
        }
        json* owned = nullptr;
        // The search does not stop at the first match, so if a booster is listed twice the last
        // entry gets the unit.
        for (json& b : boosters) {
            if (b.is_object() && b.value("booster_id", "") == result) {
                owned = &b;
            }
        }
        if (owned != nullptr) {
            (*owned)["amount"] = Field(*owned, "amount") + 1;
        } else {
            boosters.push_back(json{{"booster_id", result}, {"amount", 1}});
        }
    } else if (resultStack == nullptr) {
        // Appending can move the stacks in memory, so the part stack's pointer must not be used
        // after this; its count was lowered above for that reason.
        park.Warehouse().push_back(
            json{{"_id", resultId}, {"product_id", result}, {"count", 1}, {"xp_count", 1}});
    } else {
        (*resultStack)["count"] = park.StackCount(*resultStack) + 1;
        (*resultStack)["xp_count"] = Field(*resultStack, "xp_count") + 1;
    }
    // Counted under the id of the result, not of the part.
    RaiseStatistic(park.Record(), result + "_converted");
    return CommandOutcome{true, "", json{{"Result", 0}}};
}

// "millCraftable": parts of a stack milled into the catalogue's "amber_gain" per part, raised by a
// running booster event; never more parts than the stack holds.
CommandOutcome MillCraftable(const json& entry, Session& session, ServerState& state) {
    ParkStore park = ParkStore::ForSession(session, state);
    const std::string& productId = Text(entry, "product_id");
    const std::int64_t amount = WholeNumber(Member(entry, "amount"), "amount", INT32_MIN, INT32_MAX);
    const json* part = CatalogueProduct(state, productId);
    const json crafting = part != nullptr ? part->value("crafting_info", json()) : json();
    if (!crafting.is_object()) {
        return Refused("product " + productId + " is no DNA part");
    }
    json* stack = PartStack(park, productId);
    const std::int64_t count = stack != nullptr ? park.StackCount(*stack) : 0;
    // A missing stack has count 0, so every amount is refused here and the pointer is not null
    // further down.
    if (amount < 1 || amount > count) {
        return Refused("cannot mill " + std::to_string(amount) + " of the " + std::to_string(count) +
                       " parts of " + productId);
    }
    // Two 32-bit factors, so the product fits into 64 bits. A part without "amber_gain" is milled
    // for nothing.
    std::int64_t amber = Field(crafting, "amber_gain") * amount;
    // 3 parts at 10 amber give 30; an "amber_bonus" of 150 makes that (4500 + 100) / 100 = 46, so
    // the percentage is of the whole gain, not an extra on top. A gain of 0 skips this, as Percent
    // would make it 1.
    if (const json* event = BoosterEvent(state); event != nullptr && amber > 0) {
        amber = Percent(amber, Field(*event, "amber_bonus", 100), true);
    }
    json& balance = park.Record()["balance"];
    const std::int64_t held = balance.is_object() && balance.contains("balance_amber")
                                  ? WholeNumber(balance["balance_amber"], "balance_amber", INT64_MIN,
                                                INT64_MAX, RpcFault::InternalError)
                                  : 0;
    if (held > INT64_MAX - amber) {
        throw RpcFault(RpcFault::InternalError, "amber balance out of range");
    }
    balance["balance_amber"] = held + std::max<std::int64_t>(amber, 0);
    (*stack)["count"] = count - amount;
    LowerBuyCount(*stack, amount);
    return CommandOutcome{true, "", nullptr};
}

} // namespace

void RegisterWarehouseHandlers(RpcDispatcher& rpc) {
    rpc.RegisterCommand("sellItem", SellItem);
    rpc.RegisterCommand("completeParts", CompleteParts);
    rpc.RegisterCommand("millCraftable", MillCraftable);
}

} // namespace mirelon::localserver
