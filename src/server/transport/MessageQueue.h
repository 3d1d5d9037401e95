#pragma once

#include "kernel/services/IMessageBus.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "platform/device/Clock.h"
#include "platform/net/IHttpClient.h"
#include "server/transport/IWebMessageQueue.h"
#include "server/transport/ReplyBody.h"

#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::server {

class WebMessage;

// A plainer transport than UniWebMessageQueue: one POST exchange per Send, on the platform HTTP
// client that its owner polls (no routines, no pause accounting, no resends of its own: a failed
// exchange finishes with status 6 and the manager decides). Keeps its own cookie jar: the first
// name=value pair of every Set-Cookie reply header, sent back in the Cookie header; attributes
// are ignored. Each exchange is bounded by Timeout() seconds; replies are unpacked and capped as
// WebRequest does.
class MessageQueue : public IWebMessageQueue {
public:
    MessageQueue(platform::IHttpClient& http, const platform::Clock& clock, kernel::IMessageBus& bus)
        : _http(http), _clock(clock), _bus(bus) {}
    // Exchanges still under way are dropped.
    ~MessageQueue() override;
    MessageQueue(const MessageQueue&) = delete;
    MessageQueue& operator=(const MessageQueue&) = delete;

    bool HasNewMessages() const override { return !_finished.empty(); }
    // Listens for de-initialisation.
    void Init() override;
    std::shared_ptr<WebMessage> Receive() override;
    void Reset() override {}
    // A message without a body is not sent and never finishes.
    void Send(std::shared_ptr<WebMessage> msg) override;
    int Timeout() const override { return _timeout; }
    void Timeout(int seconds) override { _timeout = seconds; }
    int MaxTimeout() const override { return _maxTimeout; }
    void MaxTimeout(int seconds) override { _maxTimeout = seconds; }
    std::size_t MaxReplyBytes() const override { return _maxReplyBytes; }
    void MaxReplyBytes(std::size_t bytes) override { _maxReplyBytes = bytes; }

    // A reload starts without cookies: the jar is emptied.
    void DeInitialize() { _cookies.clear(); }

    const std::vector<std::pair<std::string, std::string>>& Cookies() const { return _cookies; }
    std::size_t InFlight() const { return _pending.size(); }

private:
    void Finish(const std::shared_ptr<WebMessage>& msg, const platform::HttpResponse& reply);
    std::string CookieHeader() const;

    platform::IHttpClient& _http;
    const platform::Clock& _clock;
    kernel::IMessageBus& _bus;
    std::deque<std::shared_ptr<WebMessage>> _finished;
    std::vector<std::pair<std::string, std::string>> _cookies;
    std::vector<platform::HttpExchangeId> _pending;
    int _timeout = 0;
    int _maxTimeout = 0;
    std::size_t _maxReplyBytes = DefaultMaxReplyBytes;
    kernel::MessageSubscriptionToken _deInit;
};

} // namespace mirelon::server
