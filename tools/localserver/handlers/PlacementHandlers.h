#pragma once

namespace mirelon::localserver {

class RpcDispatcher;

// The batch commands that change what stands in the player's park: the update of each kind
// ("updateGround", "updateBuilding", … "updateAnimal"), its removal into the warehouse
// ("removeGround", … "collectAnimalFromEnclosure"), "replaceGround", the bulldozer's Fuel-paid
// "moveMultiple" and "removeMultiple", and a building's or enclosure's entrance link
// ("pathConnectionChanged"), checked against the player's own park and warehouse.
void RegisterPlacementHandlers(RpcDispatcher& rpc);

} // namespace mirelon::localserver
