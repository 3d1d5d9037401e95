#pragma once

#include "server/transport/IAsyncCall.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::server {

class IRemoteServices;
class WebMessage;

// Joins several prepared messages into one request whose body is the JSON array of their bodies;
// the elements of the reply array go, by position, to the joined calls. A lone joined call gets
// the first parameter "msg_<n>", n a call number seeded at random on first use and counted up
// from there, so that a resend can be marked ("r_msg_<n>"); with several calls the resend logic
// cannot be used and a warning says so. Failures of the joined request reach no joined call.
class MultiAsyncCall : public IAsyncCall {
public:
    explicit MultiAsyncCall(IRemoteServices& remoting) : _remoting(remoting) {}

    // message must have been prepared by call.
    void Add(IAsyncCall& call, std::shared_ptr<WebMessage> message);
    // A fresh message holding the joined body, ready for IRemoteServices::QueueMessage with this
    // object as its call. The joined calls are kept until the reply is handled.
    std::shared_ptr<WebMessage> PrepareMessage();

    void HandleResult(const std::shared_ptr<WebMessage>& message, const std::string& resultText) override;
    void HandleError(const std::string&) override {}
    void HandleTimeout(const std::string&) override {}

private:
    struct Joined {
        IAsyncCall* call;
        std::shared_ptr<WebMessage> message;
    };

    std::int64_t NextCallNumber();

    IRemoteServices& _remoting;
    std::vector<Joined> _pending; // added, not yet joined
    std::vector<Joined> _sent;    // joined into the request under way
    std::optional<std::int64_t> _callNumber;
};

} // namespace mirelon::server
