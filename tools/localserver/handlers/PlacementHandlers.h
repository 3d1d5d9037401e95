#pragma once

#include "localserver/handlers/CommandReplies.h"

namespace mirelon::localserver {

class RpcDispatcher;

// The batch commands that change what stands in the player's park: the update of each kind
// ("updateGround", "updateBuilding", … "updateAnimal"), its removal into the warehouse
// ("removeGround", … "collectAnimalFromEnclosure"), "replaceGround", the bulldozer's Fuel-paid
// "moveMultiple" and "removeMultiple", and a building's or enclosure's entrance link
// ("pathConnectionChanged"), checked against the player's own park and warehouse. A stored animal
// keeps its level, youth or cooldown in its stack, read at the clock's now (the system clock
// without one).
void RegisterPlacementHandlers(RpcDispatcher& rpc, ServerClock clock = {});

} // namespace mirelon::localserver
