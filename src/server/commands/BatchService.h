/*
 * Joins the transport's typed call to the IBatchService interface, so that users of the interface
 * see only its two events and ExecuteBatch.
 */
#pragma once

#include "kernel/services/ServiceManager.h"
#include "platform/core/Subscription.h"
#include "server/commands/BatchEvents.h"
#include "server/commands/ExecuteBatchResponse.h"
#include "server/commands/IBatchService.h"
#include "server/transport/BaseService.h"
#include "server/transport/CorvaneJsonCall.h"

namespace mirelon::server {

// The remote service "commands": the one batch call "executeBatch".
class BatchService : public BaseService, public IBatchService {
public:
    using Inject = kernel::Inject<IRemoteServices>;
    explicit BatchService(IRemoteServices& remoting);

    void ExecuteBatch(const std::vector<std::string>& payloads, const std::string& batchId) override;
    platform::Event<const ExecuteBatchResponse&>& OnComplete() override { return _events.OnComplete(); }
    platform::Event<const kernel::WebErrorInfo&>& OnError() override { return _events.OnError(); }

    CorvaneJsonCall<ExecuteBatchResponse> executeBatch;

private:
    // Stands between the call and the subscriptions on purpose of order: members are destroyed in
    // reverse, so the subscriptions go first, while _events and executeBatch still exist.
    BatchEvents _events;
    platform::Subscription _completeSubscription;
    platform::Subscription _errorSubscription;
};

} // namespace mirelon::server
