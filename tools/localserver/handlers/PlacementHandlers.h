#pragma once

namespace mirelon::localserver {

class RpcDispatcher;

// The batch commands that change what stands in the player's park: the update of each kind
// ("updateGround", "updateBuilding", … "updateAnimal"), its removal into the warehouse
// ("removeGround", … "collectAnimalFromEnclosure"), "replaceGround", and the bulldozer's Fuel-paid
// "moveMultiple" and "removeMultiple", checked against the player's own park and warehouse.
void RegisterPlacementHandlers(RpcDispatcher& rpc);

} // namespace mirelon::localserver
