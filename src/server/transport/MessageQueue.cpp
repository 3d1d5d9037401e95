/*
 * Sends each message as one HTTP POST and hands it back, finished or failed, through a queue that
 * Receive empties from the front. Send starts the exchange and records its id. The completion
 * removes that id and passes the reply to Finish, which fills in the message and moves cookies
 * into the jar that the next Send reads.
 */
#include "server/transport/MessageQueue.h"

#include "kernel/messages/InitializationMessages.h"
#include "kernel/services/IMessageBus.h"
#include "server/transport/UniWebMessageQueue.h"
#include "server/transport/WebMessage.h"

#include <algorithm>
#include <utility>

namespace mirelon::server {
namespace {

constexpr int FailedStatus = 6;

} // namespace

// The completions capture this, so exchanges still under way are withdrawn before the members go.
MessageQueue::~MessageQueue() {
    for (const platform::HttpExchangeId id : _pending) {
        _http.Cancel(id);
    }
}

void MessageQueue::Init() {
    _deInit = _bus.Subscribe<kernel::DeInitializeApplicationMessage>(
        [this](const kernel::DeInitializeApplicationMessage&) { DeInitialize(); });
}

std::shared_ptr<WebMessage> MessageQueue::Receive() {
    if (_finished.empty()) {
        return nullptr;
    }
    std::shared_ptr<WebMessage> message = std::move(_finished.front());
    _finished.pop_front();
    return message;
}

void MessageQueue::Send(std::shared_ptr<WebMessage> msg) {
    if (!msg || msg->postData.empty()) {
        return;
    }
    platform::HttpHeaders headers{{"Content-Type", "application/json"}};
    if (const std::string cookies = CookieHeader(); !cookies.empty()) {
        headers.Add("Cookie", cookies);
    }
    msg->requestStart = _clock.UtcNow();
    // The completion is built before Post returns the id, so both share a cell that is filled
    // afterwards. It must not run before the push_back below, or its erase would find nothing and
    // the id would stay in _pending.
    auto id = std::make_shared<platform::HttpExchangeId>(0);
    *id = _http.Post(msg->url, msg->postData, std::move(headers), static_cast<double>(_timeout),
                     [this, id, msg](const platform::HttpResponse& reply) {
                         std::erase(_pending, *id);
                         Finish(msg, reply);
                     });
    _pending.push_back(*id);
}

void MessageQueue::Finish(const std::shared_ptr<WebMessage>& msg, const platform::HttpResponse& reply) {
    msg->requestEnd = _clock.UtcNow();
    ReplyBody body;
    if (reply.Ok()) {
        body = DecodeReplyBody(reply.body, true, _maxReplyBytes);
    } else {
        body.error = reply.error.empty() ? std::string("exchange failed") : reply.error;
    }
    // Only an accepted reply may change the jar; a failed or oversized one leaves the cookies as
    // they were.
    if (body.error.empty()) {
        for (const std::string& header : reply.headers.FindAll("Set-Cookie")) {
            auto cookie = UniWebMessageQueue::ParseSetCookie(header);
            if (!cookie) {
                continue;
            }
            const auto it = std::find_if(_cookies.begin(), _cookies.end(),
                                         [&](const auto& c) { return c.first == cookie->first; });
            // A known name keeps its place and takes the new value: a=1, b=2 and then a=3 leaves
            // a=3, b=2.
            if (it != _cookies.end()) {
                it->second = std::move(cookie->second);
            } else {
                _cookies.push_back(std::move(*cookie));
            }
        }
        msg->result = std::move(body.text);
        msg->error.clear();
        msg->status = 0;
    } else {
        // Logged first, because the error text is moved into the message just below.
        LogFailedExchange(*msg, body.error, 0);
        msg->result.clear();
        msg->error = std::move(body.error);
        msg->status = FailedStatus;
    }
    _finished.push_back(msg);
}

std::string MessageQueue::CookieHeader() const {
    std::string header;
    for (const auto& [name, value] : _cookies) {
        header += name + "=" + value + "; ";
    }
    return header;
}

} // namespace mirelon::server
