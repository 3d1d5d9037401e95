#pragma once

#include "server/commands/ExecutionBatchResult.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::server {

// A server-side failure of a whole batch.
class BatchException {
public:
    template <class V> void Visit(V& v) {
        v("Message", _message);
        v("Code", _code);
    }
    const std::string& Message() const { return _message; }
    std::int32_t Code() const { return _code; }
    std::string ToString() const { return _message; }

private:
    std::string _message;
    std::int32_t _code = 0;
};

// The "result" of commands.executeBatch.
class ExecuteBatchResponse {
public:
    template <class V> void Visit(V& v) {
        v("batch", _batch);
        v("batch_id", _batchId);
        v("exception", _exception);
    }

    // Absent when the reply carried no "batch" list (for example only an exception).
    const std::optional<std::vector<ExecutionBatchResult>>& Batch() const { return _batch; }
    std::optional<std::vector<ExecutionBatchResult>>& Batch() { return _batch; }
    const std::string& BatchId() const { return _batchId; }
    void BatchId(std::string id) { _batchId = std::move(id); }
    const std::optional<BatchException>& Exception() const { return _exception; }

private:
    std::optional<std::vector<ExecutionBatchResult>> _batch;
    std::string _batchId;
    std::optional<BatchException> _exception;
};

} // namespace mirelon::server
