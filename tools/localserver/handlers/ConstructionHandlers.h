#pragma once

#include "localserver/handlers/SimulationHandlers.h"

namespace mirelon::localserver {

class RpcDispatcher;

// The batch commands that finish a construction ("finishAnimal", "finishBuilding",
// "finishEnclosure"), pay to finish one ("accelerateAnimal", "accelerateBuilding",
// "accelerateEnclosure"), take a video's minutes off one ("accelerateBuildingConstructionTime",
// "accelerateEnclosureConstructionTime"), buy a further park ("buyPark") and claim a support
// reward ("fetchSupportReward"). The clock gives the server's Unix seconds (the system's by
// default).
void RegisterConstructionHandlers(RpcDispatcher& rpc, ServerClock clock = {});

} // namespace mirelon::localserver
