#pragma once

#include "localserver/handlers/CommandReplies.h"

#include <cstdint>

namespace mirelon::localserver {

class RpcDispatcher;
struct ServerState;

// The most visitors any popularity level brings (the simulation document's "max_visitors"
// without a level table); no park reports more.
std::int64_t ParkVisitorCap(const ServerState& state);

// The batch command "updateParkSimulation": the client's report of its park, checked against the
// server's own clock and park (the time since the last report, the visitor maximum, the waste the
// absence makes) and answered with the server's periodic news. Without a clock, the system clock.
void RegisterSimulationHandlers(RpcDispatcher& rpc, ServerClock clock = {});

} // namespace mirelon::localserver
