#pragma once

#include "kernel/services/MessageSubscriptionToken.h"
#include "platform/device/Clock.h"
#include "platform/net/HttpHeaders.h"
#include "platform/net/IHttpClient.h"
#include "server/transport/ReplyBody.h"

#include <memory>
#include <optional>
#include <string>

namespace mirelon::kernel {
class IMessageBus;
}

namespace mirelon::server {

// One HTTP POST exchange. The time the app spends paused during it (GamePausedMessage to
// GameResumedMessage) does not count into its duration. Destroying it cancels an exchange that
// has not ended.
class WebRequest : public std::enable_shared_from_this<WebRequest> {
public:
    WebRequest(std::string url, std::string bytes) : url(std::move(url)), bytes(std::move(bytes)) {}
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // Starts the exchange; timeoutSeconds <= 0 sets none.
    void Send(platform::IHttpClient& http, const platform::Clock& clock, kernel::IMessageBus* bus,
              double timeoutSeconds);
    bool IsDone() const { return isDone; }

    std::string url;
    std::string bytes;
    bool Gzip = false;
    std::size_t MaxReplyBytes = DefaultMaxReplyBytes; // a larger reply is a failed exchange
    platform::HttpHeaders RequestHeaders;
    std::optional<platform::UtcTime> RequestStart;
    std::optional<platform::UtcTime> AppPause;
    std::optional<platform::UtcTime> AppFokus;
    platform::UtcTime RequestEnd{};
    bool isDone = false;
    std::string Error; // empty when the exchange succeeded
    platform::HttpHeaders ResponseHeaders;
    std::string Result;

private:
    void Finish(const platform::HttpResponse& response);

    platform::IHttpClient* _http = nullptr;
    const platform::Clock* _clock = nullptr;
    std::optional<platform::HttpExchangeId> _exchange;
    kernel::MessageSubscriptionToken _paused;
    kernel::MessageSubscriptionToken _resumed;
};

} // namespace mirelon::server
