#pragma once

#include "platform/net/HttpHeaders.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace mirelon::platform {

// Why an exchange failed. An HTTP status of 400 or more is a failure too, but its reply (status,
// headers, body) is still filled in.
enum class HttpFailure {
    None,
    Refused, // not sent at all: bad URL, a scheme other than http(s), plain http to a non-loopback host, bad
             // header
    Connection, // no connection, or the transfer broke off
    Timeout,    // the exchange's own time-out expired
    HttpStatus, // the server answered with status >= 400
    TooLarge,   // a download's body passed MaxDownloadBytes; status and headers kept, body dropped
};

// Largest body a GET keeps, announced or received.
inline constexpr std::size_t MaxDownloadBytes = 32 * 1024 * 1024;

struct HttpResponse {
    int status = 0; // 0 when no reply arrived
    HttpHeaders headers;
    std::string body; // raw bytes as received (no content decoding)
    HttpFailure failure = HttpFailure::None;
    std::string error; // empty exactly when failure is None

    bool Ok() const { return failure == HttpFailure::None; }
};

using HttpExchangeId = std::uint64_t;
using HttpCompletion = std::function<void(const HttpResponse&)>;

// Asynchronous HTTP POST (and HEAD and GET) exchanges, any number at once, advanced by Poll() once a frame.
// Completions run only from Poll(), on the polling thread, never from inside Post().
// The client keeps no cookies: whatever the caller puts in a "Cookie" header is all that is sent.
class IHttpClient {
public:
    virtual ~IHttpClient() = default;

    // timeoutSeconds <= 0 means no time-out. The completion is called exactly once, unless the
    // exchange is cancelled first.
    virtual HttpExchangeId Post(std::string url, std::string body, HttpHeaders headers, double timeoutSeconds,
                                HttpCompletion completion) = 0;

    // A HEAD request: the reply carries status and headers only. Same rules as Post.
    virtual HttpExchangeId Head(std::string url, HttpHeaders headers, double timeoutSeconds,
                                HttpCompletion completion) = 0;

    // A GET of a whole resource: the reply carries status, headers and body. Same rules as Post;
    // a body above MaxDownloadBytes fails the exchange as TooLarge.
    virtual HttpExchangeId Get(std::string url, HttpHeaders headers, double timeoutSeconds,
                               HttpCompletion completion) = 0;

    // Drops an exchange that has not been delivered yet; its completion is never called.
    // Answers whether there was such an exchange.
    virtual bool Cancel(HttpExchangeId id) = 0;

    // Non-blocking: moves transfers on and delivers the finished ones. An exception thrown by a
    // completion leaves Poll; exchanges not yet delivered wait for the next Poll. A Poll called
    // from inside a completion does nothing.
    virtual void Poll() = 0;

    // Exchanges posted and not yet delivered or cancelled.
    virtual std::size_t Pending() const = 0;
};

} // namespace mirelon::platform
