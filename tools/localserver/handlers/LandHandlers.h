#pragma once

namespace mirelon::localserver {

class RpcDispatcher;

// The park's template tables ("getTerrain", "getEmployeeTeams", "getPopularityTemplates" of the
// "park" service) and the batch command that buys a park extension ("buyExtension").
void RegisterLandHandlers(RpcDispatcher& rpc);

} // namespace mirelon::localserver
