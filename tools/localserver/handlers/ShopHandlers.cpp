/*
 * Sells catalogue products and event rewards to the player, raises used-up buy limits and hands
 * out the product catalogue. A purchase command reads its fields from the entry, looks the item up
 * in the server's documents, works out price and limit itself and compares them with what the
 * client claims. Malformed input throws an RpcFault, while a purchase that breaks a shop rule
 * returns a PaymentFault outcome. Balances and counts in the player's record are lowered or raised
 * only after those checks. The buy count that one purchase stores decides what the next purchase
 * or raise may do.
 */
#include "localserver/handlers/ShopHandlers.h"

#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/handlers/Catalogue.h"
#include "localserver/handlers/CollectionHandlers.h"
#include "localserver/handlers/CommandReplies.h"
#include "localserver/handlers/EventDiscounts.h"
#include "localserver/handlers/Numbers.h"
#include "localserver/handlers/PlayerStatistics.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::localserver {

namespace {

using json = nlohmann::json;

// Works on its own copy of the text, byte by byte. The lambda takes unsigned char because
// std::tolower is undefined for negative values, which a plain char can hold for bytes above 127.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Reads a number from stored data. A missing key, or a value that is no JSON object, gives the
// fallback, which is not range-checked. A key that is present goes through WholeNumber with
// InternalError, since a bad stored value is not the caller's mistake; a present null therefore
// does not count as missing.
std::int64_t FixtureNumber(const json& object, const char* key, std::int64_t fallback, std::int64_t min,
                           std::int64_t max) {
    return object.is_object() && object.contains(key)
               ? WholeNumber(object[key], key, min, max, RpcFault::InternalError)
               : fallback;
}

bool IsGuildProduct(const json& shop) {
    const json categories = shop.value("shop_categories", json::array());
    if (!categories.is_array()) {
        return false;
    }
    return std::any_of(categories.begin(), categories.end(), [](const json& name) {
        return name.is_string() && Lower(name.get<std::string>()) == "guild";
    });
}

// Whether a running "ShopCategoryDiscount" reaches the product: only products the shop sells
// ("include_category" holds "include_shop"), and only when one of the product's shop category
// names equals the discount's "shop_category" in any letter case. The client matches main
// categories before sub-categories, but a product's one list holds both kinds of names, so one
// comparison gives the same answer.
bool InDiscountedCategory(const json& product, const json& shop, const json& discount) {
    const json include = product.value("include_category", json());
    if (!include.is_string() || Lower(include.get<std::string>()).find("include_shop") == std::string::npos) {
        return false;
    }
    // A discount without a category name reaches no product, rather than every product.
    const json wanted = discount.value("shop_category", json());
    const json categories = shop.value("shop_categories", json::array());
    if (!wanted.is_string() || !categories.is_array()) {
        return false;
    }
    const std::string name = Lower(wanted.get<std::string>());
    return std::any_of(categories.begin(), categories.end(), [&name](const json& category) {
        return category.is_string() && Lower(category.get<std::string>()) == name;
    });
}

// The shop's buy limit at a level: start + amount × whole steps of "buy_limit_increase" levels
// above the product's level (truncated towards zero; an increase below 1 does not grow the limit);
// below 1 it is 1, otherwise at most the max.
std::int64_t BuyLimit(const json& shop, std::int64_t productLevel, std::int64_t level) {
    const std::int64_t start = FixtureNumber(shop, "buy_limit_start", 0, INT32_MIN, INT32_MAX);
    const std::int64_t increase = FixtureNumber(shop, "buy_limit_increase", 0, INT32_MIN, INT32_MAX);
    const std::int64_t amount = FixtureNumber(shop, "buy_limit_increase_amount", 0, INT32_MIN, INT32_MAX);
    const std::int64_t max = FixtureNumber(shop, "buy_limit_max", 0, INT32_MIN, INT32_MAX);
    // The test on the increase also prevents a division by zero. With start 2, increase 5, amount
    // 3, max 10 and product level 4, player level 15 gives 11 / 5 = 2 steps and a limit of 2 + 3 ×
    // 2 = 8; level 30 gives 5 steps and 17, which the max cuts to 10.
    const std::int64_t limit = increase >= 1 ? start + amount * ((level - productLevel) / increase) : start;
    return limit < 1 ? 1 : std::min(limit, max);
}

// Accepts exactly 24 lower-case hexadecimal digits, so an upper-case A to F fails. Both purchase
// paths apply it only to ids that match no existing stack: it rules the form of new ids, not of
// stored ones.
bool IsObjectId(const std::string& id) {
    return id.size() == 24 && std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// "buyItem" with "shop_type" "event": a reward of the event shop (the "event_shop" fixture: {"_id",
// "price" in the event currency, "buy_limit" (0: none), "actions"}), paid from "balance_event", at
// most "buy_limit" times over the record's "event_shop" counts {"reward_id", "buy_amount"}; the
// entry carries one parameter record per reward action. A product action ("AddProductAction" with
// "product_id" and "amount") is granted here too, into the stack its record names
// ("user_product_id": a stack of that product, or a new id the client made); other actions' grants
// are the client's alone.
CommandOutcome BuyEventReward(const json& entry, Session& session, ServerState& state) {
    ParkStore park = ParkStore::ForSession(session, state);
    const std::int64_t paid = WholeNumber(Member(entry, "price_payed"), "price_payed", INT32_MIN, INT32_MAX);
    const std::string rewardId = ExpectString(Member(entry, "id"), "id");
    const std::int64_t amount = WholeNumber(Member(entry, "amount"), "amount", 0, UINT32_MAX);
    const json& params = Member(entry, "action_params");
    // A wrong type here is a malformed call and throws; the shop's own refusals below are returned
    // as outcomes with a failure code.
    if (!params.is_array()) {
        throw RpcFault(RpcFault::InvalidParams, "\"action_params\" must be a list");
    }

    const json* reward = nullptr;
    if (const auto shop = state.documents.find("event_shop");
        shop != state.documents.end() && shop->is_array()) {
        for (const json& item : *shop) {
            if (item.is_object() && item.contains("_id") && ParkStore::IdText(item["_id"]) == rewardId) {
                reward = &item;
                break;
            }
        }
    }
    if (reward == nullptr) {
        return PaymentFault(FailureInvalid, "the event shop has no reward " + rewardId);
    }
    if (amount < 1) {
        return PaymentFault(FailureInvalid, "amount " + std::to_string(amount) + " is not a purchase");
    }
    const json actions = reward->value("actions", json::array());
    // Equal sizes are what make params[i] below belong to actions[i] and stay in range. Actions
    // that the loop skips still keep their place in this pairing.
    if (!actions.is_array() || actions.size() != params.size()) {
        return PaymentFault(FailureInvalid, "reward " + rewardId + " needs one parameter record per action");
    }
    const std::int64_t unit = FixtureNumber(*reward, "price", 0, 0, UINT32_MAX);
    // The claim has to match exactly: at price 30 and amount 2 only 60 passes, and paying too much
    // is refused like paying too little. No category discount applies to event rewards.
    if (paid != unit * amount) {
        return PaymentFault(FailureInvalid, "price_payed " + std::to_string(paid) + " is not " +
                                                std::to_string(unit * amount));
    }
    // The product grants, checked whole before anything changes.
    struct Grant {
        std::string productId;
        std::int64_t amount;
        std::string stackId;
    };
    std::vector<Grant> grants;
    for (std::size_t i = 0; i < actions.size(); ++i) {
        const json& action = actions[i];
        if (!action.is_object() || action.value("type", "") != "AddProductAction" ||
            !action.contains("product_id")) {
            continue;
        }
        Grant grant{ParkStore::IdText(action["product_id"]), FixtureNumber(action, "amount", 1, 0, INT32_MAX),
                    ""};
        if (CatalogueProduct(state, grant.productId) == nullptr) {
            return PaymentFault(FailureInvalid, "reward " + rewardId + " grants " + grant.productId +
                                                    ", which the shop does not know");
        }
        const json& param = params[i];
        if (!param.is_object() || !param.contains("user_product_id") ||
            !param["user_product_id"].is_string()) {
            return PaymentFault(FailureInvalid,
                                "reward " + rewardId + " action " + std::to_string(i) + " names no stack");
        }
        grant.stackId = param["user_product_id"].get<std::string>();
        // The pointer serves only these checks. It is not kept in the grant, because adding a
        // stack to the warehouse later can move the others in memory.
        const json* stack = park.WarehouseStack(grant.stackId);
        if (stack != nullptr && stack->value("product_id", "") != grant.productId) {
            return PaymentFault(FailureInvalid,
                                "warehouse stack " + grant.stackId + " does not hold " + grant.productId);
        }
        if (stack == nullptr && !IsObjectId(grant.stackId)) {
            return PaymentFault(FailureInvalid, "\"" + grant.stackId + "\" is not a stack id");
        }
        if (stack != nullptr) {
            FixtureNumber(*stack, "count", 0, INT32_MIN, INT32_MAX); // a bad count fails before any change
        }
        grants.push_back(std::move(grant));
    }

    json& record = park.Record();
    json& counts = record["event_shop"];
    if (!counts.is_array()) {
        counts = json::array();
    }
    // Stays null for a first purchase. The record for it is added only after the balance check, so
    // a refusal leaves no empty count behind.
    json* count = nullptr;
    for (json& item : counts) {
        if (item.is_object() && item.value("reward_id", "") == rewardId) {
            count = &item;
            break;
        }
    }
    const std::int64_t bought = count != nullptr ? FixtureNumber(*count, "buy_amount", 0, 0, UINT32_MAX) : 0;
    const std::int64_t limit = FixtureNumber(*reward, "buy_limit", 0, 0, UINT32_MAX);
    // With a limit of 5 and 3 already bought, an amount of 2 passes and 3 is refused, since a
    // purchase is not cut down to what is left.
    if (limit > 0 && bought + amount > limit) {
        return PaymentFault(FailureInvalid, "reward " + rewardId + " was bought " + std::to_string(bought) +
                                                " of " + std::to_string(limit) + " times");
    }
    json& balance = record["balance"];
    const std::int64_t held = FixtureNumber(balance, "balance_event", 0, INT64_MIN, INT64_MAX);
    if (held < paid) {
        return PaymentFault(FailureBalance,
                            "balance_event " + std::to_string(held) + " below " + std::to_string(paid));
    }
    balance["balance_event"] = held - paid;
    if (count == nullptr) {
        counts.push_back(json{{"reward_id", rewardId}, {"buy_amount", 0}});
        // Taken from the list after the insertion, because push_back can move the elements.
        count = &counts.back();
    }
    (*count)["buy_amount"] = bought + amount;
    // Like the client's actions, each grant is made once per purchase, whatever the amount.
    for (const Grant& grant : grants) {
        // Looked up afresh for each grant: when two grants name the same new id, the first creates
        // the stack and the second finds it.
        json* stack = park.WarehouseStack(grant.stackId);
        if (stack == nullptr) {
            park.Warehouse().push_back(
                json{{"_id", grant.stackId}, {"product_id", grant.productId}, {"count", 0}});
            stack = &park.Warehouse().back();
        }
        (*stack)["count"] = FixtureNumber(*stack, "count", 0, INT32_MIN, INT32_MAX) + grant.amount;
    }
    return CommandOutcome{true, "", json{{"Result", 0}}};
}

// Checks a purchase in a fixed order: product, amount, level, guild level, limit, price, balance,
// stack. The first check that fails decides the failure code the client gets, so moving one
// changes the answers. Event purchases branch off before "user_product_id" is read, because their
// stacks are named per action instead.
CommandOutcome BuyItem(const json& entry, Session& session, ServerState& state) {
    const std::string shopType = ExpectString(Member(entry, "shop_type"), "shop_type");
    if (shopType == "event") {
        return BuyEventReward(entry, session, state);
    }
    ParkStore park = ParkStore::ForSession(session, state);
    const std::int64_t paid = WholeNumber(Member(entry, "price_payed"), "price_payed", INT32_MIN, INT32_MAX);
    const std::string productId = ExpectString(Member(entry, "id"), "id");
    const std::int64_t amount = WholeNumber(Member(entry, "amount"), "amount", 0, UINT32_MAX);
    const std::string stackId = ExpectString(Member(entry, "user_product_id"), "user_product_id");

    if (shopType != "product") {
        return PaymentFault(FailureInvalid, "shop_type \"" + shopType + "\" is not sold here");
    }
    const json* product = CatalogueProduct(state, productId);
    if (product == nullptr) {
        return PaymentFault(FailureInvalid, "the shop has no product " + productId);
    }
    const json shop = product->value("shop_info", json::object());
    if (!shop.is_object() || !shop.contains("price")) {
        return PaymentFault(FailureInvalid, productId + " is not sold in the shop");
    }
    if (amount < 1) {
        return PaymentFault(FailureInvalid, "amount " + std::to_string(amount) + " is not a purchase");
    }

    json& record = park.Record();
    const std::int64_t level = FixtureNumber(record, "current_level", 0, INT32_MIN, INT32_MAX);
    const std::int64_t productLevel = FixtureNumber(*product, "min_level", 0, INT32_MIN, INT32_MAX);
    // The shop's own level wins when it is present, even if it is lower than the product's. The
    // guild test and the buy limit below keep using the product's level.
    const std::int64_t shopLevel = FixtureNumber(shop, "min_level", productLevel, INT32_MIN, INT32_MAX);
    if (level < shopLevel) {
        return PaymentFault(FailureLevel,
                            "level " + std::to_string(level) + " below " + std::to_string(shopLevel));
    }
    // A guild product has to pass two level tests. With a product level of 10 and a shop level of
    // 5, a player of level 7 passes the first but still needs a guild member level of 10.
    if (IsGuildProduct(shop)) {
        // Outside a guild the member level counts as 0.
        const std::int64_t memberLevel =
            FixtureNumber(record.value("guild", json::object()), "member_level", 0, INT32_MIN, INT32_MAX);
        if (memberLevel < productLevel) {
            return PaymentFault(FailureLevel, "guild member level " + std::to_string(memberLevel) +
                                                  " below " + std::to_string(productLevel));
        }
    }

    // The limit counts on the product's stack without extra data.
    json& warehouse = park.Warehouse();
    // An index rather than a pointer, because the push_back further down may move the stacks.
    // limitStack is read only before that point.
    std::optional<std::size_t> limitIndex;
    for (std::size_t i = 0; i < warehouse.size(); ++i) {
        if (warehouse[i].is_object() && warehouse[i].value("product_id", "") == productId &&
            !warehouse[i].contains("info")) {
            limitIndex = i;
            break;
        }
    }
    const json* limitStack = limitIndex ? &warehouse[*limitIndex] : nullptr;
    const std::int64_t bought =
        limitStack != nullptr ? FixtureNumber(*limitStack, "buy_count", 0, INT32_MIN, INT32_MAX) : 0;
    const std::int64_t extended =
        limitStack != nullptr ? FixtureNumber(*limitStack, "extended_buy_count", 0, INT32_MIN, INT32_MAX) : 0;
    // A limit of 8, extended by 3, with 9 bought leaves 2: an amount of 2 passes and 3 is refused.
    // The result is negative when more was bought than the limit allows.
    const std::int64_t left = BuyLimit(shop, productLevel, level) + extended - bought;
    if (left < amount) {
        return PaymentFault(FailureInvalid,
                            "the buy limit of " + productId + " leaves " + std::to_string(left));
    }

    const json priceRecord = shop["price"];
    // A category sale lowers each unit as the client lowers the shop price it shows.
    const std::int64_t unit = DiscountedAmount(
        FixtureNumber(priceRecord, "price", 0, 0, UINT32_MAX),
        RunningDiscountPercent(state, "ShopCategoryDiscount", SystemUnixNow(), [&](const json& discount) {
            return InDiscountedCategory(*product, shop, discount);
        }));
    // The discount is taken from a single unit and the result multiplied, not the other way round:
    // a unit lowered to 90 makes 270 for 3. Since any other payment is refused, client and server
    // have to lower the unit alike.
    if (paid != unit * amount) {
        return PaymentFault(FailureInvalid, "price_payed " + std::to_string(paid) + " is not " +
                                                std::to_string(unit * amount));
    }
    // The currency may be stored as a number or as a name. A missing one reads as 0, the default
    // currency, while an unknown one such as 2 fails both tests and is refused instead of being
    // charged to some balance.
    const json currency = priceRecord.value("Currency", json(0));
    const bool soft = (currency.is_number_integer() && currency.get<std::int64_t>() == 0) ||
                      (currency.is_string() && Lower(currency.get<std::string>()) == "default");
    const bool premium = (currency.is_number_integer() && currency.get<std::int64_t>() == 1) ||
                         (currency.is_string() && Lower(currency.get<std::string>()) == "premium");
    if (!soft && !premium) {
        return PaymentFault(FailureInvalid, productId + " is priced in a currency the shop does not take");
    }
    // One key serves the balance lookup, the payment count and the failure text, so all three stay
    // on the same currency.
    const char* balanceKey = soft ? "balance_default" : "balance_premium";
    json& balance = record["balance"];
    const std::int64_t held = FixtureNumber(balance, balanceKey, 0, INT64_MIN, INT64_MAX);
    if (held < paid) {
        return PaymentFault(soft ? FailureBalance : FailureBalancePremium,
                            std::string(balanceKey) + " " + std::to_string(held) + " below " +
                                std::to_string(paid));
    }

    // The stack that receives the units need not be the one that carries the buy count: the client
    // names the first, the search above found the second. An existing stack must hold this
    // product, or its units would be mixed with another's.
    const json* booked = park.WarehouseStack(stackId);
    if (booked != nullptr && booked->value("product_id", "") != productId) {
        return PaymentFault(FailureInvalid, "warehouse stack " + stackId + " does not hold " + productId);
    }
    if (booked == nullptr && !IsObjectId(stackId)) {
        return PaymentFault(FailureInvalid, "\"" + stackId + "\" is not a stack id");
    }

    // The charge comes after the last refusal, so a refused purchase costs nothing.
    balance[balanceKey] = held - paid;
    CountPayment(record, balanceKey, static_cast<double>(paid));
    if (booked == nullptr) {
        // A stack the client made for the purchase.
        warehouse.push_back(json{{"_id", stackId}, {"product_id", productId}, {"count", 0}, {"xp_count", 0}});
        // When the product had no stack without extra data, the new one becomes the stack on which
        // its purchases are counted. It has no "info" key, so the search of the next purchase
        // finds it.
        if (!limitIndex) {
            limitIndex = warehouse.size() - 1;
        }
    }
    // Fetched again by id, since booked is null for a new stack and the insertion may have moved
    // the list.
    json& stack = *park.WarehouseStack(stackId);
    stack["count"] = park.StackCount(stack) + amount;
    // Bought units raise "xp_count" along with "count", whereas event rewards raise "count" alone.
    stack["xp_count"] = FixtureNumber(stack, "xp_count", 0, 0, INT32_MAX) + amount;
    warehouse[*limitIndex]["buy_count"] = bought + amount;
    return CommandOutcome{true, "", json{{"Result", 0}}};
}

// A game constant cut to a whole number, as the game prices the raise; a missing one is 0.
std::int64_t WholeConstant(const ServerState& state, const char* key) {
    const auto constants = state.documents.find("constants");
    if (constants == state.documents.end() || !constants->is_object() || !constants->contains(key)) {
        return 0;
    }
    const json& value = (*constants)[key];
    // Stays 0 for a value that is neither a number nor text, such as null, just as for a missing
    // key.
    double number = 0;
    if (value.is_number()) {
        number = value.get<double>();
    } else if (value.is_string()) {
        try {
            number = std::stod(value.get<std::string>());
        } catch (const std::exception&) {
            throw RpcFault(RpcFault::InternalError, std::string("constants: ") + key + " is no number");
        }
    }
    // Written as a negation so that NaN, which fails every ordered comparison, is caught too. The
    // test must come before the cast, because converting NaN or a double outside the integer's
    // range is undefined.
    if (!(number >= 0) || number > UINT32_MAX) {
        throw RpcFault(RpcFault::InternalError, std::string("constants: ") + key + " out of range");
    }
    // The cast drops the fraction, so 12.9 becomes 12.
    return static_cast<std::int64_t>(number);
}

// Either record is enough: the shop category "decoration" or the construction type
// "enclosure_deco", in any letter case. shop must be a JSON object, because value() throws on
// other types; the caller checks this first.
bool IsExtendable(const json& product, const json& shop) {
    const json categories = shop.value("shop_categories", json::array());
    const bool decoration =
        categories.is_array() && std::any_of(categories.begin(), categories.end(), [](const json& name) {
            return name.is_string() && Lower(name.get<std::string>()) == "decoration";
        });
    const json construction = product.value("construction_info", json::object());
    return decoration || (construction.is_object() &&
                          Lower(construction.value("construction_type", "")) == "enclosure_deco");
}

// "extendBuyLimit": raises a used-up buy limit of a decoration or enclosure decoration by one
// step, for base + extended × factor premium currency.
CommandOutcome ExtendBuyLimit(const json& entry, Session& session, ServerState& state) {
    ParkStore park = ParkStore::ForSession(session, state);
    const std::int64_t paid = WholeNumber(Member(entry, "price_payed"), "price_payed", INT32_MIN, INT32_MAX);
    const std::string productId = ExpectString(Member(entry, "product_id"), "product_id");

    const json* product = CatalogueProduct(state, productId);
    // An unknown product leaves shop null, so the next test answers both that case and a shop
    // record that is no object.
    const json shop = product != nullptr ? product->value("shop_info", json::object()) : json();
    if (product == nullptr || !shop.is_object()) {
        return PaymentFault(FailureInvalid, "the shop has no product " + productId);
    }
    if (!IsExtendable(*product, shop)) {
        return PaymentFault(FailureInvalid, "the buy limit of " + productId + " cannot be raised");
    }
    json& record = park.Record();
    const std::int64_t level = FixtureNumber(record, "current_level", 0, INT32_MIN, INT32_MAX);
    const std::int64_t productLevel = FixtureNumber(*product, "min_level", 0, INT32_MIN, INT32_MAX);
    // The raise looks at the product's level alone, not at the shop's own "min_level", which
    // BuyItem prefers.
    if (level < productLevel) {
        return PaymentFault(FailureLevel,
                            "level " + std::to_string(level) + " below " + std::to_string(productLevel));
    }

    // Finds the same first stack without "info" that BuyItem counts on. The two searches have to
    // agree, or a raise would land on a stack whose extension is not read. A pointer is enough
    // here because no stack is added.
    json* limitStack = nullptr;
    for (json& stack : park.Warehouse()) {
        if (stack.is_object() && stack.value("product_id", "") == productId && !stack.contains("info")) {
            limitStack = &stack;
            break;
        }
    }
    const std::int64_t bought =
        limitStack != nullptr ? FixtureNumber(*limitStack, "buy_count", 0, INT32_MIN, INT32_MAX) : 0;
    const std::int64_t extended =
        limitStack != nullptr ? FixtureNumber(*limitStack, "extended_buy_count", 0, 0, INT32_MAX) : 0;
    // A raise is sold only when nothing is left: with a limit of 8 and an extension of 3, 10
    // bought is refused and 11 passes. No stack means that nothing was counted as bought, so there
    // is no used-up limit to raise.
    if (limitStack == nullptr || bought < BuyLimit(shop, productLevel, level) + extended) {
        return PaymentFault(FailureInvalid, "the buy limit of " + productId + " is not used up");
    }

    // With a base of 10 and a factor of 2, the first raise costs 10, and after 3 extra units the
    // next costs 10 + 3 × 2 = 16. The price follows the units added so far, not the number of
    // raises.
    const std::int64_t price = WholeConstant(state, "extend_buy_limit_base_price") +
                               extended * WholeConstant(state, "extend_buy_limit_increase_factor");
    if (paid != price) {
        return PaymentFault(FailureInvalid,
                            "price_payed " + std::to_string(paid) + " is not " + std::to_string(price));
    }
    json& balance = record["balance"];
    const std::int64_t held = FixtureNumber(balance, "balance_premium", 0, INT64_MIN, INT64_MAX);
    if (held < price) {
        return PaymentFault(FailureBalancePremium,
                            "balance_premium " + std::to_string(held) + " below " + std::to_string(price));
    }
    // Read before the balance is lowered, so that a bad stored step throws while nothing has been
    // charged.
    const std::int64_t step = FixtureNumber(shop, "buy_limit_increase_amount", 0, 0, INT32_MAX);
    balance["balance_premium"] = held - price;
    CountPayment(record, "balance_premium", static_cast<double>(price));
    (*limitStack)["extended_buy_count"] = extended + step;
    return CommandOutcome{true, "", json{{"Result", 0}}};
}

// "products"."getProducts": the whole catalogue; the client sends no checksum, so none matches.
json GetProducts(const json& params, Session&, ServerState& state) {
    ExpectParams(params, 0, "getProducts");
    const auto products = state.documents.find("products");
    if (products == state.documents.end() || !products->is_array()) {
        // A missing catalogue is an error in the server's data and faults, instead of reaching the
        // client as an empty list.
        throw RpcFault(RpcFault::InternalError, "products.json must hold a list");
    }
    return json{{"checksum_matches", false}, {"checksum", ""}, {"templates", *products}};
}

} // namespace

// The two commands return a CommandOutcome, while getProducts returns plain JSON and is registered
// under a service name. The collection handlers are registered from here as well, so whoever calls
// this must not count on doing that separately.
void RegisterShopHandlers(RpcDispatcher& rpc) {
    rpc.Register("products", "getProducts", GetProducts);
    rpc.RegisterCommand("buyItem", BuyItem);
    rpc.RegisterCommand("extendBuyLimit", ExtendBuyLimit);
    RegisterCollectionHandlers(rpc);
}

} // namespace mirelon::localserver
