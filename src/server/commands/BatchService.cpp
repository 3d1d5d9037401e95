/*
 * Joins ready-made JSON texts into one "executeBatch" call and passes its outcome on. The
 * constructor ties the call's reply and error to _events, where the subscribers of OnComplete and
 * OnError hear them. ExecuteBatch only queues the message; the outcome comes later through those
 * events.
 */
#include "server/commands/BatchService.h"

#include "platform/core/Log.h"
#include "server/transport/CorvaneJsonCallImpl.h"
#include "server/transport/IJsonConverter.h"
#include "server/transport/IRemoteServices.h"

namespace mirelon::server {

BatchService::BatchService(IRemoteServices& remoting)
    : BaseService(remoting, "commands"), executeBatch(*this, "executeBatch", {.ShowWaitingCursor = true}) {
    _completeSubscription =
        executeBatch.OnComplete([this](const ExecuteBatchResponse& r) { _events.RaiseComplete(r); });
    _errorSubscription = executeBatch.OnError([this](const WebError& e) {
        _events.RaiseError(kernel::WebErrorInfo{e.code, e.message});
    });
}

void BatchService::ExecuteBatch(const std::vector<std::string>& payloads, const std::string& batchId) {
    IRemoteServices& remoting = RemoteServices();
    // The payload texts go in as their commands wrote them, which keeps each one's key order.
    std::string list = "[";
    // The texts are joined unchecked, so each must be valid JSON: {"a":1} and {"b":2} give
    // [{"a":1},{"b":2}], and no payloads give [].
    for (std::size_t i = 0; i < payloads.size(); ++i) {
        if (i > 0) {
            list += ',';
        }
        list += payloads[i];
    }
    list += ']';
    auto message = remoting.CreateMessage();
    executeBatch.PrepareMessageBody(*message,
                                    {std::move(list), remoting.Converter().SerializeObject(batchId)});
    remoting.QueueMessage(executeBatch, message);
}

} // namespace mirelon::server
