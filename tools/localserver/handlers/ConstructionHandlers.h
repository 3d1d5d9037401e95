#pragma once

namespace mirelon::localserver {

class RpcDispatcher;

// The batch commands that finish a construction ("finishAnimal", "finishBuilding",
// "finishEnclosure"), buy a further park ("buyPark") and claim a support reward
// ("fetchSupportReward").
void RegisterConstructionHandlers(RpcDispatcher& rpc);

} // namespace mirelon::localserver
