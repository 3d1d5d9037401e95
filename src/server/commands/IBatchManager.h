#pragma once

#include <string>
#include <vector>

namespace mirelon::server {

class ExecutionBatch;

class IBatchManager {
public:
    virtual ~IBatchManager() = default;
    // Sends the batch's payloads and records the batch as pending.
    // payloads: one JSON text per entry, in queue order.
    virtual void ExecuteBatch(ExecutionBatch& batch, const std::vector<std::string>& payloads) = 0;
    virtual ExecutionBatch& LazyBatch() = 0;
    // A sent batch is waiting for its reply.
    virtual bool BatchesPending() const = 0;
    // Sends nothing more until the next initialisation: the queue and the answers on their way
    // are dropped (the account they belong to is gone).
    virtual void StopSending() = 0;
};

} // namespace mirelon::server
