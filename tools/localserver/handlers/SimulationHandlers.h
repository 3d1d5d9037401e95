#pragma once

#include <cstdint>
#include <functional>

namespace mirelon::localserver {

class RpcDispatcher;

// Unix seconds of the server's clock.
using ServerClock = std::function<std::int64_t()>;

// The batch command "updateParkSimulation": the client's report of its park, checked against the
// server's own clock and park (the time since the last report, the visitor maximum, the waste the
// absence makes) and answered with the server's periodic news. Without a clock, the system clock.
void RegisterSimulationHandlers(RpcDispatcher& rpc, ServerClock clock = {});

} // namespace mirelon::localserver
