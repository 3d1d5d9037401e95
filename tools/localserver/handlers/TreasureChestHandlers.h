#pragma once

#include "localserver/handlers/SimulationHandlers.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace mirelon::localserver {

class RpcDispatcher;

// Picks a number in [0, total): the chest's draw. Without one, a random one.
using ChestDraw = std::function<std::int64_t(std::int64_t total)>;

// The treasure-chest building's chest over the first template of treasure_chest_templates.json
// and the building's "lottery_info", on this server's clock ("client_time" is not trusted).
// "openTreasureChest" refuses a chest that is not ready, draws one of the template's currency
// rewards by "chance", pays it and answers its record. "resetChestTimer" sells the wait for
// premium: "price_payed" must cover the price worked out here and the chest must still be
// waiting; the counter starts again from 0.
void RegisterTreasureChestHandlers(RpcDispatcher& rpc, ServerClock clock = {}, ChestDraw draw = {});

} // namespace mirelon::localserver
