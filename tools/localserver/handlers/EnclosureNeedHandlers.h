#pragma once

#include "localserver/handlers/SimulationHandlers.h"

namespace mirelon::localserver {

class RpcDispatcher;

// The needs of an enclosure of the player's own park, met by hand ("feedEnclosure",
// "cleanEnclosure", "playWithAnimals") or paid at once ("accelerateFeeding", "accelerateCleaning",
// "acceleratePlaying"). Each is refused unless the enclosure holds animals whose species has the
// need and the need is due on the server's clock (its "food_time" / "care_time" / "play_time" less
// than one second away). The XP comes from the server's own species: n × "Xp" (fed by the food's
// factor 1/2/3, accelerated feeding by 3), plus, for a need met by hand in one of the species'
// "buffed_parks", the "park_xp_bonus_percentage" bonus; a "client_xp" that differs is refused. Feeding
// costs 0, "base_price" × n, or ceil("base_price" / 250) × n premium; an acceleration its buy option's
// price; a "price_payed" that differs is refused as a payment fault. The XP is added to the player,
// the price taken and the next due time set at now + the need's "Duration".
void RegisterEnclosureNeedHandlers(RpcDispatcher& rpc, ServerClock clock = {});

} // namespace mirelon::localserver
