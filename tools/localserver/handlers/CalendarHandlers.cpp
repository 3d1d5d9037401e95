/*
 * Resolves event dates against the server's day and lets a player open calendar doors, either
 * today's for free or a missed one for a price. Both commands look the event up through
 * EventsAsOf, so doors are judged by the same dates that function serves. Each handler reads its
 * parameters, finds the live event, runs CheckDoor, applies its own day rule and calls OpenDoor
 * last. The opened days and the balances live in the player's record, so a door opened by one
 * command counts as open for the other.
 */
#include "localserver/handlers/CalendarHandlers.h"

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
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace mirelon::localserver {

namespace {

using json = nlohmann::json;

constexpr std::int64_t SecondsPerDay = 86400;

// A missing key, a null value or a non-object gives the fallback; other values must be whole
// numbers. The limits are half the 64-bit range, so the sum or difference of two results can't
// overflow.
std::int64_t Stored(const json& object, const char* key, std::int64_t fallback = 0) {
    const auto it = object.is_object() ? object.find(key) : object.end();
    if (it == object.end() || it->is_null()) {
        return fallback;
    }
    return WholeNumber(*it, key, INT64_MIN / 2, INT64_MAX / 2, RpcFault::InternalError);
}

// The listed calendar event of that id that has started and is not removed yet, as served now.
std::optional<json> LiveCalendar(const ServerState& state, const std::string& id, std::int64_t now) {
    const auto events = state.documents.find("user_events");
    if (events == state.documents.end() || !events->is_array()) {
        return std::nullopt;
    }
    // EventsAsOf returns a temporary list, so the match is handed back as a copy, not as a pointer
    // into it.
    for (const json& event : EventsAsOf(*events, now)) {
        // The start is inclusive and the removal exclusive. The "end_date" isn't tested, so doors
        // still open between the end and the removal. Without a "remove_date" the value is 0 and
        // the event doesn't count as live.
        if (event.is_object() && event.value("_id", "") == id && event.value("type", "") == "CalendarEvent" &&
            Stored(event, "start_date") <= now && now < Stored(event, "remove_date")) {
            return event;
        }
    }
    return std::nullopt;
}

// The result points into the event and is valid only as long as that event lives. The first reward
// with the day wins. A reward without a "day" reads as 0, which the commands can't ask for because
// they require at least 1.
const json* DoorReward(const json& event, std::int64_t day) {
    const auto rewards = event.find("rewards");
    if (rewards == event.end() || !rewards->is_array()) {
        return nullptr;
    }
    for (const json& reward : *rewards) {
        if (reward.is_object() && Stored(reward, "day") == day) {
            return &reward;
        }
    }
    return nullptr;
}

// The door is checked; the error text, or empty when it may open.
std::string CheckDoor(const std::optional<json>& event, const json& record, std::int64_t day,
                      const std::string& id) {
    // This test must stay first, since the next one dereferences the event.
    if (!event.has_value()) {
        return "no running calendar event " + id;
    }
    if (DoorReward(*event, day) == nullptr) {
        return "calendar event " + id + " has no door " + std::to_string(day);
    }
    const auto opened = record.find("event_calendar_days");
    // A missing or non-array list means that no door is open yet. Entries that aren't integers are
    // passed over before get() is reached.
    if (opened != record.end() && opened->is_array() &&
        std::any_of(opened->begin(), opened->end(),
                    [day](const json& d) { return d.is_number_integer() && d.get<std::int64_t>() == day; })) {
        return "door " + std::to_string(day) + " is open already";
    }
    return {};
}

// Appends the day and books the door's first action when it grants a balance.
void OpenDoor(const json& event, json& record, std::int64_t day) {
    // Indexing creates a null member when the list is missing, which the check below turns into an
    // empty array so that push_back has an array to extend.
    json& opened = record["event_calendar_days"];
    if (!opened.is_array()) {
        opened = json::array();
    }
    opened.push_back(day);
    // DoorReward can't be null here because CheckDoor has already found the day's reward. OpenDoor
    // must therefore not be called without that check.
    const json& actions = DoorReward(event, day)->value("actions", json::array());
    // Only the first action is looked at. With no action, or one of another type, the door still
    // counts as opened but no balance changes.
    if (!actions.is_array() || actions.empty() || !actions[0].is_object() ||
        actions[0].value("type", "") != "GrantBalanceAction") {
        return;
    }
    const std::int64_t currency = CurrencyIndex(actions[0].value("currency", json(0)));
    // A negative index means an unknown currency and must not reach the BalanceKeys lookup below.
    if (currency < 0) {
        throw RpcFault(RpcFault::InternalError, "a calendar door grants an unknown currency");
    }
    const std::int64_t amount =
        WholeNumber(actions[0].value("amount", json(0)), "amount", 0, INT32_MAX, RpcFault::InternalError);
    json& balance = BalanceOf(record);
    const char* key = BalanceKeys[static_cast<std::size_t>(currency)];
    balance[key] = Stored(balance, key) + amount;
}

// Doors count from 1: 90000 seconds after the start, 90000 / 86400 is 1, so today's door is 2. The
// division rounds down only while now is not before the start, which holds for an event from
// LiveCalendar.
std::int64_t Today(const json& event, std::int64_t now) {
    return (now - Stored(event, "start_date")) / SecondsPerDay + 1;
}

// A wrongly typed id throws as a malformed request, while a well-formed id of no running event is
// answered later by CheckDoor's error text.
std::string EventId(const json& entry) {
    const json& value = Member(entry, "event_id");
    if (!value.is_string()) {
        throw RpcFault(RpcFault::InvalidParams, "event_id must be a string");
    }
    return value.get<std::string>();
}

CommandOutcome RedeemDoor(const json& entry, Session& session, ServerState& state, std::int64_t now) {
    const std::string id = EventId(entry);
    const std::int64_t day = WholeNumber(Member(entry, "day"), "day", 1, INT32_MAX);
    const std::optional<json> event = LiveCalendar(state, id, now);
    ParkStore park = ParkStore::ForSession(session, state);
    json& record = park.Record();
    if (const std::string error = CheckDoor(event, record, day, id); !error.empty()) {
        return Refused(error);
    }
    // The day rule stays out of CheckDoor because buying needs the opposite one. The event is
    // known to be present from here on.
    if (day != Today(*event, now)) {
        return Refused("door " + std::to_string(day) + " is not today's (" +
                       std::to_string(Today(*event, now)) + ")");
    }
    OpenDoor(*event, record, day);
    return CommandOutcome{true, "", nullptr};
}

CommandOutcome BuyDoor(const json& entry, Session& session, ServerState& state, std::int64_t now) {
    const std::string id = EventId(entry);
    const std::int64_t day = WholeNumber(Member(entry, "day"), "day", 1, INT32_MAX);
    // Negative prices pass the parsing, so a wrong amount is answered with a payment fault further
    // down and not as a malformed parameter.
    const std::int64_t paid = WholeNumber(Member(entry, "price_payed"), "price_payed", INT32_MIN, INT32_MAX);
    const std::optional<json> event = LiveCalendar(state, id, now);
    ParkStore park = ParkStore::ForSession(session, state);
    json& record = park.Record();
    if (const std::string error = CheckDoor(event, record, day, id); !error.empty()) {
        return PaymentFault(FailureInvalid, error);
    }
    // If today's door is 5, doors 1 to 4 can be bought; door 5 is refused here because it can be
    // redeemed for free.
    if (day >= Today(*event, now)) {
        return PaymentFault(FailureInvalid, "door " + std::to_string(day) + " is not a missed one");
    }
    // The loop runs to the end of the list, so the last option with this id sets the price.
    const json* option = nullptr;
    if (const auto options = state.documents.find("buy_options");
        options != state.documents.end() && options->is_array()) {
        for (const json& candidate : *options) {
            if (candidate.is_object() && candidate.value("_id", "") == "buy_calendar_event_reward_price") {
                option = &candidate;
            }
        }
    }
    if (option == nullptr || !option->contains("price") || !(*option)["price"].is_object()) {
        return PaymentFault(FailureInvalid, "no buy_calendar_event_reward_price buy option");
    }
    const json& price = (*option)["price"];
    const std::int64_t cost =
        WholeNumber(price.value("price", json(0)), "price", 0, INT32_MAX, RpcFault::InternalError);
    const std::int64_t currency = CurrencyIndex(price.value("Currency", json(0)));
    if (currency < 0) {
        return PaymentFault(FailureInvalid, "the calendar door's price has an unknown currency");
    }
    // The client's figure is only compared; the amount charged below is the server's own cost.
    if (paid != cost) {
        return PaymentFault(FailureInvalid, "price_payed " + std::to_string(paid) + " is not the price " +
                                                std::to_string(cost));
    }
    json& balance = BalanceOf(record);
    const char* key = BalanceKeys[static_cast<std::size_t>(currency)];
    const std::int64_t owned = Stored(balance, key);
    // A balance equal to the cost is enough. Currency 1 has its own failure code, so the reply
    // tells which kind of balance fell short.
    if (owned < cost) {
        return PaymentFault(currency == 1 ? FailureBalancePremium : FailureBalance,
                            std::string(key) + " " + std::to_string(owned) + " below " +
                                std::to_string(cost));
    }
    // The charge is written before OpenDoor, which reads the balance afresh when it adds the
    // reward. With 100 owned, a cost of 30 and a reward of 50 in the same currency, the balance
    // goes to 70 and then 120.
    balance[key] = owned - cost;
    CountPayment(record, key, static_cast<double>(cost));
    OpenDoor(*event, record, day);
    return CommandOutcome{true, "", json{{"Result", 0}}};
}

} // namespace

json EventsAsOf(const json& events, std::int64_t now) {
    if (!events.is_array()) {
        return json::array();
    }
    // The dates are filled in on a copy, so the stored events keep their relative form and are
    // resolved anew at each call.
    json served = events;
    for (json& event : served) {
        if (!event.is_object() || !event.contains("start_days_ago")) {
            continue;
        }
        const std::int64_t ago = Stored(event, "start_days_ago");
        // The double remainder keeps the seconds since midnight non-negative even for a time
        // before 1970. For now = 200000 and one day ago, 27200 seconds have passed since midnight
        // at 172800, so the start is 86400 and Today gives door 2.
        const std::int64_t start =
            (now - ((now % SecondsPerDay) + SecondsPerDay) % SecondsPerDay) - ago * SecondsPerDay;
        event["start_date"] = start;
        event["end_date"] = start + Stored(event, "end_days") * SecondsPerDay;
        // Without "remove_days" the event is removed at its end. Both day counts must be read
        // before the loop below erases them.
        event["remove_date"] =
            start + Stored(event, "remove_days", Stored(event, "end_days")) * SecondsPerDay;
        for (const char* key : {"start_days_ago", "end_days", "remove_days"}) {
            event.erase(key);
        }
    }
    return served;
}

void RegisterCalendarHandlers(RpcDispatcher& rpc, ServerClock clock) {
    // Timed supplies the current time as the handlers' last argument, so one command works with a
    // single value of now throughout.
    rpc.RegisterCommand("redeemCalendarEventReward", Timed(clock, RedeemDoor));
    rpc.RegisterCommand("buyCalendarEventReward", Timed(clock, BuyDoor));
}

} // namespace mirelon::localserver
