#include "server/account/FetchUserEventsCommand.h"

#include "platform/core/Log.h"
#include "server/commands/ExecutionBatchResult.h"

namespace mirelon::server {

FetchUserEventsCommand::FetchUserEventsCommand(FetchEventsDelegate onFetched)
    : _onFetched(std::move(onFetched)) {
    _batchType = BatchType::Instant;
}

void FetchUserEventsCommand::ActionDone(const ExecutionBatchResult& result) {
    if (result.Success()) {
        const nlohmann::json& data = result.Data();
        if (data.is_object() && data.contains("events") && data["events"].is_array()) {
            if (_onFetched) {
                _onFetched(data["events"]);
            }
        } else {
            platform::EngineLog::Warning("[Events] the answer of fetchUserEvents holds no \"events\" list");
        }
    }
    AbstractCommand::ActionDone(result);
}

} // namespace mirelon::server
