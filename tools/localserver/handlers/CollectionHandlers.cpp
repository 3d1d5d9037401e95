/*
 * Lists the product collections and pays out the reward of a completed one. Redeeming checks that
 * the collection is available and not yet redeemed, then that the park holds its products, then
 * that the reward can go into the named warehouse stack. Only after these refusals does it store
 * the reward and move the id from the available to the redeemed list. A new check belongs before
 * the stack is changed, or a refusal could leave the reward behind.
 */
#include "localserver/handlers/CollectionHandlers.h"

#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/handlers/CommandReplies.h"
#include "localserver/handlers/Numbers.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace mirelon::localserver {

namespace {

using json = nlohmann::json;

// The result points into the state's document and is nullptr when the document is missing, isn't
// an array or has no such id.
const json* Find(const ServerState& state, const char* document, const std::string& id) {
    const auto list = state.documents.find(document);
    if (list == state.documents.end() || !list->is_array()) {
        return nullptr;
    }
    for (const json& entry : *list) {
        if (entry.is_object() && entry.contains("_id") && ParkStore::IdText(entry["_id"]) == id) {
            return &entry;
        }
    }
    return nullptr;
}

// A value that isn't an array lists nothing, so callers can pass a missing field's default.
// Elements that aren't strings don't match.
bool Listed(const json& list, const std::string& id) {
    return list.is_array() && std::any_of(list.begin(), list.end(), [&](const json& v) { return v == id; });
}

// Exactly 24 hexadecimal digits in lower case pass; an empty text, 23 digits or a capital "A"
// fail.
bool IsObjectId(const std::string& id) {
    return id.size() == 24 && std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// Whether the park holds the product: an animal of its template, variant and at least the level,
// or a decoration of its template; an empty object id matches every one of them.
bool ParkHolds(ParkStore& park, const json& product, std::int64_t animalLevel) {
    const json construction = product.value("construction_info", json::object());
    const std::string objectId = construction.is_object() ? construction.value("object_id", "") : "";
    // A missing variant becomes null on both sides of the comparison, so a product without a
    // variant matches only animals without one.
    const json variant = construction.is_object() ? construction.value("variant_id", json()) : json();
    const auto matches = [&](const json& record, const char* key) {
        return objectId.empty() || record.value(key, "") == objectId;
    };
    json& record = park.Park();
    for (const json& animal : record.value("Animals", json::array())) {
        const std::int64_t level = animal.contains("level") ? WholeNumber(animal["level"], "level", INT32_MIN,
                                                                          INT32_MAX, RpcFault::InternalError)
                                                            : 0;
        // An empty object id lifts only the test of the template; level and variant still have to
        // fit. With a required level of 5, an animal at 4 is passed over and one at 5 counts.
        if (level >= animalLevel && animal.value("variant_id", json()) == variant &&
            matches(animal, "animal_id")) {
            return true;
        }
    }
    // Decorations are matched by template alone, without regard to variant or level. Both lists
    // are searched whatever the product's kind, so the object id decides which one can match.
    for (const json& decoration : record.value("decoration", json::array())) {
        if (matches(decoration, "decoration_id")) {
            return true;
        }
    }
    return false;
}

json GetProductCollections(const json& params, Session&, ServerState& state) {
    ExpectParams(params, 0, "getProductCollections");
    const auto collections = state.documents.find("product_collections");
    // Without a usable document the client still gets a "templates" array, an empty one.
    return json{{"templates", collections != state.documents.end() && collections->is_array()
                                  ? *collections
                                  : json::array()}};
}

CommandOutcome Redeem(const json& entry, Session& session, ServerState& state) {
    ParkStore park = ParkStore::ForSession(session, state);
    const std::string id = ExpectString(Member(entry, "id"), "id");
    const json& params = Member(entry, "action_params");
    // The single record carries the id of the warehouse stack that is to take the reward. Any
    // other shape throws as a malformed request and isn't merely refused.
    if (!params.is_array() || params.size() != 1 || !params[0].is_object()) {
        throw RpcFault(RpcFault::InvalidParams, "\"action_params\" must hold one record");
    }
    const json* collection = Find(state, "product_collections", id);
    if (collection == nullptr) {
        return Refused("no collection " + id);
    }
    json& record = park.Record();
    // Both lists are consulted, so an id still listed as available can't be paid out again once it
    // is among the redeemed.
    if (!Listed(record.value("available_collections", json::array()), id) ||
        Listed(record.value("redeemed_collections", json::array()), id)) {
        return Refused("collection " + id + " is not available or already redeemed");
    }
    // Without "animal_level" the required level is 0, the same value that ParkHolds assumes for an
    // animal with no level.
    const std::int64_t level = collection->contains("animal_level")
                                   ? WholeNumber((*collection)["animal_level"], "animal_level", INT32_MIN,
                                                 INT32_MAX, RpcFault::InternalError)
                                   : 0;
    for (const json& productId : collection->value("product_ids", json::array())) {
        const json* product =
            productId.is_string() ? Find(state, "products", productId.get<std::string>()) : nullptr;
        // An id that isn't a string or isn't in the catalogue counts as not held, so the whole
        // collection is refused.
        if (product == nullptr || !ParkHolds(park, *product, level)) {
            return Refused("collection " + id + " is not complete");
        }
    }
    const json reward = collection->value("reward", json::object());
    const std::string rewardProduct = reward.value("product_id", "");
    // A reward without an amount is one unit; an amount below 1 is a fault in the server's data
    // and not a refusal.
    const std::int64_t amount = reward.contains("amount") ? WholeNumber(reward["amount"], "reward amount", 1,
                                                                        INT32_MAX, RpcFault::InternalError)
                                                          : 1;
    const std::string stackId = params[0].value("user_product_id", "");
    json* stack = park.WarehouseStack(stackId);
    // The client picks the stack, so an existing one must already hold the reward's product;
    // otherwise the units would be counted as a different product.
    if (stack != nullptr && stack->value("product_id", "") != rewardProduct) {
        return Refused("warehouse stack " + stackId + " does not hold " + rewardProduct);
    }
    // An id that matches no stack names a new one, and its form is checked before it is stored as
    // "_id".
    if (stack == nullptr && !IsObjectId(stackId)) {
        return Refused("\"" + stackId + "\" is not a stack id");
    }
    if (stack == nullptr) {
        park.Warehouse().push_back(
            json{{"_id", stackId}, {"product_id", rewardProduct}, {"count", amount}, {"xp_count", amount}});
    } else {
        (*stack)["count"] = park.StackCount(*stack) + amount;
    }
    // This is known to be an array, because Listed found the id in it above. The erase takes out
    // every copy of the id, so a duplicate doesn't stay available.
    json& available = record["available_collections"];
    available.erase(std::remove(available.begin(), available.end(), json(id)), available.end());
    json& redeemed = record["redeemed_collections"];
    // The first redemption finds null here and starts the list.
    if (!redeemed.is_array()) {
        redeemed = json::array();
    }
    redeemed.push_back(id);
    return CommandOutcome{true, "", nullptr};
}

} // namespace

// The listing is registered under "products", while redeeming goes through the command route and
// so receives a command entry in place of plain parameters.
void RegisterCollectionHandlers(RpcDispatcher& rpc) {
    rpc.Register("products", "getProductCollections", GetProductCollections);
    rpc.RegisterCommand("redeemProductCollectionReward", Redeem);
}

} // namespace mirelon::localserver
