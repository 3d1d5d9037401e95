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

// The piggy bank the store sold: booked once, and only with the coins the server counted.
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
    bank["collected"] = true;
    return CommandOutcome{true, "", nullptr};
}

} // namespace

void RegisterEventHandlers(RpcDispatcher& rpc) {
    rpc.RegisterCommand("buyPiggyBank", BuyPiggyBank);
}

} // namespace mirelon::localserver
