#pragma once

#include "kernel/seams/IEntityHandle.h"

namespace mirelon::server {

class ExecutionBatchResult;

// Receives the server's result of one batch entry (every command is one).
class IExecutionBatchTarget {
public:
    virtual ~IExecutionBatchTarget() = default;
    // The game entity the command concerns.
    virtual kernel::IEntityHandle* GetEntity() = 0;
    virtual void ActionDone(const ExecutionBatchResult& result) = 0;
    virtual void ActionFailed(const ExecutionBatchResult& result) = 0;
};

} // namespace mirelon::server
