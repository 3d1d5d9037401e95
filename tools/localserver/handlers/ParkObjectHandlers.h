#pragma once

namespace mirelon::localserver {

class RpcDispatcher;

// The batch commands that place a park object from the warehouse (one per kind: "createGround",
// "createBuilding", "createDecoration", "createEnclosure", "createEnclosureDeco",
// "createEnclosureObject", "createAnimalInEnclosure"), checked against the player's park and
// warehouse (`ParkStore`) as an authoritative server checks them.
void RegisterParkObjectHandlers(RpcDispatcher& rpc);

} // namespace mirelon::localserver
