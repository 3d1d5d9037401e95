/*
 * Carries messages over HTTP by giving each send a routine of its own, which posts the body
 * through a WebRequest, waits for its end and files the message as finished. A failed exchange
 * starts a new routine for the same message until its tries are used up. Finished messages wait in
 * the order they were filed until Receive takes them. The routines share the cookies, the session
 * id and the count of exchanges in flight without a session; nothing here locks, so they must not
 * run in parallel.
 */
#include "server/transport/UniWebMessageQueue.h"

#include "kernel/messages/InitializationMessages.h"
#include "kernel/services/ErrorLogger.h"
#include "kernel/services/IMessageBus.h"
#include "platform/core/Log.h"
#include "platform/loop/RoutineHost.h"
#include "platform/net/HttpHeaders.h"
#include "platform/net/UrlPolicy.h"
#include "server/transport/WebMessage.h"
#include "server/transport/WebRequest.h"

#include <algorithm>

namespace mirelon::server {
namespace {

constexpr const char* SessionCookie = "PHPSESSID";
constexpr int CancelledStatus = 6;

} // namespace

void LogFailedExchange(const WebMessage& msg, const std::string& cause, int maxTries) {
    // In every build: the cause is what the player's report needs. The library's text, the HTTP
    // status and the host only; never the body or the session.
    const std::string host = platform::UrlHost(msg.url);
    platform::EngineLog::Warning(
        "[Remoting] exchange " + std::to_string(msg.requestId) + " (" +
        (msg.currentPostData.method.empty() ? std::string("?") : msg.currentPostData.method) + ") with " +
        (host.empty() ? std::string("an unparseable endpoint") : host) + " failed, try " +
        std::to_string(msg.tries) + (maxTries > 0 ? " of " + std::to_string(maxTries) : std::string()) +
        ": " + (cause.empty() ? std::string("no cause given") : cause));
}

UniWebMessageQueue::UniWebMessageQueue(platform::IHttpClient& http, platform::RoutineHost& routines,
                                       const platform::Clock& clock, kernel::Later<kernel::IMessageBus> bus,
                                       kernel::Later<kernel::ErrorLogger> errorLogger)
    : _http(http), _routines(routines), _clock(clock), _bus(bus), _errorLogger(errorLogger) {}

UniWebMessageQueue::~UniWebMessageQueue() {
    // The routines work on this object's members, so they have to end before those are destroyed.
    for (auto& send : _sends) {
        _routines.Stop(send);
    }
}

void UniWebMessageQueue::Init() {
    // The bus is looked up here and not in the constructor, since it may be registered after the
    // queue was made.
    if (kernel::IMessageBus* bus = _bus.Get()) {
        _deInit = bus->Subscribe<kernel::DeInitializeApplicationMessage>(
            [this](const kernel::DeInitializeApplicationMessage&) { DeInitialize(); });
    }
}

std::shared_ptr<WebMessage> UniWebMessageQueue::Receive() {
    if (_finished.empty()) {
        return nullptr;
    }
    std::shared_ptr<WebMessage> msg = std::move(_finished.front());
    _finished.pop_front();
    return msg;
}

void UniWebMessageQueue::Send(std::shared_ptr<WebMessage> msg) {
    if (!msg) {
        return;
    }
    // Ended routines are dropped on each send; otherwise the list would grow by one handle per
    // exchange for the whole session.
    std::erase_if(_sends, [](const platform::RoutineHandle& h) { return !h.Running(); });
    _sends.push_back(_routines.Start(SendRoutine(std::move(msg))));
}

void UniWebMessageQueue::DeInitialize() {
    // Stopping comes first, since a routine left running could add a cookie or a finished message
    // after the clearing. A message whose exchange is stopped here does not reach the finished
    // queue.
    for (auto& send : _sends) {
        _routines.Stop(send);
    }
    _sends.clear();
    _finished.clear();
    _sessionId.clear();
    _cookies.clear();
}

std::string UniWebMessageQueue::CookieHeader() const {
    std::string header;
    for (const auto& [name, value] : _cookies) {
        header += name;
        header += '=';
        header += value;
        header += "; ";
    }
    return header;
}

std::optional<std::pair<std::string, std::string>>
UniWebMessageQueue::ParseSetCookie(std::string_view value) {
    // For "PHPSESSID=abc; path=/" this is "PHPSESSID=abc". Without a ';' find gives npos and
    // substr keeps the whole value.
    const std::string_view pair = value.substr(0, value.find(';'));
    // The split is at the first '=', so "a=b=c" gives the name "a" and the value "b=c".
    const std::size_t equals = pair.find('=');
    if (equals == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view name = platform::HttpHeaders::TrimBlanks(pair.substr(0, equals));
    if (name.empty()) {
        return std::nullopt;
    }
    const std::string_view cookieValue = platform::HttpHeaders::TrimBlanks(pair.substr(equals + 1));
    // Kept, such a cookie would make every later request's Cookie header unsendable.
    const auto control = [](std::string_view text) {
        return std::any_of(text.begin(), text.end(), [](char c) {
            const auto byte = static_cast<unsigned char>(c);
            return byte < 0x20 || byte == 0x7f;
        });
    };
    if (control(name) || control(cookieValue)) {
        platform::EngineLog::Warning("[Remoting] a Set-Cookie header with a control character is ignored");
        return std::nullopt;
    }
    return std::make_pair(std::string(name), std::string(cookieValue));
}

void UniWebMessageQueue::StoreCookie(std::string name, std::string value) {
    if (name == SessionCookie) {
        // Copied, not moved: the value is still needed for the error logger and the cookie list
        // below.
        _sessionId = value;
        // The session id is a credential: keep it out of every error report.
        if (auto* errorLogger = _errorLogger.Get()) {
            errorLogger->AddSecret(value);
        }
    }
    // One entry per name, compared with letter case. A repeated name replaces the value in place,
    // so the order in the Cookie header stays that of first arrival.
    const auto it =
        std::find_if(_cookies.begin(), _cookies.end(), [&](const auto& c) { return c.first == name; });
    if (it != _cookies.end()) {
        it->second = std::move(value);
    } else {
        _cookies.emplace_back(std::move(name), std::move(value));
    }
}

platform::Routine UniWebMessageQueue::SendRoutine(std::shared_ptr<WebMessage> msg) {
    if (msg->postData.empty()) {
        co_return; // never sent, never finished
    }
    // Requests sent side by side before the first reply each open a session of their own; the
    // reply that arrives last would then replace the session the login was made in.
    while (_sessionId.empty() && _sessionlessInFlight > 0) {
        // The loop checks again after the wait because one reply can release several waiting
        // sends: if it brought no session, the first to go on counts itself and the others wait
        // once more.
        auto settled =
            platform::WaitUntil([this] { return !_sessionId.empty() || _sessionlessInFlight == 0; });
        co_await settled;
    }
    // Counts one exchange for as long as the object lives, so a routine that is stopped halfway
    // still gives its place back and does not block later sends.
    struct InFlight {
        int* count;
        explicit InFlight(int* c) : count(c) {
            // Null when a session already existed at the start: such an exchange is not counted
            // and holds nobody up.
            if (count != nullptr) {
                ++*count;
            }
        }
        InFlight(const InFlight&) = delete;
        InFlight& operator=(const InFlight&) = delete;
        ~InFlight() {
            if (count != nullptr && *count > 0) {
                --*count;
            }
        }
    };
    // Released when the exchange ends or the routine is stopped.
    auto sessionless = std::make_unique<InFlight>(_sessionId.empty() ? &_sessionlessInFlight : nullptr);
    // Shared ownership is required, since the request hands a weak pointer to itself to its reply
    // callback.
    auto request = std::make_shared<WebRequest>(msg->url, msg->postData);
    request->Gzip = true;
    request->MaxReplyBytes = _maxReplyBytes;
    // Read only after the wait above, so a send that was held back carries the session the earlier
    // reply brought.
    if (const std::string cookies = CookieHeader(); !cookies.empty()) {
        request->RequestHeaders.Add("Cookie", cookies);
    }
    // The timeout is read now; changing it later affects only exchanges not yet started. 0 means
    // no limit.
    request->Send(_http, _clock, _bus.Get(), static_cast<double>(_timeout));
    auto done = platform::WaitUntil([request] { return request->IsDone(); });
    co_await done;
    // Given back before a possible Resend, which would otherwise find its own failed exchange
    // still counted. There is no suspension between here and StoreCookie, so waiting sends look
    // again only once this reply's cookies are stored.
    sessionless.reset();

    if (request->RequestStart) {
        msg->requestStart = *request->RequestStart;
    }
    msg->requestEnd = request->RequestEnd;
    if (request->Error.empty()) {
        for (const std::string& header : request->ResponseHeaders.FindAll("Set-Cookie")) {
            if (auto cookie = ParseSetCookie(header)) {
                StoreCookie(std::move(cookie->first), std::move(cookie->second));
            }
        }
        ProcessIncoming(msg, std::move(request->Result));
        co_return;
    }
    // Logged before Resend raises tries, so the number is that of the try that failed: "try 1 of
    // 3" for the first.
    LogFailedExchange(*msg, request->Error, MaxResends);
    // With tries starting at 1, failures at 1 and 2 are sent again and the failure at 3 is
    // reported, which makes three exchanges.
    if (msg->tries < MaxResends) {
        Resend(msg);
    } else {
        ProcessIncomingError(msg, std::move(request->Error), CancelledStatus);
    }
}

void UniWebMessageQueue::Resend(const std::shared_ptr<WebMessage>& msg) {
    // The flag must be set before BuildPostData, which writes it into the new body; a raw body
    // stays unchanged.
    msg->currentPostData.resend = true;
    msg->BuildPostData();
    msg->tries += 1;
    Send(msg);
}

void UniWebMessageQueue::ProcessIncoming(const std::shared_ptr<WebMessage>& msg, std::string result) {
    msg->result = std::move(result);
    // Status alone marks success: error may still hold the text of an earlier reported failure if
    // the message was queued again.
    msg->status = 0;
    _finished.push_back(msg);
}

void UniWebMessageQueue::ProcessIncomingError(const std::shared_ptr<WebMessage>& msg, std::string error,
                                              int status) {
    msg->error = std::move(error);
    msg->status = status;
    _finished.push_back(msg);
}

} // namespace mirelon::server
