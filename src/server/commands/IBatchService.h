#pragma once

#include "kernel/messages/TerminateGameMessage.h"
#include "platform/core/Event.h"

#include <nlohmann/json_fwd.hpp>
#include <string>

namespace mirelon::server {

class ExecuteBatchResponse;

// What the batch needs of the transport: send one batch call ("commands" / "executeBatch" with
// the params [payloads, batchId]) and hear its reply or its failure.
class IBatchService {
public:
    virtual ~IBatchService() = default;

    // payloads: a JSON array, one payload per entry in queue order.
    virtual void ExecuteBatch(const nlohmann::json& payloads, const std::string& batchId) = 0;

    virtual platform::Event<const ExecuteBatchResponse&>& OnComplete() = 0;
    virtual platform::Event<const kernel::WebErrorInfo&>& OnError() = 0;
};

} // namespace mirelon::server
