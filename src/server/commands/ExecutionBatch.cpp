/*
 * Keeps command entries in two slots, queued and executing, and moves them between the two.
 * Execute shifts the whole queue into the executing slot and hands the payload texts to the
 * delegate. The slot stays taken until ReleaseExecuting is called, and until then Execute does
 * nothing.
 */
#include "server/commands/ExecutionBatch.h"

#include "kernel/services/IMessageBus.h"
#include "platform/json/Writer.h"
#include "server/commands/PendingBatchMessage.h"

#include <algorithm>
#include <iterator>
#include <nlohmann/json.hpp>
#include <utility>

namespace mirelon::server {

nlohmann::json ExecutionBatchEntry::Payload() const {
    if (UseMultipleDataInstances) {
        return nlohmann::json{{"action", Action},
                              {"instances", DataInstances ? *DataInstances : nlohmann::json::array()}};
    }
    return Data ? *Data : nlohmann::json::object();
}

std::string ExecutionBatchEntry::PayloadText() const {
    // The several-instances form is built from Action and DataInstances, so a stored Text is not
    // used for it.
    if (Text && !UseMultipleDataInstances) {
        return *Text;
    }
    return platform::json::WriteText(Payload());
}

ExecutionBatch::ExecutionBatch(std::string id, std::int32_t batchSize, Delegate executionDelegate,
                               kernel::IMessageBus& bus)
    : _id(std::move(id)), _batchSize(batchSize), _executionDelegate(std::move(executionDelegate)), _bus(bus) {
}

void ExecutionBatch::AddBatchAction(ExecutionBatchEntry entry) {
    if (!_queuedBatch) {
        _queuedBatch.emplace();
    }
    if (_queuedBatch->empty()) {
        // Published before the entry is added: a receiver called during Publish still finds
        // QueuedCount at 0.
        _bus.Publish(PendingBatchMessage(_sender, true));
    }
    _queuedBatch->push_back(std::move(entry));
    CheckExecutionBatch();
}

void ExecutionBatch::CheckExecutionBatch() {
    if (QueuedCount() >= static_cast<std::size_t>(_batchSize)) {
        Execute();
    }
}

void ExecutionBatch::Execute() {
    if (_executingBatch || QueuedCount() == 0) {
        return;
    }
    // Moved before the delegate runs, so entries added during the send start a new queue.
    _executingBatch = std::move(*_queuedBatch);
    _queuedBatch.reset();
    std::vector<std::string> payloads;
    payloads.reserve(_executingBatch->size());
    for (const auto& entry : *_executingBatch) {
        payloads.push_back(entry.PayloadText());
    }
    try {
        _executionDelegate(*this, payloads);
    } catch (...) {
        // A send that never left must not block every later one.
        RequeueFront(ReleaseExecuting());
        throw;
    }
}

bool ExecutionBatch::HoldsEntry(const std::function<bool(const ExecutionBatchEntry&)>& matches) const {
    for (const auto* entries : {&_executingBatch, &_queuedBatch}) {
        if (*entries && std::any_of((*entries)->begin(), (*entries)->end(), matches)) {
            return true;
        }
    }
    return false;
}

std::vector<ExecutionBatchEntry> ExecutionBatch::ReleaseExecuting() {
    std::vector<ExecutionBatchEntry> entries;
    if (_executingBatch) {
        // The reset matters: a moved-from optional still holds a vector, and Execute would take
        // the batch for executing.
        entries = std::move(*_executingBatch);
        _executingBatch.reset();
    }
    return entries;
}

void ExecutionBatch::RequeueFront(std::vector<ExecutionBatchEntry> entries) {
    if (entries.empty()) {
        return;
    }
    // With A and B released and C queued, the queue becomes A, B, C. The size is not checked here,
    // so the queue may exceed the batch size until the next Execute.
    if (_queuedBatch) {
        entries.insert(entries.end(), std::make_move_iterator(_queuedBatch->begin()),
                       std::make_move_iterator(_queuedBatch->end()));
    }
    _queuedBatch = std::move(entries);
}

std::vector<ExecutionBatchEntry> ExecutionBatch::TakeQueued() {
    std::vector<ExecutionBatchEntry> entries;
    if (_queuedBatch) {
        entries = std::move(*_queuedBatch);
        _queuedBatch.reset();
    }
    return entries;
}

} // namespace mirelon::server
