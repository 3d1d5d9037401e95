#pragma once

#include "kernel/messages/MessageSender.h"
#include "kernel/services/ServiceManager.h"

#include <cstdint>
#include <map>
#include <memory>

namespace mirelon::kernel {
class ErrorLogger;
class IMessageBus;
} // namespace mirelon::kernel

namespace mirelon::server {

class IAsyncCall;
class IWebMessageQueue;
class WebMessage;

// Matches finished messages with their call objects, one message a frame, and retries, times out
// or flags slow requests.
class WebMessageManager {
public:
    // Calls the transport's Init at once.
    // The error logger hears of slow exchanges; it is registered after the transport.
    WebMessageManager(IWebMessageQueue& queue, kernel::IMessageBus& bus,
                      kernel::Later<kernel::ErrorLogger> errorLogger = {});
    WebMessageManager(const WebMessageManager&) = delete;
    WebMessageManager& operator=(const WebMessageManager&) = delete;

    // Registers the call under the message's request id (replacing one of that id) and sends.
    void QueueMessage(IAsyncCall& call, const std::shared_ptr<WebMessage>& message);
    // Dispatches at most one finished message.
    void Dispatch();

    std::int32_t MaxRetries() const { return _maxRetries; }
    void MaxRetries(std::int32_t retries) { _maxRetries = retries; }
    // Seconds; an exchange longer than this ends the game as a slow connection.
    void TimeoutThreshold(std::int32_t seconds) { _timeoutThreshold = seconds; }
    std::int32_t TimeoutThreshold() const { return _timeoutThreshold; }
    std::size_t PendingCalls() const { return _calls.size(); }
    IWebMessageQueue& Queue() const { return _queue; }

private:
    void UpdateMessageToResend(WebMessage& message);
    void CheckSlowRequest(const WebMessage& message);

    IWebMessageQueue& _queue;
    kernel::IMessageBus& _bus;
    kernel::Later<kernel::ErrorLogger> _errorLogger;
    std::int32_t _maxRetries = 2;
    std::int32_t _timeoutThreshold = 0;
    std::map<std::int32_t, IAsyncCall*> _calls;
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::server
