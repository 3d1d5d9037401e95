#pragma once

#include "kernel/messages/MessageSender.h"
#include "server/commands/ExecutionBatchEntry.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::kernel {
class IMessageBus;
}

namespace mirelon::server {

// One queue of command entries that goes to the server as a single call. At most one send of it
// is on its way at a time (ExecutingBatch); entries added meanwhile wait for the next send.
class ExecutionBatch {
public:
    // payloads: one JSON text per entry, in queue order.
    using Delegate = std::function<void(ExecutionBatch& batch, const std::vector<std::string>& payloads)>;

    ExecutionBatch(std::string id, std::int32_t batchSize, Delegate executionDelegate,
                   kernel::IMessageBus& bus);
    ExecutionBatch(const ExecutionBatch&) = delete;
    ExecutionBatch& operator=(const ExecutionBatch&) = delete;

    const std::string& Id() const { return _id; }

    // Queues the entry (publishing PendingBatchMessage for the first entry of an empty queue) and
    // sends once the queue holds the batch size.
    void AddBatchAction(ExecutionBatchEntry entry);
    // Sends the whole queue unless a send is on its way or the queue is empty.
    void Execute();
    void CheckExecutionBatch();

    // The entries on their way; nothing while none is.
    const std::optional<std::vector<ExecutionBatchEntry>>& ExecutingBatch() const { return _executingBatch; }
    std::size_t QueuedCount() const { return _queuedBatch ? _queuedBatch->size() : 0; }
    // Whether an entry on its way or still queued matches.
    bool HoldsEntry(const std::function<bool(const ExecutionBatchEntry&)>& matches) const;

    // The manager's side: end the send on its way and hand over its entries.
    std::vector<ExecutionBatchEntry> ReleaseExecuting();
    // Puts entries back in front of the queue, in their order.
    void RequeueFront(std::vector<ExecutionBatchEntry> entries);
    std::vector<ExecutionBatchEntry> TakeQueued();

private:
    std::string _id;
    std::int32_t _batchSize;
    Delegate _executionDelegate;
    kernel::IMessageBus& _bus;
    std::optional<std::vector<ExecutionBatchEntry>> _queuedBatch;
    std::optional<std::vector<ExecutionBatchEntry>> _executingBatch;
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::server
