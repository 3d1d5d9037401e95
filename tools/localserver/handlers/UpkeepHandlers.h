#pragma once

#include "localserver/handlers/SimulationHandlers.h"

namespace mirelon::localserver {

class RpcDispatcher;

// The upgrade commands of placed objects ("startUpgrade", "buyAccelerateUpgrade",
// "finishUpgrade") and the employees' "grantEmployeeXP". Without a clock, the system clock.
void RegisterUpkeepHandlers(RpcDispatcher& rpc, ServerClock clock = {});

} // namespace mirelon::localserver
