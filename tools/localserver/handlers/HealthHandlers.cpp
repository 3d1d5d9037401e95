/*
 * Records each reported status code with its session's id, in the order the reports arrive.
 */
#include "localserver/handlers/HealthHandlers.h"

#include "localserver/RpcDispatcher.h"
#include "localserver/handlers/Numbers.h"

#include <string>

namespace mirelon::localserver {

void RegisterHealthHandlers(RpcDispatcher& rpc) {
    rpc.Register(
        "HealthStats", "sendStatus", [](const nlohmann::json& params, Session& session, ServerState& state) {
            ExpectParams(params, 1, "sendStatus");
            const std::int64_t code = WholeNumber(params[0], "status code", 100, 400);
            // The range alone would let 250 through; with this check only 100, 200, 300 and 400
            // pass.
            if (code % 100 != 0) {
                throw RpcFault(RpcFault::InvalidParams, "unknown status code " + std::to_string(code));
            }
            // On the first report the entry is created as null, which push_back turns into a list.
            state.documents["health_stats"].push_back(
                nlohmann::json{{"session", session.id}, {"code", code}});
            return nlohmann::json(true);
        });
}

} // namespace mirelon::localserver
