/*
 * Handles the purchase of a piggy bank and the payout tied to it, in two stages. BuyPiggyBank
 * checks the coins, uses up one store booking and writes the reward into that booking;
 * CreditBookingRewards turns such a reward into balance when the booking is collected. Between
 * them, BookingCollectable holds a piggy-bank booking back until "piggy_bank_opened" is set. The
 * bookings under "payment_server" are thus the link between the stages, and the purchase command
 * itself changes no balance.
 */
#include "localserver/handlers/EventHandlers.h"

#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/RpcFault.h"
#include "localserver/handlers/Balances.h"
#include "localserver/handlers/Numbers.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::localserver {

namespace {

using nlohmann::json;

std::string PaymentUserOf(const json& record) {
    const auto id = record.find("portal_game_unr");
    if (id == record.end()) {
        return {};
    }
    // Bookings are matched by text, so a numeric id such as 42 becomes "42" here.
    return id->is_string() ? id->get<std::string>() : id->dump();
}

// The player's store booking of the piggy-bank package that no piggy bank has used yet; null
// without one, so a bank is only ever opened by a purchase that really went through.
json* UnusedPiggyBankBooking(const json& record, ServerState& state) {
    const auto section = state.documents.find("payment_server");
    if (section == state.documents.end() || !section->is_object()) {
        return nullptr;
    }
    const auto bookings = section->find("bookings");
    if (bookings == section->end() || !bookings->is_array()) {
        return nullptr;
    }
    const std::string user = PaymentUserOf(record);
    // The first match in list order is taken. The test for an empty user matters because a booking
    // without "user" also reads as empty, and a player without an id would otherwise match it. The
    // pointer leads into the state's document, so writes through it change the stored booking.
    for (json& booking : *bookings) {
        if (booking.is_object() && booking.value("user", "") == user && !user.empty() &&
            booking.value("package", "") == PiggyBankPackage && !booking.value("piggy_bank_opened", false)) {
            return &booking;
        }
    }
    return nullptr;
}

// The listed piggy-bank event's tier at the coins (the highest "min_value" reached) as the reward
// that opens it; null without such an event or a reached tier.
json PiggyBankPayout(const ServerState& state, std::int64_t coins) {
    const auto events = state.documents.find("user_events");
    if (events == state.documents.end() || !events->is_array()) {
        return nullptr;
    }
    for (const json& event : *events) {
        if (!event.is_object() || event.value("type", "") != "PiggyBankEvent" ||
            !event.value("tiers", json()).is_array()) {
            continue;
        }
        const json* reached = nullptr;
        for (const json& tier : event["tiers"]) {
            const std::int64_t min = WholeNumber(tier.value("min_value", json(0)), "min_value", INT32_MIN,
                                                 INT32_MAX, RpcFault::InternalError);
            // The order of the tiers does not matter: with minimums 500, 0 and 100 and 250 coins,
            // 500 is out of reach, 0 is taken and 100 replaces it. Between equal minimums the
            // later tier wins.
            if (min <= coins && (reached == nullptr || min >= reached->value("min_value", 0LL))) {
                reached = &tier;
            }
        }
        // The first piggy-bank event with a tier list decides; when none of its tiers is reached,
        // later events are not tried.
        if (reached == nullptr) {
            return nullptr;
        }
        return json{{"type", "OpenPiggyBankAction"},
                    {"event_id", event.value("_id", "")},
                    {"collected_coins", coins},
                    {"tier", *reached}};
    }
    return nullptr;
}

// The piggy bank the store sold: booked once, only after a completed store purchase of its
// package and only with the coins the server counted.
CommandOutcome BuyPiggyBank(const json& entry, Session& session, ServerState& state) {
    ParkStore park = ParkStore::ForSession(session, state);
    const std::int64_t coins =
        WholeNumber(Member(entry, "spend_coins"), "spend_coins", 0, std::numeric_limits<std::int32_t>::max());
    // The tests run from the bank's own state to the store booking, and nothing is marked until
    // all have passed. A bank refused for a wrong coin count therefore does not use up the
    // purchase.
    json& bank = park.Record()["piggybank"];
    if (!bank.is_object()) {
        return CommandOutcome{false, "", json{{"message", "the player has no piggy bank"}}};
    }
    if (bank.value("collected", false)) {
        return CommandOutcome{false, "", json{{"message", "the piggy bank is collected already"}}};
    }
    const json& held = bank.contains("spend_coins") ? bank["spend_coins"] : json(0);
    // Comparing as doubles lets a stored 250.0 match a sent 250, while 250.5 does not. Counts
    // within the 32-bit range are exact in a double.
    if (!held.is_number() || held.get<double>() != static_cast<double>(coins)) {
        return CommandOutcome{false, "",
                              json{{"message", "the piggy bank holds " + held.dump() + " coins, not " +
                                                   std::to_string(coins)}}};
    }
    json* booking = UnusedPiggyBankBooking(park.Record(), state);
    if (booking == nullptr) {
        return CommandOutcome{false, "", json{{"message", "no completed purchase of the piggy bank"}}};
    }
    (*booking)["piggy_bank_opened"] = true;
    // The reward is attached only if a tier was reached. Without one the booking still counts as
    // opened, so it can be collected but brings no piggy-bank balance.
    if (json reward = PiggyBankPayout(state, coins); !reward.is_null()) {
        (*booking)["granted_rewards"] = json::array({std::move(reward)});
    }
    // This closes the bank itself, while the flag on the booking keeps the same purchase from
    // opening another one.
    bank["collected"] = true;
    return CommandOutcome{true, "", nullptr};
}

} // namespace

// Bookings of other packages are ready at once; only the piggy bank's has to wait for
// BuyPiggyBank.
bool BookingCollectable(const json& booking) {
    return booking.value("package", "") != PiggyBankPackage || booking.value("piggy_bank_opened", false);
}

// The booking is read but not marked here, so the caller has to make sure each booking is credited
// once; a second call would add the same amounts again. Rewards of other types and actions other
// than balance grants are passed over.
void CreditBookingRewards(json& record, const json& booking) {
    for (const json& reward : booking.value("granted_rewards", json::array())) {
        if (!reward.is_object() || reward.value("type", "") != "OpenPiggyBankAction") {
            continue;
        }
        const json tier = reward.value("tier", json::object());
        for (const json& action : tier.is_object() ? tier.value("actions", json::array()) : json::array()) {
            if (!action.is_object() || action.value("type", "") != "GrantBalanceAction") {
                continue;
            }
            const std::int64_t currency = CurrencyIndex(action.value("currency", json(0)));
            if (currency < 0) {
                throw RpcFault(RpcFault::InternalError, "a piggy-bank tier grants an unknown currency");
            }
            const std::int64_t amount =
                WholeNumber(action.value("amount", json(0)), "amount", 0, INT32_MAX, RpcFault::InternalError);
            json& balance = BalanceOf(record);
            const char* key = BalanceKeys[static_cast<std::size_t>(currency)];
            // A balance the record does not hold yet starts from 0, and several grants of one
            // currency add up.
            balance[key] = balance.value(key, 0LL) + amount;
        }
    }
}

void RegisterEventHandlers(RpcDispatcher& rpc) {
    rpc.RegisterCommand("buyPiggyBank", BuyPiggyBank);
}

} // namespace mirelon::localserver
