/*
 * Sends queued commands to the server in batches and routes each reply back to the commands. The
 * timer, some bus messages and a full queue lead to Execute on the lazy batch, which calls back
 * into ExecuteBatch here through the delegate set in the constructor. The reply later enters
 * OnBatchComplete or OnBatchError, and both must release the executing entries, because the batch
 * starts no new send while it holds some. DeInitializeSelf reads _failureSeen and _stopped to
 * choose between sending and dropping what is still queued; InitializeSelf clears both.
 */
#include "server/commands/BatchManager.h"

#include "kernel/messages/GameStateMessages.h"
#include "kernel/messages/TerminateGameMessage.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IUpdater.h"
#include "kernel/services/Logger.h"
#include "platform/core/Event.h"
#include "platform/core/Log.h"
#include "server/commands/ExecuteBatchResponse.h"
#include "server/commands/IBatchService.h"
#include "server/commands/IExecutionBatchTarget.h"
#include "server/seams/SwitchToOtherUserParkMessage.h"

#include <algorithm>
#include <exception>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::server {

namespace {

constexpr const char* Tag = "<color=#870909>[Commands]</color> ";

// Takes the name from where the entry's form keeps it: Action for the several-instances form,
// otherwise "command_name" inside Data. Missing Data or a missing name ends in "(unnamed)".
std::string NameOf(const ExecutionBatchEntry& entry) {
    if (entry.UseMultipleDataInstances) {
        return entry.Action;
    }
    if (entry.Data && entry.Data->is_object()) {
        const auto it = entry.Data->find("command_name");
        // get<std::string> throws on a value of another type, and Fail calls NameOf outside
        // Isolated, so the type is tested first.
        if (it != entry.Data->end() && it->is_string()) {
            return it->get<std::string>();
        }
    }
    return "(unnamed)";
}

// Runs one entry's callback so that its failure cannot stop the others or the clean-up. The
// failure is a game error: its Error line opens the error popup, whose button reloads.
template <class F> void Isolated(const ExecutionBatchEntry& entry, F&& callback) {
    try {
        callback();
    } catch (const std::exception& e) {
        kernel::Logger::Log(std::string(Tag) + "Result handling of '" + NameOf(entry) +
                                "' threw: " + e.what(),
                            kernel::LogLevel::Error);
    } catch (...) {
        kernel::Logger::Log(std::string(Tag) + "Result handling of '" + NameOf(entry) + "' threw",
                            kernel::LogLevel::Error);
    }
}

// Reports a failure the server did not state itself: the reason becomes the result's data as a
// JSON string, and the target hears it through ActionFailed, as it does for a refused command.
void Fail(const ExecutionBatchEntry& entry, const char* reason) {
    if (!entry.Target) {
        return;
    }
    const ExecutionBatchResult result(NameOf(entry), false, nlohmann::json(reason));
    Isolated(entry, [&] { entry.Target->ActionFailed(result); });
}

} // namespace

// The delegate captures this, but the batch only stores it here and calls it from Execute, so it
// never runs on a half-built manager.
BatchManager::BatchManager(kernel::IMessageBus& messageBus, IBatchService* batchService)
    : InitializableService(messageBus), _batchService(batchService),
      _lazyBatch(
          LazyBatchId, LazyBatchSize,
          [this](ExecutionBatch& batch, const std::vector<std::string>& payloads) {
              ExecuteBatch(batch, payloads);
          },
          messageBus) {}

BatchManager::~BatchManager() {
    if (_updater != nullptr) {
        _updater->RemoveUpdatable(this);
    }
}

void BatchManager::ExecuteBatch(ExecutionBatch& batch, const std::vector<std::string>& payloads) {
    // The throw passes through ExecutionBatch::Execute, which puts the entries back in the queue
    // before it rethrows.
    if (_batchService == nullptr) {
        throw std::logic_error("BatchManager has no batch service");
    }
    // Execute has already moved the queue into the executing slot. Releasing it here discards the
    // entries and frees the slot; the normal return keeps Execute from requeuing them.
    if (_stopped) {
        for (const auto& entry : batch.ReleaseExecuting()) {
            platform::EngineLog::Warning(std::string(Tag) + "Dropped '" + NameOf(entry) +
                                         "' unsent (stopped)");
        }
        return;
    }
    // Sent before it is recorded: if the service throws, BatchesPending does not count a batch
    // that was never handed over.
    _batchService->ExecuteBatch(payloads, batch.Id());
    if (std::find(_pendingBatches.begin(), _pendingBatches.end(), &batch) == _pendingBatches.end()) {
        _pendingBatches.push_back(&batch);
    }
}

void BatchManager::SetUpdater(kernel::IUpdater* updater) {
    // Kept so that the destructor can remove this object from the same updater, which must
    // therefore still exist then.
    _updater = updater;
    if (_updater != nullptr) {
        _updater->AddUpdatable(this);
    }
}

bool BatchManager::TimedUpdate(float dtime, bool /*calledFromBackground*/) {
    _lazyBatchTimer += dtime;
    // The timer restarts at 0 and drops the remainder: steps of 0.75 send at 2.25, and the next
    // count starts from 0, not 0.25. If Execute throws, the timer is not reset and the next update
    // tries again.
    if (_lazyBatchTimer >= static_cast<float>(_batchTimerDelay)) {
        _lazyBatch.Execute();
        _lazyBatchTimer = 0;
    }
    return true;
}

// Restarting the timer gives the next timed send a full interval. While a send is on its way
// Execute does nothing, and the queue stays for a later call.
void BatchManager::Flush() {
    _lazyBatch.Execute();
    _lazyBatchTimer = 0;
}

void BatchManager::StopSending() {
    // Commands can still be queued after this; ExecuteBatch drops them when their send comes due.
    _stopped = true;
    platform::EngineLog::Info(std::string(Tag) + "Sending stopped until the next start");
    // The targets hear neither ActionDone nor ActionFailed. A reply that still arrives finds no
    // executing batch and is ignored in OnBatchComplete.
    for (const auto& entry : _lazyBatch.ReleaseExecuting()) {
        platform::EngineLog::Warning(std::string(Tag) + "Dropped the answer of '" + NameOf(entry) +
                                     "' (stopped)");
    }
    for (const auto& entry : _lazyBatch.TakeQueued()) {
        platform::EngineLog::Warning(std::string(Tag) + "Dropped '" + NameOf(entry) + "' unsent (stopped)");
    }
    _pendingBatches.clear();
}

void BatchManager::InitializeSelf() {
    _failureSeen = false;
    _stopped = false;
    // Without a service the manager still initialises; the first attempt to send then throws in
    // ExecuteBatch.
    if (_batchService != nullptr) {
        _completeSubscription = _batchService->OnComplete().Subscribe(
            [this](const ExecuteBatchResponse& r) { OnBatchComplete(r); });
        _errorSubscription =
            _batchService->OnError().Subscribe([this](const kernel::WebErrorInfo& e) { OnBatchError(e); });
    }
    AddSubscribtionForCleanup(_bus->Subscribe<kernel::GamePausedMessage>([this](const auto&) { Flush(); }));
    AddSubscribtionForCleanup(_bus->Subscribe<kernel::GameExitMessage>([this](const auto&) { Flush(); }));
    AddSubscribtionForCleanup(
        _bus->Subscribe<SwitchToOtherUserParkMessage>([this](const auto&) { Flush(); }));
    AddSubscribtionForCleanup(
        _bus->Subscribe<kernel::TerminateGameMessage>([this](const kernel::TerminateGameMessage& m) {
            // Other error types leave the flag alone, so DeInitializeSelf may still send the queue
            // after them. OnBatchError publishes UncaughtException, which is not matched here, and
            // so sets the flag itself.
            if (m.ErrorType() == kernel::TerminateError::CriticalCommunicationFault ||
                m.ErrorType() == kernel::TerminateError::CriticalCommunicationTimeout) {
                _failureSeen = true;
            }
        }));
    IsInitializedSelf(true);
}

void BatchManager::DeInitializeSelf() {
    IsInitializedSelf(false);
    // Disposed before the entries are released, so that the handlers are detached while the batch
    // is being emptied.
    _completeSubscription.Dispose();
    _errorSubscription.Dispose();

    // Entries on their way are at the server already; only their answers are lost.
    for (const auto& entry : _lazyBatch.ReleaseExecuting()) {
        platform::EngineLog::Warning(std::string(Tag) + "Dropped the answer of '" + NameOf(entry) +
                                     "' (reload)");
    }
    std::vector<ExecutionBatchEntry> queued = _lazyBatch.TakeQueued();
    // Each condition rules out the farewell send: nothing to send, a failed batch or connection, a
    // stopped manager, or no service.
    if (!queued.empty() && !_failureSeen && !_stopped && _batchService != nullptr) {
        // The player already sees these effects: send them before the reload forgets them.
        std::vector<std::string> payloads;
        for (const auto& entry : queued) {
            payloads.push_back(entry.PayloadText());
            platform::EngineLog::Warning(std::string(Tag) + "Sent '" + NameOf(entry) +
                                         "' without waiting for its answer (reload)");
        }
        try {
            // Goes straight to the service and not through Execute, so no entry is marked as
            // executing and no answer is awaited. The queue was already taken, so a failed send
            // loses these entries.
            _batchService->ExecuteBatch(payloads, _lazyBatch.Id());
        } catch (const std::exception& e) {
            platform::EngineLog::Error(std::string(Tag) +
                                       "Could not send the queue before the reload: " + e.what());
        }
    } else {
        for (const auto& entry : queued) {
            platform::EngineLog::Warning(std::string(Tag) + "Dropped '" + NameOf(entry) +
                                         "' unsent (reload after a failure)");
        }
    }
    _pendingBatches.clear();
}

// Matches results to entries by position alone. With three entries and two results, entries 0 and
// 1 get theirs, entry 2 gets a failure from Fail, and the warning counts 1.
void BatchManager::OnBatchComplete(const ExecuteBatchResponse& response) {
    if (response.BatchId() != _lazyBatch.Id()) {
        platform::EngineLog::Warning(std::string(Tag) + "Ignored the reply of batch '" + response.BatchId() +
                                     "'");
        return;
    }
    if (!_lazyBatch.ExecutingBatch()) {
        platform::EngineLog::Warning(std::string(Tag) +
                                     "Ignored a batch reply while no batch was on its way");
        // The server answers again: a queue that reached the batch size while refused goes now.
        _lazyBatch.CheckExecutionBatch();
        return;
    }
    // Released first: whatever a callback does, the batch is no longer on its way.
    const std::vector<ExecutionBatchEntry> entries = _lazyBatch.ReleaseExecuting();
    // Done before the callbacks, which may queue commands or even start the next send: the loops
    // below work on the local list and are not disturbed.
    std::erase(_pendingBatches, &_lazyBatch);

    // Without a list no entry can be told apart, so all of them fail; the exception's text goes
    // only to the log.
    if (!response.Batch()) {
        platform::EngineLog::Warning(
            std::string(Tag) + "Batch reply without a \"batch\" list" +
            (response.Exception() ? ": " + response.Exception()->ToString() : std::string()));
        for (const auto& entry : entries) {
            Fail(entry, "no result: the reply carried no batch list");
        }
    } else {
        const auto& results = *response.Batch();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const ExecutionBatchEntry& entry = entries[i];
            if (i >= results.size()) {
                Fail(entry, "no result: the reply had fewer results than entries");
                continue;
            }
            if (!entry.Target) {
                continue;
            }
            const ExecutionBatchResult& result = results[i];
            Isolated(entry, [&] {
                if (result.Success()) {
                    entry.Target->ActionDone(result);
                } else {
                    entry.Target->ActionFailed(result);
                }
            });
        }
        if (results.size() < entries.size()) {
            platform::EngineLog::Warning(std::string(Tag) + std::to_string(entries.size() - results.size()) +
                                         " batch entries got no result");
        }
        if (results.size() > entries.size()) {
            platform::EngineLog::Warning(std::string(Tag) + "Ignored " +
                                         std::to_string(results.size() - entries.size()) +
                                         " surplus batch results");
        }
    }
    // Entries added during the wait could not be sent even at the batch size. If 34 have gathered,
    // all 34 go now; 29 wait for the timer or another trigger.
    _lazyBatch.CheckExecutionBatch();
}

void BatchManager::OnBatchError(const kernel::WebErrorInfo& error) {
    // Either way the batch is released: its entries go first in the next send.
    _lazyBatch.RequeueFront(_lazyBatch.ReleaseExecuting());
    std::erase(_pendingBatches, &_lazyBatch);
    // CheckExecutionBatch is not called here: a full queue would go out again at once and could
    // circle between send and refusal.
    if (error.Code == AdminMode || error.Code == WipMode) {
        platform::EngineLog::Warning(std::string(Tag) + "Batch refused (code " + std::to_string(error.Code) +
                                     "); its entries wait for the next send");
        return;
    }
    // Set before publishing, so that a reload begun by a receiver already sees it and drops the
    // requeued entries.
    _failureSeen = true;
    _bus->Publish(kernel::TerminateGameMessage(_sender, kernel::TerminateError::UncaughtException, error));
}

} // namespace mirelon::server
