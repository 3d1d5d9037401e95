#pragma once

#include <memory>
#include <string>

namespace mirelon::server {

class IAsyncCall;
class IJsonConverter;
class WebMessage;

// The request facade: every server call is made here in three steps, CreateMessage, the call
// object's PrepareMessage, QueueMessage.
class IRemoteServices {
public:
    virtual ~IRemoteServices() = default;

    // A new message with the next request id of the process (the first is 1).
    virtual std::shared_ptr<WebMessage> CreateMessage() = 0;
    virtual const std::string& Endpoint() const = 0;
    virtual void Endpoint(std::string endpoint) = 0;
    // Sends a prepared message; its reply or failure later reaches `call`, which must outlive it
    // (call objects live as long as their service).
    virtual void QueueMessage(IAsyncCall& call, std::shared_ptr<WebMessage> message) = 0;

    // The one JSON service of every body and reply.
    virtual const IJsonConverter& Converter() const = 0;
    // Whether reply bodies may go to the log (development builds); otherwise only their size.
    virtual bool LogsReplyBodies() const = 0;
};

} // namespace mirelon::server
