/*
 * Serves the gifts between friends: rerolling a pending gift's offer, choosing one product from
 * it, collecting products that friends sent, and building the news list that announces them. Two
 * separate stores are involved. Offers live in the player's record under "pending_friend_gifts",
 * while sent products wait in the state's "friend_relations", on the player's own side of each
 * relation. Chosen and collected products both end as units in warehouse stacks. The news carries
 * each relation's id as "invite_id", which is what the collect command expects back.
 */
#include "localserver/handlers/FriendGiftHandlers.h"

#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/ServerRandom.h"
#include "localserver/handlers/Numbers.h"
#include "localserver/handlers/PlayerStatistics.h"

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace mirelon::localserver {

namespace {

using nlohmann::json;

// Charged in the premium balance. The message for a balance that is too low spells the amount out,
// so it has to follow a change here.
constexpr std::int64_t RerollPrice = 1;
constexpr std::size_t OfferSize = 3;
constexpr int AcceptedState = 3;
constexpr int FailureBalancePremium = 3;
constexpr int FailureInvalid = 4;

// Fails the command itself, whereas PaymentFault below reports the command as done and puts the
// refusal into the reply as "Result" 1 with a reason. Reroll, the one command here that costs
// something, answers in the second way.
CommandOutcome Refused(const std::string& reason) {
    return CommandOutcome{false, "", json{{"message", reason}}};
}

CommandOutcome PaymentFault(int reason, const std::string& detail) {
    return CommandOutcome{true, "", json{{"Result", 1}, {"error_reason", reason}, {"Exception", detail}}};
}

std::string IdOf(const json& object) {
    return object.is_object() && object.contains("_id") ? ParkStore::IdText(object["_id"]) : "";
}

json& PendingGifts(json& record) {
    json& gifts = record["pending_friend_gifts"];
    if (!gifts.is_array()) {
        gifts = json::array();
    }
    return gifts;
}

// The pointer leads into the list in the record, so it is good only until a gift is added to or
// erased from that list.
json* PendingGift(json& record, const std::string& id) {
    for (json& gift : PendingGifts(record)) {
        if (IdOf(gift) == id) {
            return &gift;
        }
    }
    return nullptr;
}

// Returns copies, so the old offer can still be compared after the gift is rewritten. Entries that
// are no text are left out.
std::vector<std::string> Offer(const json& gift) {
    std::vector<std::string> ids;
    if (gift.contains("product_ids") && gift["product_ids"].is_array()) {
        for (const json& id : gift["product_ids"]) {
            if (id.is_string()) {
                ids.push_back(id.get<std::string>());
            }
        }
    }
    return ids;
}

// For stacks the server creates while collecting; when a gift is chosen, the client names the
// stack.
std::string NewStackId() {
    return "6d" + ServerRandom{}.Hex(22);
}

// The catalogue's decorations, the draw of a new offer.
std::vector<std::string> Decorations(const ServerState& state) {
    std::vector<std::string> ids;
    const auto products = state.documents.find("products");
    if (products == state.documents.end() || !products->is_array()) {
        return ids;
    }
    for (const json& product : *products) {
        const std::string id = IdOf(product);
        if (id.rfind("product_deco_", 0) == 0 || id.rfind("product_enclosure_deco_", 0) == 0) {
            ids.push_back(id);
        }
    }
    return ids;
}

// The first stack of the product without extra data, else a new one with `newId`.
json& StackFor(ParkStore& park, const std::string& productId, const std::string& newId) {
    // A stack with "info" is passed over so that plain units are not mixed into it. A new stack
    // starts at 0 because AddUnit does the counting. The reference points into the warehouse
    // array, so it must be used before the next stack is added.
    json& warehouse = park.Warehouse();
    for (json& stack : warehouse) {
        if (stack.is_object() && stack.value("product_id", "") == productId && !stack.contains("info")) {
            return stack;
        }
    }
    warehouse.push_back(json{{"_id", newId}, {"product_id", productId}, {"count", 0}, {"xp_count", 0}});
    return warehouse.back();
}

// Choosing a gift raises "xp_count" along with the count, collecting raises the count alone.
void AddUnit(json& stack, bool countsXp) {
    stack["count"] = stack.value("count", std::int64_t{0}) + 1;
    if (countsXp) {
        stack["xp_count"] = stack.value("xp_count", std::int64_t{0}) + 1;
    }
}

// A product is stored either as a plain text or as an object with "template_id". Any other shape
// gives an empty text, which the callers must not take for a match.
std::string TemplateOf(const json& product) {
    if (product.is_string()) {
        return product.get<std::string>();
    }
    return product.is_object() && product.contains("template_id") && product["template_id"].is_string()
               ? product["template_id"].get<std::string>()
               : "";
}

json* OwnSide(json& relation, const std::string& player) {
    if (!relation.is_object() || !relation.contains("Friends") || !relation["Friends"].is_array()) {
        return nullptr;
    }
    for (json& side : relation["Friends"]) {
        if (side.is_object() && side.contains("user_id") && ParkStore::IdText(side["user_id"]) == player) {
            return &side;
        }
    }
    return nullptr;
}

// Relies on OwnSide having found the player in the same relation first, since that is where
// "Friends" is checked to be a list.
json* OtherSide(json& relation, const std::string& player) {
    for (json& side : relation["Friends"]) {
        if (side.is_object() && side.contains("user_id") && ParkStore::IdText(side["user_id"]) != player) {
            return &side;
        }
    }
    return nullptr;
}

// The state may be stored as a number or by name; a side without one is not accepted.
bool Accepted(const json& side) {
    const json state = side.value("State", json());
    return (state.is_number_integer() && state.get<int>() == AcceptedState) ||
           (state.is_string() && state.get<std::string>() == "Accepted");
}

CommandOutcome RerollFriendGifts(const json& entry, Session& session, ServerState& state) {
    ParkStore park = ParkStore::ForSession(session, state);
    const std::int64_t paid = WholeNumber(Member(entry, "price_payed"), "price_payed", INT32_MIN, INT32_MAX);
    const std::string giftId = ExpectString(Member(entry, "id"), "id");
    json& record = park.Record();
    json* gift = PendingGift(record, giftId);
    if (gift == nullptr) {
        return PaymentFault(FailureInvalid, "gift " + giftId + " is not pending");
    }
    if (paid != RerollPrice) {
        return PaymentFault(FailureInvalid,
                            "price_payed " + std::to_string(paid) + " is not the reroll price");
    }
    // Adding a missing balance does not disturb the gift pointer, because members of a json object
    // stay where they are when another is inserted.
    json& balance = record["balance"];
    if (!balance.is_object()) {
        balance = json::object();
    }
    const std::int64_t held = balance.contains("balance_premium") && balance["balance_premium"].is_number()
                                  ? balance["balance_premium"].get<std::int64_t>()
                                  : 0;
    if (held < RerollPrice) {
        return PaymentFault(FailureBalancePremium, "balance_premium " + std::to_string(held) + " below 1");
    }
    std::vector<std::string> pool = Decorations(state);
    const std::vector<std::string> previous = Offer(*gift);
    // A new offer differs from the old one where the catalogue allows it.
    if (pool.size() >= previous.size() + OfferSize) {
        // The old products are dropped only if enough remain for a full offer. With distinct ids,
        // an old offer of 3 and a catalogue of 6 leaves 3 to draw from; with 5 only 2 would be
        // left, so the old products stay in the draw.
        std::erase_if(pool, [&](const std::string& id) {
            return std::find(previous.begin(), previous.end(), id) != previous.end();
        });
    }
    ServerRandom random;
    std::shuffle(pool.begin(), pool.end(), random);
    // Cutting a shuffled list draws without putting back, so a product appears twice only if the
    // catalogue lists it twice. The minimum matters because resize would fill a short list up with
    // empty ids.
    pool.resize(std::min(pool.size(), OfferSize));
    balance["balance_premium"] = held - RerollPrice;
    CountPayment(record, "balance_premium", static_cast<double>(RerollPrice));
    (*gift)["product_ids"] = pool;
    return CommandOutcome{true, "", json{{"Result", 0}, {"data", pool}}};
}

CommandOutcome ChooseFriendGift(const json& entry, Session& session, ServerState& state) {
    ParkStore park = ParkStore::ForSession(session, state);
    const std::string giftId = ExpectString(Member(entry, "id"), "id");
    const std::string chosen = ExpectString(Member(entry, "chosen_product"), "chosen_product");
    const std::string stackId = ExpectString(Member(entry, "user_product_id"), "user_product_id");
    json& record = park.Record();
    json* gift = PendingGift(record, giftId);
    if (gift == nullptr) {
        return Refused("gift " + giftId + " is not pending");
    }
    const std::vector<std::string> offer = Offer(*gift);
    if (std::find(offer.begin(), offer.end(), chosen) == offer.end()) {
        return Refused("gift " + giftId + " does not offer \"" + chosen + "\"");
    }
    json* stack = park.WarehouseStack(stackId);
    // An existing stack must already hold the chosen product, or the unit would be counted as
    // something else. If there is no such stack, the id becomes a new one's "_id", so its form is
    // checked next.
    if (stack != nullptr && stack->value("product_id", "") != chosen) {
        return Refused("warehouse stack " + stackId + " does not hold " + chosen);
    }
    if (stack == nullptr && !ParkStore::IsClientMadeId(stackId)) {
        return Refused("\"" + stackId + "\" is not a stack id");
    }
    if (stack == nullptr) {
        park.Warehouse().push_back(
            json{{"_id", stackId}, {"product_id", chosen}, {"count", 0}, {"xp_count", 0}});
        // The pointer is taken after the insertion, which may move the array's elements.
        stack = &park.Warehouse().back();
    }
    AddUnit(*stack, true);
    json& gifts = PendingGifts(record);
    // Erasing comes last, as it makes the gift pointer invalid. It also ends the offer: a second
    // choice for the same gift finds it no longer pending.
    gifts.erase(std::remove_if(gifts.begin(), gifts.end(), [&](const json& g) { return IdOf(g) == giftId; }),
                gifts.end());
    return CommandOutcome{true, "", nullptr};
}

CommandOutcome CollectFriendGifts(const json& entry, Session& session, ServerState& state) {
    ParkStore park = ParkStore::ForSession(session, state);
    const json& gifts = Member(entry, "received_gifts");
    // An empty or malformed list throws as a bad request, while a gift that does not fit the
    // stored relations is refused with a message.
    if (!gifts.is_array() || gifts.empty()) {
        throw RpcFault(RpcFault::InvalidParams, "\"received_gifts\" must be a list of gifts");
    }
    json& record = park.Record();
    const std::string player = IdOf(record);
    json& relations = state.documents["friend_relations"];
    if (!relations.is_array()) {
        relations = json::array();
    }
    // Checked on copies first, so a refused collect changes nothing.
    std::map<json*, json> remaining;
    std::vector<std::string> templates;
    for (const json& gift : gifts) {
        const std::string inviteId = ExpectString(Member(gift, "invite_id"), "invite_id");
        const json& products = Member(gift, "product_ids");
        if (!products.is_array()) {
            throw RpcFault(RpcFault::InvalidParams, "\"product_ids\" must be a list");
        }
        json* side = nullptr;
        for (json& relation : relations) {
            if (IdOf(relation) == inviteId) {
                side = OwnSide(relation, player);
            }
        }
        if (side == nullptr) {
            return Refused("relation " + inviteId + " is not the player's");
        }
        // The copy is made once per side, so several gifts naming the same relation draw on the
        // same shrinking list. If one product waits and two entries ask for it, the second finds
        // nothing and the whole collect is refused.
        if (!remaining.contains(side)) {
            remaining[side] = side->value("received_products", json::array());
        }
        json& waiting = remaining[side];
        for (const json& product : products) {
            const std::string templateId = TemplateOf(product);
            const auto found = std::find_if(waiting.begin(), waiting.end(),
                                            [&](const json& held) { return TemplateOf(held) == templateId; });
            // The test for an empty id keeps an unreadable product from matching an unreadable
            // stored one, as both read as empty.
            if (templateId.empty() || found == waiting.end()) {
                return Refused("no received " + templateId + " waits in relation " + inviteId);
            }
            // Removes a single unit: from A, A, B a request for A leaves A, B.
            waiting.erase(found);
            templates.push_back(templateId);
        }
    }
    json answer = json::object();
    for (const std::string& templateId : templates) {
        // A repeated product lands in the stack found or made for its first unit. Collecting A, A,
        // B into an empty warehouse gives one stack of 2 and one of 1, and the answer has two
        // keys, each with its stack's id.
        json& stack = StackFor(park, templateId, NewStackId());
        AddUnit(stack, false);
        answer[templateId] = IdOf(stack);
    }
    // Only now are the shortened lists stored, which keeps the same products from being collected
    // again.
    for (auto& [side, left] : remaining) {
        (*side)["received_products"] = left;
    }
    return CommandOutcome{true, "", answer};
}

} // namespace

// Only reads the relations, so the same gifts are reported until they are collected. A relation is
// left out unless both sides have accepted it and something waits on the player's side.
json ReceivedFriendGiftsNews(json& relations, const std::string& playerId,
                             const std::function<std::string(const std::string&)>& profileLogin) {
    json gifts = json::array();
    if (!relations.is_array()) {
        return gifts;
    }
    for (json& relation : relations) {
        json* own = OwnSide(relation, playerId);
        json* other = own != nullptr ? OtherSide(relation, playerId) : nullptr;
        if (other == nullptr || !Accepted(*own) || !Accepted(*other) || !own->contains("received_products") ||
            !(*own)["received_products"].is_array() || (*own)["received_products"].empty()) {
            continue;
        }
        json products = json::array();
        for (const json& product : (*own)["received_products"]) {
            // A product stored as plain text, or without its own "mongo_id", is given the
            // relation's id instead.
            products.push_back(
                json{{"mongo_id",
                      product.is_object() ? product.value("mongo_id", IdOf(relation)) : IdOf(relation)},
                     {"template_id", TemplateOf(product)}});
        }
        gifts.push_back(json{{"invite_id", IdOf(relation)},
                             {"user_name", profileLogin(ParkStore::IdText((*other)["user_id"]))},
                             {"product_ids", std::move(products)}});
    }
    return gifts;
}

void RegisterFriendGiftHandlers(RpcDispatcher& rpc) {
    rpc.RegisterCommand("rerollFriendGifts", RerollFriendGifts);
    rpc.RegisterCommand("chooseFriendGift", ChooseFriendGift);
    rpc.RegisterCommand("collectFriendGifts", CollectFriendGifts);
}

} // namespace mirelon::localserver
