#pragma once

#include "kernel/messages/TerminateError.h"
#include "platform/core/EventFwd.h"

#include <string>
#include <vector>

namespace mirelon::server {

class ExecuteBatchResponse;

// What the batch needs of the transport: send one batch call ("commands" / "executeBatch" with
// the params [payloads, batchId]) and hear its reply or its failure.
class IBatchService {
public:
    virtual ~IBatchService() = default;

    // payloads: one JSON text per entry, in queue order; they go on the wire as written, so each
    // keeps the key order its command declared.
    virtual void ExecuteBatch(const std::vector<std::string>& payloads, const std::string& batchId) = 0;

    virtual platform::Event<const ExecuteBatchResponse&>& OnComplete() = 0;
    virtual platform::Event<const kernel::WebErrorInfo&>& OnError() = 0;
};

} // namespace mirelon::server
