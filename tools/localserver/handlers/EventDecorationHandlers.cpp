/*
 * Answers two client commands of the decoration events: collecting the event currency that a
 * placed decoration drops, and buying an item from an event's shop. Both look up the event in the
 * state's "user_events" by id and time through LiveEvent, accept only the decoration types, and
 * write to the player's record reached through the session's ParkStore. The checks come before the
 * bookings, so a request refused by one of them leaves the balances as they were. Amounts taken
 * from the server's own data are read with the InternalError code, unlike the price the client
 * sends.
 */
#include "localserver/handlers/EventDecorationHandlers.h"

#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/ServerState.h"
#include "localserver/handlers/Balances.h"
#include "localserver/handlers/CommandReplies.h"
#include "localserver/handlers/Numbers.h"
#include "localserver/handlers/PlayerStatistics.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace mirelon::localserver {

namespace {

using json = nlohmann::json;

// A stored number of the server's own data; the fallback when absent or null.
std::int64_t Stored(const json& object, const char* key, std::int64_t fallback = 0) {
    // A value that is no object takes the end() branch, so it reads like a missing key instead of
    // making find throw.
    const auto it = object.is_object() ? object.find(key) : object.end();
    if (it == object.end() || it->is_null()) {
        return fallback;
    }
    // Half the 64-bit range leaves room for the sums built on it: a stored balance plus an amount
    // of up to INT32_MAX cannot overflow.
    return WholeNumber(*it, key, INT64_MIN / 2, INT64_MAX / 2, RpcFault::InternalError);
}

// The id of a fixture record: a text, or {"$oid": text}.
std::string IdOf(const json& record, const char* key) {
    const auto it = record.is_object() ? record.find(key) : record.end();
    if (it == record.end()) {
        return {};
    }
    if (it->is_string()) {
        return it->get<std::string>();
    }
    if (it->is_object() && it->contains("$oid") && (*it)["$oid"].is_string()) {
        return (*it)["$oid"].get<std::string>();
    }
    return {};
}

// The listed event of that id that has started and is not removed yet.
const json* LiveEvent(const ServerState& state, const std::string& id, std::int64_t now) {
    const auto events = state.documents.find("user_events");
    if (events == state.documents.end() || !events->is_array()) {
        return nullptr;
    }
    for (const json& event : *events) {
        // Missing dates read as 0, so an event without a start counts as started and one without a
        // removal date counts as removed. The window runs to "remove_date", not "end_date": with
        // an end at 1000 and a removal at 2000, the event is still found at 1500 but no longer at
        // 2000.
        if (IdOf(event, "_id") == id && Stored(event, "start_date") <= now &&
            now < Stored(event, "remove_date")) {
            return &event;
        }
    }
    return nullptr;
}

// LiveEvent matches by id and time alone, so both commands need this test to turn away events of
// other types.
bool IsDecorationEvent(const json& event) {
    const std::string type = event.value("type", "");
    return type == "DecoEvent" || type == "DecoMiniEvent";
}

// Goes from the decoration to its template, from the template's "event_info" to the event, and
// pays only when all of them fit and the drop is due. The payment and the new drop time are
// written together, so with a duration above 0 a repeated collect finds the drop not due.
CommandOutcome CollectEventDeco(const json& entry, Session& session, ServerState& state, std::int64_t now) {
    ParkStore park = ParkStore::ForSession(session, state);
    const std::string& id = StringMember(entry, "instance_id");
    const ParkStore::Found found = park.FindObject(id);
    if (found.record == nullptr || std::string(found.kind->parkList) != "decoration") {
        return Refused("no decoration " + id + " in the park");
    }
    json& decoration = *found.record;
    const json* prototype = park.Prototype(*found.kind, decoration.value(found.kind->templateKey, ""));
    if (prototype == nullptr || !prototype->contains("event_info") ||
        !(*prototype)["event_info"].is_object()) {
        return Refused(id + " is no event decoration");
    }
    const json& info = (*prototype)["event_info"];
    const json* event = LiveEvent(state, info.value("event_id", ""), now);
    if (event == nullptr || !IsDecorationEvent(*event)) {
        return Refused("the event of " + id + " is not running");
    }
    // Null marks a decoration that drops nothing more. It needs its own test, because Stored reads
    // null as 0, which would pass for a drop long overdue.
    const json& drop = decoration.value("event_currency_drop_time", json());
    if (drop.is_null() || Stored(decoration, "event_currency_drop_time") > now) {
        return Refused("the drop of " + id + " is not due");
    }
    const std::int64_t amount =
        WholeNumber(info.value("drop_amount", json(0)), "drop_amount", 0, INT32_MAX, RpcFault::InternalError);
    const std::int64_t duration = WholeNumber(info.value("drop_duration", json(0)), "drop_duration", 0,
                                              INT32_MAX, RpcFault::InternalError);
    json& balance = BalanceOf(park.Record());
    balance["balance_event"] = Stored(balance, "balance_event") + amount;
    // The next drop counts from the collection, not from the last due time, so waiting does not
    // pile up drops. Due at 1000 with a duration of 600 and collected at 1900, it pays once and is
    // next due at 2500. After the event's end, but before its removal, a due drop still pays one
    // last time and null then stops the series.
    decoration["event_currency_drop_time"] =
        Stored(*event, "end_date") > now ? json(now + duration) : json(nullptr);
    return CommandOutcome{true, "", nullptr};
}

// Books the balance grants of a bought item; the other actions leave nothing for the server.
void GrantBalances(const json& actions, json& record) {
    if (!actions.is_array()) {
        return;
    }
    for (const json& action : actions) {
        if (!action.is_object() || action.value("type", "") != "GrantBalanceAction") {
            continue;
        }
        const std::int64_t currency = CurrencyIndex(action.value("currency", json(0)));
        // A negative index stands for a currency CurrencyIndex does not know. It must stop here,
        // since the cast to std::size_t below would turn it into a huge array index.
        if (currency < 0) {
            throw RpcFault(RpcFault::InternalError, "an event shop item grants an unknown currency");
        }
        const std::int64_t amount =
            WholeNumber(Member(action, "amount"), "amount", 0, INT32_MAX, RpcFault::InternalError);
        json& balance = BalanceOf(record);
        const char* key = BalanceKeys[static_cast<std::size_t>(currency)];
        // The balance is read again for each action, so grants of 10 and 5 in the same currency
        // add up to 15.
        balance[key] = Stored(balance, key) + amount;
    }
}

CommandOutcome BuyEventShopItem(const json& entry, Session& session, ServerState& state, std::int64_t now) {
    const std::string& itemId = StringMember(entry, "id");
    const std::string& templateId = StringMember(entry, "template_id");
    // Negative prices are let in so that they reach the comparison with the cost, which is at
    // least 0, and get a payment reply there.
    const std::int64_t paid = WholeNumber(Member(entry, "price_payed"), "price_payed", INT32_MIN, INT32_MAX);
    const json* event = LiveEvent(state, templateId, now);
    if (event == nullptr || !IsDecorationEvent(*event)) {
        return PaymentFault(FailureInvalid, "no running decoration event " + templateId);
    }
    const json* item = nullptr;
    if (const auto items = event->find("event_shop_items"); items != event->end() && items->is_array()) {
        for (const json& candidate : *items) {
            if (IdOf(candidate, "id") == itemId) {
                item = &candidate;
                break;
            }
        }
    }
    if (item == nullptr || !item->contains("price") || !(*item)["price"].is_object()) {
        return PaymentFault(FailureInvalid, "no shop item " + itemId + " in " + templateId);
    }
    const json& price = (*item)["price"];
    const std::int64_t cost =
        WholeNumber(price.value("price", json(0)), "item price", 0, INT32_MAX, RpcFault::InternalError);
    const std::int64_t currency = CurrencyIndex(price.value("Currency", json(0)));
    if (currency < 0) {
        return PaymentFault(FailureInvalid, "shop item " + itemId + " has an unknown currency");
    }
    if (paid != cost) {
        return PaymentFault(FailureInvalid, "price_payed " + std::to_string(paid) + " is not the price " +
                                                std::to_string(cost));
    }
    ParkStore park = ParkStore::ForSession(session, state);
    json& record = park.Record();
    // This reference stays usable while BalanceOf and CountPayment work on the record, because
    // nlohmann::json keeps object members in a std::map, where inserting a key moves no other.
    json& counts = record["event_shop_item_counts"];
    if (!counts.is_object()) {
        counts = json::object();
    }
    // A limit of 0, or none, means unlimited. With a limit of 3, a count of 2 still sells and
    // becomes 3, and the next purchase is refused.
    const std::int64_t limit = Stored(*item, "buy_limit");
    const std::int64_t bought = Stored(counts, itemId.c_str());
    if (limit > 0 && bought >= limit) {
        return PaymentFault(FailureInvalid, "shop item " + itemId + " is sold out (" +
                                                std::to_string(bought) + " of " + std::to_string(limit) +
                                                ")");
    }
    json& balance = BalanceOf(record);
    const char* key = BalanceKeys[static_cast<std::size_t>(currency)];
    const std::int64_t owned = Stored(balance, key);
    if (owned < cost) {
        return PaymentFault(currency == 1 ? FailureBalancePremium : FailureBalance,
                            std::string(key) + " " + std::to_string(owned) + " below " +
                                std::to_string(cost));
    }
    // The charge must come before the grants, as it writes a value computed from the earlier
    // reading. With 100 owned, a cost of 30 and a reward of 50 in the same currency, the balance
    // goes to 70 and then 120; the other way round, the reward would be overwritten.
    balance[key] = owned - cost;
    CountPayment(record, key, static_cast<double>(cost));
    counts[itemId] = bought + 1;
    GrantBalances(item->value("rewards", json::array()), record);
    return CommandOutcome{true, "", json{{"Result", 0}}};
}

} // namespace

void RegisterEventDecorationHandlers(RpcDispatcher& rpc, ServerClock clock) {
    rpc.RegisterCommand("collectEventDeco", Timed(clock, CollectEventDeco));
    rpc.RegisterCommand("buyEventShopItem", Timed(clock, BuyEventShopItem));
}

} // namespace mirelon::localserver
