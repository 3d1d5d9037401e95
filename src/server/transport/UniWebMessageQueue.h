#pragma once

#include "kernel/services/MessageSubscriptionToken.h"
#include "kernel/services/ServiceManager.h"
#include "platform/device/Clock.h"
#include "platform/loop/Routine.h"
#include "server/transport/IWebMessageQueue.h"
#include "server/transport/ReplyBody.h"

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mirelon::platform {
class IHttpClient;
class RoutineHost;
} // namespace mirelon::platform

namespace mirelon::kernel {
class ErrorLogger;
class IMessageBus;
} // namespace mirelon::kernel

namespace mirelon::server {

class WebMessage;

// The warning for one failed exchange: request id, method, the endpoint's host, the try and the
// cause. maxTries 0: the queue does not count tries.
void LogFailedExchange(const WebMessage& msg, const std::string& cause, int maxTries);

// The HTTP transport: each message is POSTed by its own frame-stepped routine, tried up to three
// times (a resend carries "resend": true and the same id), and joins the finished queue answered
// or failed with status 6. The session travels in the Cookie header only, never in the address.
// Each exchange is bounded by Timeout() seconds; its expiry is a failed exchange. Until the server
// has given a session, exchanges go one at a time, so that they do not open sessions of their own.
class UniWebMessageQueue : public IWebMessageQueue {
public:
    // The bus and the error logger are registered after the queue (the logger learns the session
    // id as a secret); a queue without a bus does not hear of de-initialisation.
    UniWebMessageQueue(platform::IHttpClient& http, platform::RoutineHost& routines,
                       const platform::Clock& clock, kernel::Later<kernel::IMessageBus> bus,
                       kernel::Later<kernel::ErrorLogger> errorLogger = {});
    ~UniWebMessageQueue() override;

    bool HasNewMessages() const override { return !_finished.empty(); }
    // Listens for de-initialisation.
    void Init() override;
    std::shared_ptr<WebMessage> Receive() override;
    void Reset() override {}
    void Send(std::shared_ptr<WebMessage> msg) override;
    int Timeout() const override { return _timeout; }
    void Timeout(int seconds) override { _timeout = seconds; }
    int MaxTimeout() const override { return _maxTimeout; }
    void MaxTimeout(int seconds) override { _maxTimeout = seconds; }
    std::size_t MaxReplyBytes() const override { return _maxReplyBytes; }
    void MaxReplyBytes(std::size_t bytes) override { _maxReplyBytes = bytes; }

    // Stops every exchange, empties the finished queue and forgets the session and every cookie.
    void DeInitialize();

    const std::string& SessionId() const { return _sessionId; }
    const std::vector<std::pair<std::string, std::string>>& Cookies() const { return _cookies; }
    // "n1=v1; n2=v2; " of the stored cookies, empty when there are none.
    std::string CookieHeader() const;
    // The first name=value pair of one Set-Cookie value, both trimmed; attributes are ignored. A
    // name or value with a control character is ignored with a warning.
    static std::optional<std::pair<std::string, std::string>> ParseSetCookie(std::string_view value);

    static constexpr int MaxResends = 3;

private:
    platform::Routine SendRoutine(std::shared_ptr<WebMessage> msg);
    void Resend(const std::shared_ptr<WebMessage>& msg);
    void StoreCookie(std::string name, std::string value);
    void ProcessIncoming(const std::shared_ptr<WebMessage>& msg, std::string result);
    void ProcessIncomingError(const std::shared_ptr<WebMessage>& msg, std::string error, int status);

    platform::IHttpClient& _http;
    platform::RoutineHost& _routines;
    const platform::Clock& _clock;
    kernel::Later<kernel::IMessageBus> _bus;
    kernel::Later<kernel::ErrorLogger> _errorLogger;
    std::deque<std::shared_ptr<WebMessage>> _finished;
    std::string _sessionId;
    std::vector<std::pair<std::string, std::string>> _cookies;
    std::vector<platform::RoutineHandle> _sends;
    int _timeout = 0;
    int _maxTimeout = 0;
    std::size_t _maxReplyBytes = DefaultMaxReplyBytes;
    int _sessionlessInFlight = 0; // exchanges sent before the server gave a session
    kernel::MessageSubscriptionToken _deInit;
};

} // namespace mirelon::server
