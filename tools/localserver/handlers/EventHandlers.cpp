#include "localserver/handlers/EventHandlers.h"

#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/handlers/Numbers.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::localserver {

namespace {

using nlohmann::json;

// The store package that breaks the piggy bank open, as the payment server books it.
constexpr const char* PiggyBankPackage = "com.corvane.mirelongame.piggybank";

std::string PaymentUserOf(const json& record) {
    const auto id = record.find("portal_game_unr");
    if (id == record.end()) {
        return {};
    }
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
    for (json& booking : *bookings) {
        if (booking.is_object() && booking.value("user", "") == user && !user.empty() &&
            booking.value("package", "") == PiggyBankPackage && !booking.value("piggy_bank_opened", false)) {
            return &booking;
        }
    }
    return nullptr;
}

// The piggy bank the store sold: booked once, only after a completed store purchase of its
// package and only with the coins the server counted.
CommandOutcome BuyPiggyBank(const json& entry, Session& session, ServerState& state) {
    ParkStore park = ParkStore::ForSession(session, state);
    const std::int64_t coins =
        WholeNumber(Member(entry, "spend_coins"), "spend_coins", 0, std::numeric_limits<std::int32_t>::max());
    json& bank = park.Record()["piggybank"];
    if (!bank.is_object()) {
        return CommandOutcome{false, "", json{{"message", "the player has no piggy bank"}}};
    }
    if (bank.value("collected", false)) {
        return CommandOutcome{false, "", json{{"message", "the piggy bank is collected already"}}};
    }
    const json& held = bank.contains("spend_coins") ? bank["spend_coins"] : json(0);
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
    bank["collected"] = true;
    return CommandOutcome{true, "", nullptr};
}

} // namespace

void RegisterEventHandlers(RpcDispatcher& rpc) {
    rpc.RegisterCommand("buyPiggyBank", BuyPiggyBank);
}

} // namespace mirelon::localserver
