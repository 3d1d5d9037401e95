/*
 * Carries a booster through its life in the player record. A purchase or claim appends it closed
 * to "boosters", opening draws its cards into "items", revealing turns single cards, and redeeming
 * moves the turned cards into warehouse stacks and erases the booster. The handlers share the
 * record through ParkStore, while templates, products, prices and events come from the fixtures in
 * the server state. A command does its checks first and takes money or keys after them, so a
 * refused request leaves the balance and the boosters as they were.
 */
#include "localserver/handlers/BoosterHandlers.h"

#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/ServerRandom.h"
#include "localserver/ServerState.h"
#include "localserver/handlers/CommandReplies.h"
#include "localserver/handlers/Numbers.h"
#include "localserver/handlers/PlayerStatistics.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::localserver {

namespace {

using json = nlohmann::json;

constexpr std::size_t CardsPerBooster = 8;
// Bounds both the id list of a normal purchase and the "booster_amount" of an event offer.
constexpr std::size_t MaxBoostersPerPurchase = 100;
constexpr std::int64_t FriendBoosterHearts = 10;
// Warehouse stacks are recognised as keys by this product id, both when keys are bought and when
// one is spent.
constexpr const char* KeyProduct = "product_booster_key";

std::string Lower(std::string text) {
    // The bytes go through unsigned char because std::tolower is undefined for negative values,
    // which a plain char can hold.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string Text(const json& entry, const char* key) {
    return ExpectString(Member(entry, key), key);
}

const json& Templates(const ServerState& state) {
    // A static empty list stands in for a missing fixture, so a reference can be returned in both
    // cases and FindTemplate may hand out pointers into it.
    static const json none = json::array();
    const auto it = state.documents.find("booster_templates");
    return it != state.documents.end() && it->is_array() ? *it : none;
}

// The pointer leads into the fixture itself and is meant for reading; null means that no template
// has this id.
const json* FindTemplate(const ServerState& state, const std::string& id) {
    for (const json& entry : Templates(state)) {
        if (entry.is_object() && entry.value("_id", "") == id) {
            return &entry;
        }
    }
    return nullptr;
}

// Replaces a missing or malformed list by an empty array in the record, so callers can append at
// once. Appending may move the elements, so a pointer from FindBooster must not be used after a
// push_back on this list.
json& Boosters(ParkStore& park) {
    json& list = park.Record()["boosters"];
    if (!list.is_array()) {
        list = json::array();
    }
    return list;
}

// Serves two purposes: the commands on an existing booster need the pointer, while the commands
// that create one need null as proof that the id is still unused.
json* FindBooster(ParkStore& park, const std::string& id) {
    for (json& booster : Boosters(park)) {
        if (booster.is_object() && ParkStore::IdText(booster.value("_id", json())) == id) {
            return &booster;
        }
    }
    return nullptr;
}

// The currency's balance key; "" for one that cannot be paid with.
std::string BalanceKey(const json& currency) {
    static const char* const Keys[] = {"balance_default",      "balance_premium", "balance_amber",
                                       "balance_friend_point", "balance_event",   "balance_fuel"};
    if (currency.is_number_integer()) {
        const auto index = currency.get<std::int64_t>();
        // Index 2 gives "balance_amber"; -1 or 6 gives the empty key, which Charge turns into a
        // payment fault.
        return index >= 0 && index < 6 ? Keys[index] : "";
    }
    if (currency.is_string()) {
        const std::string name = Lower(currency.get<std::string>());
        static const char* const Names[] = {"default", "premium", "amber", "friend_point", "event", "fuel"};
        // Names and Keys run in parallel, so a new currency needs an entry at the same position in
        // both and a higher bound here and in the number check above.
        for (int i = 0; i < 6; ++i) {
            if (name == Names[i]) {
                return Keys[i];
            }
        }
    }
    return "";
}

// Takes `cost` of the price's currency; a fault outcome when it cannot.
std::optional<CommandOutcome> Charge(ParkStore& park, const std::string& key, std::int64_t cost) {
    // The empty key has to stop here, or the price would be looked up and booked under a balance
    // entry without a name.
    if (key.empty()) {
        return PaymentFault(FailureInvalid, "price in an unknown currency");
    }
    json& balance = park.Record()["balance"];
    // A missing balance or key counts as 0, so a price of 0 can still be paid. The number comes
    // from the stored record and not from the request, hence the internal error as its fault code.
    const std::int64_t owned =
        balance.is_object() && balance.contains(key)
            ? WholeNumber(balance[key], key, INT64_MIN / 2, INT64_MAX / 2, RpcFault::InternalError)
            : 0;
    if (owned < cost) {
        // A shortage of premium currency has its own failure code. With 30 held and a cost of 50
        // the text reads "balance_premium 30 below 50".
        return PaymentFault(key == "balance_premium" ? FailureBalancePremium : FailureBalance,
                            key + " " + std::to_string(owned) + " below " + std::to_string(cost));
    }
    // The callers finish their checks before they come here, as none of them gives the money back
    // afterwards.
    balance[key] = owned - cost;
    CountPayment(park.Record(), key, static_cast<double>(cost));
    return std::nullopt;
}

// Cuts fractions towards zero, so 5.9 reads as 5. A missing document, a missing key or a value
// that is no number gives the fallback.
std::int64_t Constant(const ServerState& state, const char* key, std::int64_t fallback) {
    const auto constants = state.documents.find("constants");
    if (constants == state.documents.end() || !constants->is_object()) {
        return fallback;
    }
    const auto it = constants->find(key);
    return it != constants->end() && it->is_number()
               ? static_cast<std::int64_t>(std::trunc(it->get<double>()))
               : fallback;
}

// Gives the bit of a template, to be tested against the bits of each product. An unknown template
// gets 0, which matches no product, so OpenBooster refuses it for want of candidates.
std::uint32_t IncludeFlag(const std::string& templateId) {
    if (templateId == "booster_ingame") {
        return 1;
    }
    if (templateId == "booster_premium") {
        return 2;
    }
    if (templateId == "booster_legendary") {
        return 4;
    }
    if (templateId == "booster_friend") {
        return 8;
    }
    return templateId == "booster_retro" ? 8192 : 0;
}

// The "include_category" text of a product ("include_shop, include_booster_ingame") as flags.
std::uint32_t IncludeFlags(const json& product) {
    // The bits must equal those of IncludeFlag, since OpenBooster joins the two results with a
    // bitwise and.
    static const std::pair<const char*, std::uint32_t> Names[] = {{"include_booster_ingame", 1},
                                                                  {"include_booster_premium", 2},
                                                                  {"include_booster_legendary", 4},
                                                                  {"include_booster_friend", 8},
                                                                  {"include_booster_retro", 8192}};
    // value() returns a copy; binding it to a const reference keeps that temporary alive until the
    // function ends.
    const json& value = product.value("include_category", json());
    // A numeric category is taken as finished flags, without a look at the names.
    if (value.is_number_unsigned() || value.is_number_integer()) {
        return static_cast<std::uint32_t>(value.get<std::int64_t>());
    }
    std::uint32_t flags = 0;
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        for (const auto& [name, flag] : Names) {
            // A search for the name inside the text makes order and separators irrelevant: a text
            // naming both the ingame and the premium booster yields 1 | 2 = 3.
            if (text.find(name) != std::string::npos) {
                flags |= flag;
            }
        }
    }
    return flags;
}

// Draws again until neither a warehouse stack nor a booster of the player has the id.
std::string NewId(ParkStore& park) {
    ServerRandom random;
    for (;;) {
        const std::string id = random.Hex(24);
        if (park.WarehouseStack(id) == nullptr && FindBooster(park, id) == nullptr) {
            return id;
        }
    }
}

json GetBoosterTemplates(const json& params, Session&, ServerState& state) {
    ExpectParams(params, 0, "getBoosterTemplates");
    // Without the fixture the answer is an empty list, not a fault.
    return Templates(state);
}

// Works out the price itself and only compares it with the sent one. The order is template, ids,
// price, payment and then the new boosters, so an early return leaves nothing half done.
CommandOutcome BuyBooster(const json& entry, Session& session, ServerState& state) {
    const std::string boosterId = Text(entry, "booster_instance_id");
    const std::string templateId = Text(entry, "template_id");
    const std::int64_t paid = WholeNumber(Member(entry, "price_payed"), "price_payed", 0, INT32_MAX);
    // Comparing with a JSON false also turns away 0, null and the text "false", as their types
    // differ.
    if (Member(entry, "is_product") != json(false)) {
        return PaymentFault(FailureInvalid, "is_product must be false");
    }
    const json* boosterTemplate = FindTemplate(state, templateId);
    // The key is tested before it is read, because operator[] on a const object requires the key
    // to exist.
    if (boosterTemplate == nullptr || !boosterTemplate->contains("base_price") ||
        !(*boosterTemplate)["base_price"].is_object()) {
        return PaymentFault(FailureInvalid, "no booster template " + templateId);
    }
    ParkStore park = ParkStore::ForSession(session, state);
    // Several boosters bought at once send all their ids, the first also as "booster_instance_id".
    std::vector<std::string> ids;
    if (entry.contains("booster_ids")) {
        const json& list = entry["booster_ids"];
        // The list must not be empty, since ids.front() is read below.
        if (!list.is_array() || list.empty() || list.size() > MaxBoostersPerPurchase) {
            return PaymentFault(FailureInvalid, "booster_ids must list the new boosters");
        }
        for (const json& id : list) {
            ids.push_back(ExpectString(id, "booster_ids"));
        }
    } else {
        ids.push_back(boosterId);
    }
    if (ids.front() != boosterId) {
        return PaymentFault(FailureInvalid, "booster_instance_id is not the first of booster_ids");
    }
    for (auto it = ids.begin(); it != ids.end(); ++it) {
        // The search covers only the ids before the current one and returns `it` when it finds
        // none. For a, b, a the first two pass and the third is refused as a repeat.
        if (!ParkStore::IsClientMadeId(*it) || FindBooster(park, *it) != nullptr ||
            std::find(ids.begin(), it, *it) != it) {
            return PaymentFault(FailureInvalid, "\"" + *it + "\" is no new booster id");
        }
    }
    const json& price = (*boosterTemplate)["base_price"];
    // A price without a currency counts as currency 0, the default one.
    const std::string key = BalanceKey(price.value("Currency", json(0)));
    std::int64_t cost =
        WholeNumber(price.value("price", json(0)), "base price", 0, INT32_MAX, RpcFault::InternalError);
    // Only default currency prices grow with the player's level. At a base price of 100, level 5
    // and three ids the cost is 100 * 5 * 3 = 1500; in premium currency it is 100 * 3 = 300.
    if (key == "balance_default") {
        cost *=
            std::max<std::int64_t>(0, WholeNumber(park.Record().value("current_level", json(0)),
                                                  "current_level", 0, INT32_MAX, RpcFault::InternalError));
    }
    cost *= static_cast<std::int64_t>(ids.size());
    if (paid != cost) {
        return PaymentFault(FailureInvalid, "price_payed " + std::to_string(paid) + " is not the price " +
                                                std::to_string(cost));
    }
    // This is the last step that can refuse; the boosters are added only once the payment is
    // booked.
    if (auto fault = Charge(park, key, cost)) {
        return *fault;
    }
    for (const std::string& id : ids) {
        // A closed booster has no "items" yet; OpenBooster adds them.
        Boosters(park).push_back(
            json{{"_id", id}, {"template_id", templateId}, {"level", 0}, {"opened", false}});
    }
    return CommandOutcome{true, "", json{{"Result", 0}}};
}

// Chooses the cards on the server and stores them before answering, so the later reveal and redeem
// commands can be checked against the record.
CommandOutcome OpenBooster(const json& entry, Session& session, ServerState& state) {
    const std::string boosterId = Text(entry, "booster_instance_id");
    ParkStore park = ParkStore::ForSession(session, state);
    json* booster = FindBooster(park, boosterId);
    if (booster == nullptr) {
        return Refused("no booster " + boosterId);
    }
    if (booster->value("opened", false)) {
        return Refused("booster " + boosterId + " is open already");
    }
    const std::uint32_t flag = IncludeFlag(booster->value("template_id", ""));
    std::vector<const json*> candidates;
    const auto products = state.documents.find("products");
    if (products != state.documents.end() && products->is_array()) {
        for (const json& product : *products) {
            if (product.is_object() && (IncludeFlags(product) & flag) != 0) {
                // Pointers into the fixture avoid copying whole products; they are used only
                // within this command.
                candidates.push_back(&product);
            }
        }
    }
    // Needed before the draw, which takes a remainder by the number of candidates and must not
    // divide by zero.
    if (candidates.empty()) {
        return Refused("no products for booster " + boosterId);
    }
    ServerRandom random;
    json items = json::array();
    for (std::size_t i = 0; i < CardsPerBooster; ++i) {
        // Each card is drawn from the full candidate list, so one booster can hold the same
        // product several times. That is why every card gets an id of its own.
        const json& product = *candidates[random() % candidates.size()];
        items.push_back(
            json{{"_id", NewId(park)}, {"product_id", ParkStore::IdText(product["_id"])}, {"Opened", false}});
    }
    (*booster)["opened"] = true;
    (*booster)["items"] = std::move(items);
    // Two counters rise, one for all boosters and one for this template, such as
    // "booster_opened_booster_friend".
    RaiseStatistic(park.Record(), "booster_opened");
    RaiseStatistic(park.Record(), "booster_opened_" + booster->value("template_id", ""));
    return CommandOutcome{true, "", *booster};
}

// The spelling of the flags matters: "opened" belongs to the booster, "Opened" to a single card.
CommandOutcome RevealBoosterItem(const json& entry, Session& session, ServerState& state) {
    const std::string boosterId = Text(entry, "booster_id");
    const std::string itemId = Text(entry, "item_id");
    const std::string productId = Text(entry, "product_id");
    ParkStore park = ParkStore::ForSession(session, state);
    json* booster = FindBooster(park, boosterId);
    if (booster == nullptr || !booster->value("opened", false) || !(*booster)["items"].is_array()) {
        return Refused("no opened booster " + boosterId);
    }
    json* card = nullptr;
    std::int64_t turned = 0;
    // One pass finds the card and counts the turned ones. It must not stop at the match, or turned
    // cards further back would be missed and the reveal could wrongly count as free.
    for (json& item : (*booster)["items"]) {
        turned += item.value("Opened", false) ? 1 : 0;
        if (ParkStore::IdText(item.value("_id", json())) == itemId) {
            card = &item;
        }
    }
    // The client must name the product it expects, so a card on which the two sides disagree is
    // refused before it is turned.
    if (card == nullptr || card->value("product_id", "") != productId) {
        return Refused("booster " + boosterId + " holds no card " + itemId + " of " + productId);
    }
    if (card->value("Opened", false)) {
        return Refused("card " + itemId + " is turned already");
    }
    // With a free amount of 3, the cards revealed at counts 0, 1 and 2 cost nothing and the
    // fourth, at count 3, needs a key. Without the constant the limit is 0 and every card needs
    // one.
    if (turned >= Constant(state, "booster_free_cards_amount", 0)) {
        json* keys = nullptr;
        // Takes the first key stack that still has a count; emptied stacks are passed over.
        for (json& stack : park.Warehouse()) {
            if (stack.is_object() && stack.value("product_id", "") == KeyProduct &&
                park.StackCount(stack) > 0) {
                keys = &stack;
                break;
            }
        }
        if (keys == nullptr) {
            return Refused("card " + itemId + " needs a key and the player has none");
        }
        park.TakeOneFromStack(*keys);
    }
    (*card)["Opened"] = true;
    return CommandOutcome{true, "", json()};
}

// The sent ids belong to the turned cards only, in their order. If A and C are turned and B is
// not, two ids are expected, the first for A and the second for C; B is lost with the booster.
CommandOutcome RedeemBoosterItems(const json& entry, Session& session, ServerState& state) {
    const std::string boosterId = Text(entry, "booster_id");
    const json& ids = Member(entry, "user_product_ids");
    ParkStore park = ParkStore::ForSession(session, state);
    json* booster = FindBooster(park, boosterId);
    if (booster == nullptr || !booster->value("opened", false) || !ids.is_array()) {
        return Refused("no opened booster " + boosterId);
    }
    std::vector<std::string> products;
    for (const json& item : booster->value("items", json::array())) {
        if (item.value("Opened", false)) {
            products.push_back(item.value("product_id", ""));
        }
    }
    // The sizes must agree because the loops below use one index for both lists.
    if (ids.size() != products.size()) {
        return Refused(std::to_string(ids.size()) + " stack ids for " + std::to_string(products.size()) +
                       " turned cards");
    }
    // Every stack is checked before any changes.
    for (std::size_t i = 0; i < products.size(); ++i) {
        const std::string id = ExpectString(ids[i], "user_product_ids");
        const json* stack = park.WarehouseStack(id);
        // An existing stack must already hold the card's product. An unknown id will become a new
        // stack, so it has to be one a client may make.
        if (stack != nullptr ? stack->value("product_id", "") != products[i]
                             : !ParkStore::IsClientMadeId(id)) {
            return Refused("stack " + id + " cannot hold " + products[i]);
        }
        for (std::size_t j = 0; j < i; ++j) {
            // Two cards may share a new stack id only when their product is the same. The stack
            // lookup cannot detect this clash, because neither stack exists yet.
            if (ids[j] == ids[i] && products[j] != products[i]) {
                return Refused("stack " + id + " named for two products");
            }
        }
    }
    for (std::size_t i = 0; i < products.size(); ++i) {
        const std::string id = ids[i].get<std::string>();
        // Looked up afresh for each card: when two cards name the same new id, the first creates
        // the stack with count 1 and the second finds it and raises it to 2.
        if (json* stack = park.WarehouseStack(id)) {
            (*stack)["count"] = park.StackCount(*stack) + 1;
            (*stack)["xp_count"] = stack->value("xp_count", 0) + 1;
        } else {
            park.Warehouse().push_back(
                json{{"_id", id}, {"product_id", products[i]}, {"count", 1}, {"xp_count", 1}});
        }
    }
    json& list = Boosters(park);
    // Erased last, after its cards have reached the warehouse.
    list.erase(
        std::remove_if(list.begin(), list.end(),
                       [&](const json& b) { return ParkStore::IdText(b.value("_id", json())) == boosterId; }),
        list.end());
    return CommandOutcome{true, "", json()};
}

// Sells only pack sizes that have a buy option: an amount of 10 looks for
// "booster_key_price_10_keys", and without that entry the purchase is refused.
CommandOutcome BuyBoosterKeys(const json& entry, Session& session, ServerState& state) {
    const std::int64_t amount = WholeNumber(Member(entry, "amount"), "amount", 1, INT32_MAX);
    const std::string stackId = Text(entry, "user_product_id");
    const std::int64_t paid = WholeNumber(Member(entry, "price_payed"), "price_payed", 0, INT32_MAX);
    const std::string optionId = "booster_key_price_" + std::to_string(amount) + "_keys";
    const json* price = nullptr;
    const auto options = state.documents.find("buy_options");
    if (options != state.documents.end() && options->is_array()) {
        for (const json& option : *options) {
            if (option.is_object() && option.value("_id", "") == optionId && option["price"].is_object()) {
                price = &option["price"];
            }
        }
    }
    if (price == nullptr) {
        return PaymentFault(FailureInvalid, "no key pack of " + std::to_string(amount));
    }
    // The option's price covers the whole pack and is not multiplied by the amount.
    const std::int64_t cost =
        WholeNumber(price->value("price", json(0)), "key pack price", 0, INT32_MAX, RpcFault::InternalError);
    if (paid != cost) {
        return PaymentFault(FailureInvalid, "price_payed " + std::to_string(paid) + " is not the price " +
                                                std::to_string(cost));
    }
    ParkStore park = ParkStore::ForSession(session, state);
    json* stack = park.WarehouseStack(stackId);
    // The target is either an existing key stack or a new id a client may make; a stack of another
    // product is refused before any payment.
    if (stack != nullptr ? stack->value("product_id", "") != KeyProduct
                         : !ParkStore::IsClientMadeId(stackId)) {
        return PaymentFault(FailureInvalid, "stack " + stackId + " holds no keys");
    }
    if (auto fault = Charge(park, BalanceKey(price->value("Currency", json(0))), cost)) {
        return *fault;
    }
    // A new stack starts with zeros, so the additions below serve new and existing stacks alike.
    if (stack == nullptr) {
        park.Warehouse().push_back(json{
            {"_id", stackId}, {"product_id", KeyProduct}, {"count", 0}, {"xp_count", 0}, {"buy_count", 0}});
        stack = &park.Warehouse().back();
    }
    (*stack)["count"] = park.StackCount(*stack) + amount;
    (*stack)["xp_count"] = stack->value("xp_count", 0) + amount;
    (*stack)["buy_count"] = stack->value("buy_count", 0) + amount;
    return CommandOutcome{true, "", json{{"Result", 0}}};
}

// The timed configurations of the "booster_configs" fixture; none without one.
json GetBoosterConfig(const json& params, Session&, ServerState& state) {
    ExpectParams(params, 0, "getBoosterConfig");
    const auto it = state.documents.find("booster_configs");
    return it != state.documents.end() && it->is_array() ? *it : json::array();
}

// The running booster event of that id in the player's events; null when none runs now.
const json* RunningBoosterEvent(const ServerState& state, const std::string& eventId, std::int64_t now) {
    const auto events = state.documents.find("user_events");
    if (events == state.documents.end() || !events->is_array()) {
        return nullptr;
    }
    for (const json& event : *events) {
        if (!event.is_object() || event.value("type", "") != "BoosterEvent" ||
            event.value("_id", "") != eventId) {
            continue;
        }
        const json start = event.value("start_date", json());
        const json end = event.value("end_date", json());
        // Both ends belong to the event: one from 1000 to 2000 runs at 1000 and at 2000, but not
        // at 2001. An event whose start or end is no number never counts as running.
        if (start.is_number() && end.is_number() && start.get<double>() <= static_cast<double>(now) &&
            static_cast<double>(now) <= end.get<double>()) {
            return &event;
        }
    }
    return nullptr;
}

// "buyEventBooster": an offer of a running booster event, paid at the offer's price, gives its
// amount of closed boosters of its template under the client's new ids.
CommandOutcome BuyEventBooster(const json& entry, Session& session, ServerState& state) {
    const std::string offerId = Text(entry, "booster_item");
    const std::string eventId = Text(entry, "event_id");
    const std::int64_t paid = WholeNumber(Member(entry, "price_payed"), "price_payed", 0, INT32_MAX);
    const json& list = Member(entry, "booster_ids");
    // The server's own time decides whether the event runs.
    const json* event = RunningBoosterEvent(state, eventId, SystemUnixNow());
    if (event == nullptr) {
        return PaymentFault(FailureInvalid, "no running booster event " + eventId);
    }
    const json* offer = nullptr;
    if (const auto offers = event->find("boosters"); offers != event->end() && offers->is_array()) {
        for (const json& candidate : *offers) {
            if (candidate.is_object() && candidate.value("id", "") == offerId) {
                offer = &candidate;
                break;
            }
        }
    }
    if (offer == nullptr || !offer->contains("price") || !(*offer)["price"].is_object()) {
        return PaymentFault(FailureInvalid, "no offer " + offerId + " in " + eventId);
    }
    const std::string templateId = offer->value("booster_id", "");
    // The amount comes from the fixture, so a value outside 1 to 100 is an internal error and not
    // the client's mistake.
    const std::int64_t amount =
        WholeNumber(offer->value("booster_amount", json(0)), "booster_amount", 1,
                    static_cast<std::int64_t>(MaxBoostersPerPurchase), RpcFault::InternalError);
    // The price comes from the offer, but the template must still exist, or the player would pay
    // for a booster of an unknown kind.
    if (FindTemplate(state, templateId) == nullptr) {
        return PaymentFault(FailureInvalid, "no booster template " + templateId);
    }
    // An offer of 5 boosters needs exactly 5 ids.
    if (!list.is_array() || static_cast<std::int64_t>(list.size()) != amount) {
        return PaymentFault(FailureInvalid,
                            "booster_ids must list " + std::to_string(amount) + " new boosters");
    }
    ParkStore park = ParkStore::ForSession(session, state);
    std::vector<std::string> ids;
    for (const json& id : list) {
        ids.push_back(ExpectString(id, "booster_ids"));
    }
    for (auto it = ids.begin(); it != ids.end(); ++it) {
        // As in BuyBooster, only earlier ids are searched, so a repeated id fails at its second
        // appearance.
        if (!ParkStore::IsClientMadeId(*it) || FindBooster(park, *it) != nullptr ||
            std::find(ids.begin(), it, *it) != it) {
            return PaymentFault(FailureInvalid, "\"" + *it + "\" is no new booster id");
        }
    }
    const json& price = (*offer)["price"];
    const std::string key = BalanceKey(price.value("Currency", json(0)));
    // The price is for the offer as a whole; neither the number of boosters nor the player's level
    // changes it.
    const std::int64_t cost =
        WholeNumber(price.value("price", json(0)), "offer price", 0, INT32_MAX, RpcFault::InternalError);
    if (paid != cost) {
        return PaymentFault(FailureInvalid, "price_payed " + std::to_string(paid) + " is not the price " +
                                                std::to_string(cost));
    }
    if (auto fault = Charge(park, key, cost)) {
        return *fault;
    }
    for (const std::string& id : ids) {
        Boosters(park).push_back(
            json{{"_id", id}, {"template_id", templateId}, {"level", 0}, {"opened", false}});
    }
    return CommandOutcome{true, "", json{{"Result", 0}}};
}

CommandOutcome ClaimFriendBooster(const json& entry, Session& session, ServerState& state) {
    const std::string boosterId = Text(entry, "booster_instance_id");
    ParkStore park = ParkStore::ForSession(session, state);
    if (!ParkStore::IsClientMadeId(boosterId) || FindBooster(park, boosterId) != nullptr) {
        return Refused("\"" + boosterId + "\" is no new booster id");
    }
    // This command carries no price, so a shortage from Charge is passed on as a plain refusal
    // with the fault's "Exception" text.
    if (auto fault = Charge(park, "balance_friend_point", FriendBoosterHearts)) {
        return Refused(fault->data.value("Exception", "not enough hearts"));
    }
    Boosters(park).push_back(
        json{{"_id", boosterId}, {"template_id", "booster_friend"}, {"level", 0}, {"opened", false}});
    return CommandOutcome{true, "", json()};
}

} // namespace

void RegisterBoosterHandlers(RpcDispatcher& rpc) {
    rpc.Register("booster", "getBoosterTemplates", GetBoosterTemplates);
    rpc.Register("booster", "getBoosterConfig", GetBoosterConfig);
    rpc.RegisterCommand("buyEventBooster", BuyEventBooster);
    rpc.RegisterCommand("buyBooster", BuyBooster);
    rpc.RegisterCommand("openBooster", OpenBooster);
    rpc.RegisterCommand("revealBoosterItem", RevealBoosterItem);
    rpc.RegisterCommand("redeemBoosterItems", RedeemBoosterItems);
    rpc.RegisterCommand("buyBoosterKeys", BuyBoosterKeys);
    rpc.RegisterCommand("claimFriendBooster", ClaimFriendBooster);
}

} // namespace mirelon::localserver
