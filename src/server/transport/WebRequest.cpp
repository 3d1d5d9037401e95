/*
 * Runs one POST from Send to Finish and keeps its outcome in public fields for the owner to poll
 * through IsDone. Pause and resume messages shift the start time while the exchange is open.
 */
#include "server/transport/WebRequest.h"

#include "kernel/messages/GameStateMessages.h"
#include "kernel/services/IMessageBus.h"

namespace mirelon::server {

WebRequest::~WebRequest() {
    // Finish clears the id, so only an exchange still open is cancelled.
    if (_exchange && _http != nullptr) {
        _http->Cancel(*_exchange);
    }
}

void WebRequest::Send(platform::IHttpClient& http, const platform::Clock& clock, kernel::IMessageBus* bus,
                      double timeoutSeconds) {
    _http = &http;
    _clock = &clock;
    if (bus != nullptr) {
        _paused = bus->Subscribe<kernel::GamePausedMessage>(
            [this](const kernel::GamePausedMessage&) { AppPause = _clock->UtcNow(); });
        _resumed = bus->Subscribe<kernel::GameResumedMessage>([this](const kernel::GameResumedMessage&) {
            AppFokus = _clock->UtcNow();
            // Moves the start by the length of the pause: started at 100 s, paused at 110, resumed
            // at 130, ended at 140 gives a start of 120 and a duration of 20 s.
            if (AppPause && RequestStart) {
                *RequestStart += *AppFokus - *AppPause;
            }
        });
    }
    platform::HttpHeaders headers = RequestHeaders;
    headers.Add("Content-Type", "application/json");
    RequestStart = clock.UtcNow();
    // The callback must not keep the request alive; a reply that comes after its destruction is
    // dropped.
    std::weak_ptr<WebRequest> weak = weak_from_this();
    _exchange = http.Post(url, bytes, std::move(headers), timeoutSeconds,
                          [weak](const platform::HttpResponse& response) {
                              if (auto self = weak.lock()) {
                                  self->Finish(response);
                              }
                          });
}

void WebRequest::Finish(const platform::HttpResponse& response) {
    _exchange.reset();
    RequestEnd = _clock->UtcNow();
    _paused.Dispose();
    _resumed.Dispose();
    ReplyBody reply;
    if (response.Ok()) {
        reply = DecodeReplyBody(response.body, Gzip, MaxReplyBytes);
    } else {
        // Never left empty, because an empty Error means success.
        reply.error = response.error.empty() ? std::string("exchange failed") : response.error;
    }
    if (reply.error.empty()) {
        Result = std::move(reply.text);
        Error.clear();
        ResponseHeaders = response.headers;
    } else {
        Result.clear();
        Error = std::move(reply.error);
    }
    isDone = true;
    bytes.clear();
}

} // namespace mirelon::server
