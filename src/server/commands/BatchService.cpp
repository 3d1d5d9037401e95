#include "server/commands/BatchService.h"

#include "platform/core/Log.h"
#include "server/transport/CorvaneJsonCallImpl.h"
#include "server/transport/IRemoteServices.h"

namespace mirelon::server {

BatchService::BatchService(IRemoteServices* remoting)
    : BaseService(remoting, "commands"), executeBatch(*this, "executeBatch", true) {
    _completeSubscription =
        executeBatch.OnComplete([this](const ExecuteBatchResponse& r) { _complete.Raise(r); });
    _errorSubscription = executeBatch.OnError([this](const WebError& e) {
        _error.Raise(kernel::WebErrorInfo{e.code, e.message});
    });
}

void BatchService::ExecuteBatch(const nlohmann::json& payloads, const std::string& batchId) {
    IRemoteServices* remoting = RemoteServices();
    if (remoting == nullptr) {
        throw std::logic_error("[Commands] no remote services for \"executeBatch\"");
    }
    auto message = remoting->CreateMessage();
    executeBatch.PrepareMessage(*message, payloads, batchId);
    remoting->QueueMessage(executeBatch, message);
}

} // namespace mirelon::server
