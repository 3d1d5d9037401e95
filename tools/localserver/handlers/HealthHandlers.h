#pragma once

namespace mirelon::localserver {

class RpcDispatcher;

// "HealthStats"."sendStatus": the start-up milestones a client reports, kept in
// documents["health_stats"].
void RegisterHealthHandlers(RpcDispatcher& rpc);

} // namespace mirelon::localserver
