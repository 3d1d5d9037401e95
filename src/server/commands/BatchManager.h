#pragma once

#include "kernel/messages/MessageSender.h"
#include "kernel/messages/TerminateError.h"
#include "kernel/services/IUpdatable.h"
#include "kernel/services/InitializableService.h"
#include "kernel/services/ServiceManager.h"
#include "platform/core/Subscription.h"
#include "server/commands/ExecutionBatch.h"
#include "server/commands/IBatchManager.h"

#include <cstdint>
#include <vector>

namespace mirelon::server {

class ExecuteBatchResponse;
class IBatchService;

// Owns the lazy batch "batch_lazy" and decides when it goes out: every 2 s, at 30 entries, on
// pause, exit and park switch, and at once for instant commands. Hands each result to the entry
// at its position. Main thread only.
class BatchManager : public kernel::InitializableService, public kernel::IUpdatable, public IBatchManager {
public:
    using Inject = kernel::Inject<kernel::IMessageBus, IBatchService>;

    static constexpr const char* LazyBatchId = "batch_lazy";
    static constexpr std::int32_t LazyBatchSize = 30;
    static constexpr std::int32_t WipMode = -2;
    static constexpr std::int32_t AdminMode = -3;

    BatchManager(kernel::IMessageBus& messageBus, IBatchService* batchService);
    ~BatchManager() override;

    kernel::InitPriority Priority() const override { return kernel::InitPriority::PreInit1; }

    void ExecuteBatch(ExecutionBatch& batch, const std::vector<std::string>& payloads) override;
    ExecutionBatch& LazyBatch() override { return _lazyBatch; }
    bool BatchesPending() const override { return !_pendingBatches.empty(); }
    void StopSending() override;

    void SetUpdater(kernel::IUpdater* updater) override;
    bool TimedUpdate(float dtime, bool calledFromBackground) override;

    float LazyBatchTimer() const { return _lazyBatchTimer; }

protected:
    void InitializeSelf() override;
    void DeInitializeSelf() override;

private:
    void OnBatchComplete(const ExecuteBatchResponse& response);
    void OnBatchError(const kernel::WebErrorInfo& error);
    void Flush();

    static constexpr std::int32_t _batchTimerDelay = 2;

    IBatchService* _batchService;
    kernel::IUpdater* _updater = nullptr;
    float _lazyBatchTimer = 0;
    std::vector<ExecutionBatch*> _pendingBatches;
    // Set when the batch or the connection failed: a reload then must not resend the queue.
    bool _failureSeen = false;
    bool _stopped = false;
    platform::Subscription _completeSubscription;
    platform::Subscription _errorSubscription;
    kernel::MessageSender _sender{this};
    ExecutionBatch _lazyBatch;
};

} // namespace mirelon::server
