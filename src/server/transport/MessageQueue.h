#pragma once

#include "platform/device/Clock.h"
#include "platform/net/IHttpClient.h"
#include "server/transport/IWebMessageQueue.h"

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
// are ignored. Each exchange is bounded by Timeout() seconds.
class MessageQueue : public IWebMessageQueue {
public:
    MessageQueue(platform::IHttpClient& http, const platform::Clock& clock) : _http(http), _clock(clock) {}
    // Exchanges still under way are dropped.
    ~MessageQueue() override;
    MessageQueue(const MessageQueue&) = delete;
    MessageQueue& operator=(const MessageQueue&) = delete;

    bool HasNewMessages() const override { return !_finished.empty(); }
    void Init() override {}
    std::shared_ptr<WebMessage> Receive() override;
    void Reset() override {}
    // A message without a body is not sent and never finishes.
    void Send(std::shared_ptr<WebMessage> msg) override;
    int Timeout() const override { return _timeout; }
    void Timeout(int seconds) override { _timeout = seconds; }
    int MaxTimeout() const override { return _maxTimeout; }
    void MaxTimeout(int seconds) override { _maxTimeout = seconds; }

    const std::vector<std::pair<std::string, std::string>>& Cookies() const { return _cookies; }
    std::size_t InFlight() const { return _pending.size(); }

private:
    void Finish(const std::shared_ptr<WebMessage>& msg, const platform::HttpResponse& reply);
    std::string CookieHeader() const;

    platform::IHttpClient& _http;
    const platform::Clock& _clock;
    std::deque<std::shared_ptr<WebMessage>> _finished;
    std::vector<std::pair<std::string, std::string>> _cookies;
    std::vector<platform::HttpExchangeId> _pending;
    int _timeout = 0;
    int _maxTimeout = 0;
};

} // namespace mirelon::server
