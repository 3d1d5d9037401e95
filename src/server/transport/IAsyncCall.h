#pragma once

#include <memory>
#include <string>

namespace mirelon::server {

class WebMessage;

// What the message manager calls on the call object registered for a message.
class IAsyncCall {
public:
    virtual ~IAsyncCall() = default;
    virtual void HandleResult(const std::shared_ptr<WebMessage>& message, const std::string& resultText) = 0;
    virtual void HandleError(const std::string& errorText) = 0;
    // The message failed for good: the call ends the game rather than calling its handlers.
    virtual void HandleTimeout(const std::string& errorText) = 0;
};

} // namespace mirelon::server
