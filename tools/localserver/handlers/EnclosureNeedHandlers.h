#pragma once

#include "localserver/ServerState.h"
#include "localserver/handlers/SimulationHandlers.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace mirelon::localserver {

class RpcDispatcher;

// The needs of an enclosure of the player's own park, met by hand ("feedEnclosure",
// "cleanEnclosure", "playWithAnimals") or paid at once ("accelerateFeeding", "accelerateCleaning",
// "acceleratePlaying"). Each is refused unless the enclosure holds animals whose species has the
// need and the need is due on the server's clock (its "food_time" / "care_time" / "play_time" less
// than one second away). The XP comes from the server's own species: n × "Xp" (fed by the food's
// factor 1/2/3, accelerated feeding by 3), plus, for a need met by hand in one of the species'
// "buffed_parks", the "park_xp_bonus_percentage" bonus, and the premium account's "PlayCareFood"
// bonus for the enclosure's ground, both taken from the XP with the running events' need bonus;
// a "client_xp" that differs is refused. Feeding
// costs 0, "base_price" × n, or ceil("base_price" / 250) × n premium; an acceleration its buy option's
// price; a "price_payed" that differs is refused as a payment fault. The XP is added to the player,
// the price taken and the next due time set at now + the need's "Duration".
void RegisterEnclosureNeedHandlers(RpcDispatcher& rpc, ServerClock clock = {});

// The running XP events' bonus part for a met need (0 care, 1 food, 2 play) of the species in an
// enclosure of that ground: base × percent / 100 − base for each animal-need bonus of the
// "user_events" fixture that covers them, summed, in the client's 32-bit arithmetic.
std::int32_t NeedEventBonusXp(const ServerState& state, int need, const std::string& speciesId,
                              const std::optional<std::string>& ground, std::int32_t base, std::int64_t now);

// The percent of the player's premium account's XP bonus for needs met in an enclosure of the
// ground; none without one.
std::optional<std::int64_t> PremiumNeedXpPercent(const ServerState& state, const nlohmann::json& player,
                                                 const std::string& ground);

} // namespace mirelon::localserver
