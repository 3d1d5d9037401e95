#include "server/transport/MultiAsyncCall.h"

#include "platform/core/Log.h"
#include "platform/crypto/Crypto.h"
#include "server/transport/IRemoteServices.h"
#include "server/transport/WebMessage.h"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

namespace mirelon::server {

void MultiAsyncCall::Add(IAsyncCall& call, std::shared_ptr<WebMessage> message) {
    if (!message) {
        throw std::invalid_argument("message");
    }
    _pending.push_back(Joined{&call, std::move(message)});
}

std::int64_t MultiAsyncCall::NextCallNumber() {
    if (!_callNumber) {
        // Seeded once at random, so numbers of different runs do not collide on the server.
        _callNumber = static_cast<std::int64_t>(platform::crypto::RandomUInt32() >> 1);
    }
    return ++*_callNumber;
}

std::shared_ptr<WebMessage> MultiAsyncCall::PrepareMessage() {
    if (_pending.size() == 1) {
        WebMessage& only = *_pending.front().message;
        if (!only.rawPostData) {
            only.currentPostData.params.insert(
                only.currentPostData.params.begin(),
                nlohmann::json("msg_" + std::to_string(NextCallNumber())).dump());
            only.BuildPostData();
        }
    } else if (_pending.size() > 1) {
        platform::EngineLog::Warning(
            "<color=#ff9d00>[Remoting]</color> " + std::to_string(_pending.size()) +
            " calls joined into one message: the resend logic cannot be used for it");
    }
    std::string body = "[";
    for (std::size_t i = 0; i < _pending.size(); ++i) {
        body += (i == 0 ? "" : ",") + _pending[i].message->postData;
    }
    body += "]";
    std::shared_ptr<WebMessage> joined = _remoting.CreateMessage();
    joined->url = _remoting.Endpoint();
    joined->contentType = "application/json; charset=utf-8";
    joined->rawPostData = true;
    joined->postData = std::move(body);
    _sent = std::move(_pending);
    _pending.clear();
    return joined;
}

void MultiAsyncCall::HandleResult(const std::shared_ptr<WebMessage>&, const std::string& resultText) {
    std::vector<Joined> calls = std::move(_sent);
    _sent.clear();
    const nlohmann::json reply = nlohmann::json::parse(resultText, nullptr, false);
    if (!reply.is_array()) {
        platform::EngineLog::Error("[Remoting] the reply to joined calls is not an array; " +
                                   std::to_string(calls.size()) + " calls get their error");
        for (const Joined& joined : calls) {
            joined.call->HandleError("the reply to the joined message is not an array");
        }
        return;
    }
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (i < reply.size()) {
            calls[i].call->HandleResult(calls[i].message, reply[i].dump());
        } else {
            calls[i].call->HandleError("the reply to the joined message has no element " + std::to_string(i));
        }
    }
    if (reply.size() > calls.size()) {
        platform::EngineLog::Warning("[Remoting] the reply to joined calls has " +
                                     std::to_string(reply.size() - calls.size()) + " surplus elements");
    }
}

} // namespace mirelon::server
