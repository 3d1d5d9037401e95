#pragma once

// Call objects are declared as service members with this light header. A .cpp that sends
// (PrepareMessage, Call) or constructs a call object includes CorvaneJsonCallImpl.h, which holds
// the JSON reading and writing.

#include "server/transport/AsyncCall.h"
#include "server/transport/WebMessage.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::server {

struct JsonRpcError;
struct ReplyRoot;

// The typed call object of one server method ("getUser" of the "user" service): builds the
// JSON-RPC body {"source", "method", "params", "id", "resend"} and reads the reply envelope
// {"jsonrpc", "id", "result", "error"} into T, or into a WebError for the error handlers. For T
// bool or a 32-bit integer a missing "result" reads as false or 0; for any other T it is an error.
// A reply is read defensively: an unreadable body, a missing value or a handler that throws all
// end as a WebError for the error handlers.
// How a call object presents itself while its request is under way.
struct CallOptions {
    // The waiting cursor is shown from the request until its reply.
    bool ShowWaitingCursor = false;
};

template <class T> class CorvaneJsonCall : public AsyncCall<T> {
public:
    CorvaneJsonCall(BaseService& service, std::string method, CallOptions options = {});

    const std::string& Method() const { return _method; }
    bool ShowWaitingCursor() const { return _showWaitingCursor; }
    // The last message whose reply this call object handled.
    const std::shared_ptr<WebMessage>& LastMessage() const { return _lastMessage; }

    // Builds the request body from the parameters, each written by the JSON service.
    template <class... Params> void PrepareMessage(WebMessage& message, const Params&... parameters);
    void PrepareMessageBody(WebMessage& message, std::vector<std::string> parameters) override;

    void HandleResult(const std::shared_ptr<WebMessage>& message, const std::string& resultText) override;
    virtual void HandleResult(const std::string& resultText);
    // Publishes the forced restart when the result asks for one; `root` is the reply's parsed
    // document, read once for this check and the result.
    virtual void PrehandleResult(const std::string& resultText, const ReplyRoot& root);

    // Holds a result and delivers it at once; the next PrepareMessage delivers it again instead of
    // building a body, so that message is never sent.
    void SetResult(T result);

    WebMessagePostData buildPostData(std::int32_t requestId, std::vector<std::string> parameters) const;
    static WebError JsonRpcErrorToWebError(const JsonRpcError& error);

private:
    void DeliverHandlingFailure(const std::string& what);

    std::string _method;
    bool _showWaitingCursor;
    std::unique_ptr<T> _result; // held by SetResult; a pointer so that T may be incomplete here
    bool _resultSet = false;
    std::shared_ptr<WebMessage> _lastMessage;
};

} // namespace mirelon::server
