#pragma once

#include <nlohmann/json_fwd.hpp>

namespace mirelon::server {

class ExecutionBatch;

class IBatchManager {
public:
    virtual ~IBatchManager() = default;
    // Sends the batch's payloads and records the batch as pending.
    virtual void ExecuteBatch(ExecutionBatch& batch, const nlohmann::json& payloads) = 0;
    virtual ExecutionBatch& LazyBatch() = 0;
    // A sent batch is waiting for its reply.
    virtual bool BatchesPending() const = 0;
};

} // namespace mirelon::server
