#pragma once

#include "kernel/messages/MessageSender.h"
#include "platform/core/Subscription.h"
#include "server/transport/AsyncCallEvents.h"
#include "server/transport/BaseService.h"
#include "server/transport/IAsyncCall.h"
#include "server/transport/Termination.h"
#include "server/transport/WebError.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::server {

// A call object of one server request kind with the result type T. Handlers added to OnComplete
// and OnError stay until their subscription is disposed and receive every reply of every message
// of this call object. Not copyable or movable: messages in flight refer to it.
template <class T> class AsyncCall : public IAsyncCall {
public:
    using Result = T;
    using CompleteHandler = std::function<void(const T&)>;
    using ErrorHandler = std::function<void(const WebError&)>;

    AsyncCall(BaseService& service, std::string url) : _service(service), _url(std::move(url)) {}
    AsyncCall(const AsyncCall&) = delete;
    AsyncCall& operator=(const AsyncCall&) = delete;

    BaseService& Service() const { return _service; }
    // The path behind the endpoint; empty for every JSON call.
    const std::string& Url() const { return _url; }
    const std::string& ContentType() const { return _contentType; }

    [[nodiscard]] platform::Subscription OnComplete(CompleteHandler handler) {
        return _events.SubscribeComplete(
            [handler = std::move(handler)](const void* result) { handler(*static_cast<const T*>(result)); });
    }
    // A handler that takes each result for its own once every OnComplete handler has seen it, so a
    // large result is kept without a copy. One such handler per call object: a second would be
    // handed what the first left.
    [[nodiscard]] platform::Subscription OnCompleteTaken(std::function<void(T&)> handler) {
        return _events.SubscribeTaken(
            [handler = std::move(handler)](void* result) { handler(*static_cast<T*>(result)); });
    }
    [[nodiscard]] platform::Subscription OnError(ErrorHandler handler) {
        return _events.SubscribeError(std::move(handler));
    }

    void HandleError(const std::string& errorText) override { FireError(WebError(errorText)); }
    void HandleTimeout(const std::string& errorText) override { FireTimeout(WebError(errorText)); }

    virtual void FireError(const WebError& error) { _events.RaiseError(error); }
    // The message is lost for good: ends the game with a connection time-out; no handler runs.
    virtual void FireTimeout(const WebError& error) {
        PublishTermination(_sender, kernel::TerminateError::CriticalCommunicationTimeout, error);
    }
    // A result still held elsewhere is copied for a handler that takes it.
    void FireResult(const T& result) {
        _events.RaiseComplete(&result);
        if (_events.TakenCount() > 0) {
            T copy = result;
            _events.RaiseTaken(&copy);
        }
    }
    void FireResult(T&& result) {
        _events.RaiseComplete(&result);
        _events.RaiseTaken(&result);
    }

    // One-shot sending: the first reply or error of this call object (whichever comes first) goes
    // to callback or errorCallback (each may be empty); both are then removed, also when the
    // callback throws. Defined in CorvaneJsonCallImpl.h.
    template <class... Params>
    void Call(CompleteHandler callback, ErrorHandler errorCallback, const Params&... parameters);

    // Fills the message with the parameters, each already in its JSON text form.
    virtual void PrepareMessageBody(WebMessage& message, std::vector<std::string> parameters) = 0;

protected:
    void SetContentType(std::string contentType) { _contentType = std::move(contentType); }
    const kernel::MessageSender& Sender() const { return _sender; }

private:
    BaseService& _service;
    std::string _url;
    std::string _contentType = "application/x-www-form-urlencoded; charset=utf-8";
    AsyncCallEvents _events;
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::server
