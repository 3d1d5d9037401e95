#pragma once

#include <cstddef>
#include <memory>

namespace mirelon::server {

class WebMessage;

// The HTTP transport as the message manager uses it. Finished messages (answered, or failed with
// a non-zero status) wait in a first-in, first-out queue.
class IWebMessageQueue {
public:
    virtual ~IWebMessageQueue() = default;
    virtual bool HasNewMessages() const = 0;
    virtual void Init() = 0;
    // The oldest finished message, removed from the queue; null when there is none.
    virtual std::shared_ptr<WebMessage> Receive() = 0;
    virtual void Reset() = 0;
    virtual void Send(std::shared_ptr<WebMessage> msg) = 0;
    // Whole seconds: the time-out of one exchange, and the slow-request limit.
    virtual int Timeout() const = 0;
    virtual void Timeout(int seconds) = 0;
    virtual int MaxTimeout() const = 0;
    virtual void MaxTimeout(int seconds) = 0;
    // The largest reply taken, in bytes once inflated; a larger one is a failed exchange.
    virtual std::size_t MaxReplyBytes() const = 0;
    virtual void MaxReplyBytes(std::size_t bytes) = 0;
};

} // namespace mirelon::server
