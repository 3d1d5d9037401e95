#pragma once

#include "kernel/services/ServiceManager.h"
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
    platform::Event<const ExecuteBatchResponse&>& OnComplete() override { return _complete; }
    platform::Event<const kernel::WebErrorInfo&>& OnError() override { return _error; }

    CorvaneJsonCall<ExecuteBatchResponse> executeBatch;

private:
    platform::Event<const ExecuteBatchResponse&> _complete;
    platform::Event<const kernel::WebErrorInfo&> _error;
    platform::Subscription _completeSubscription;
    platform::Subscription _errorSubscription;
};

} // namespace mirelon::server
