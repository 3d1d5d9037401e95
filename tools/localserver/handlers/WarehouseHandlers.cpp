#include "localserver/handlers/WarehouseHandlers.h"

#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/handlers/Numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

namespace mirelon::localserver {

namespace {

using json = nlohmann::json;

const std::string& Text(const json& entry, const char* key) {
    const json& value = Member(entry, key);
    if (!value.is_string()) {
        throw RpcFault(RpcFault::InvalidParams, std::string("\"") + key + "\" must be a text");
    }
    return value.get_ref<const std::string&>();
}

CommandOutcome Refused(const std::string& reason) {
    return CommandOutcome{false, "", json{{"message", reason}}};
}

// The catalogue's entry of a product; null when the catalogue does not list it.
const json* Product(const ServerState& state, const std::string& productId) {
    const auto products = state.documents.find("products");
    if (products == state.documents.end() || !products->is_array()) {
        return nullptr;
    }
    for (const json& product : *products) {
        if (product.is_object() && product.contains("_id") &&
            ParkStore::IdText(product["_id"]) == productId) {
            return &product;
        }
    }
    return nullptr;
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
        for (const char* main : MainCategories) {
            if (name == main) {
                if (name != "animal") {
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
    const json* product = Product(state, productId);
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
    if (!IsAnimal(shop) || !info.is_object()) {
        return price;
    }
    const std::int64_t level =
        std::max<std::int64_t>(info.contains("level") ? WholeNumber(info["level"], "info level", INT32_MIN,
                                                                    INT32_MAX, RpcFault::InternalError)
                                                      : 1,
                               1);
    float factor = 0.0f;
    if (const auto constants = state.documents.find("constants");
        constants != state.documents.end() && constants->is_object() &&
        constants->contains("animal_level_sell_factor")) {
        factor = static_cast<float>(Number((*constants)["animal_level_sell_factor"],
                                           "animal_level_sell_factor", RpcFault::InternalError));
    }
    const float bonus = factor * static_cast<float>(level - 1) * static_cast<float>(price / 100);
    if (!std::isfinite(bonus) || bonus < 0.0f || bonus > static_cast<float>(INT32_MAX)) {
        throw RpcFault(RpcFault::InternalError, "animal sell bonus out of range");
    }
    return price + static_cast<std::int64_t>(std::floor(bonus));
}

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
    if (stack->value("product_id", "") != productId) {
        return Refused("warehouse stack " + stackId + " does not hold " + productId);
    }
    const std::int32_t count = park.StackCount(*stack);
    if (amount < 1 || amount > count) {
        return Refused("cannot sell " + std::to_string(amount) + " of the " + std::to_string(count) +
                       " units of stack " + stackId);
    }
    const auto price = UnitPrice(state, productId, *stack);
    if (!price) {
        return Refused("product " + productId + " has no sell price");
    }
    json& balance = park.Record()["balance"];
    const auto coinsIt = balance.is_object() ? balance.find("balance_default") : balance.end();
    const std::int64_t coins =
        coinsIt == balance.end()
            ? 0
            : WholeNumber(*coinsIt, "balance balance_default", INT64_MIN, INT64_MAX, RpcFault::InternalError);
    // Both factors are 32-bit, so the gain fits; the total may not.
    const std::int64_t gain = *price * amount;
    if (coins > INT64_MAX - gain) {
        throw RpcFault(RpcFault::InternalError, "sale gain out of range");
    }

    balance["balance_default"] = coins + gain;
    (*stack)["count"] = count - amount;
    // Selling gives back room under the buy limit, on the product's stack without extra data.
    for (json& other : park.Warehouse()) {
        if (other.is_object() && other.value("product_id", "") == productId && !other.contains("info")) {
            if (other.contains("buy_count")) {
                const auto bought = WholeNumber(other["buy_count"], "buy_count", INT32_MIN, INT32_MAX,
                                                RpcFault::InternalError);
                other["buy_count"] = std::max<std::int64_t>(bought - amount, 0);
            }
            break;
        }
    }
    return CommandOutcome{true, "", nullptr};
}

} // namespace

void RegisterWarehouseHandlers(RpcDispatcher& rpc) {
    rpc.RegisterCommand("sellItem", SellItem);
}

} // namespace mirelon::localserver
