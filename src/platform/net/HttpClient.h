#pragma once

#include "platform/net/IHttpClient.h"

#include <chrono>
#include <memory>

namespace mirelon::platform {

// IHttpClient over one libcurl multi handle. TLS peer and host verification stay on; no
// "Expect: 100-continue"; no redirects are followed; curl's cookie engine and content decoding
// stay off, so bodies arrive exactly as sent (gzip included).
// Not thread-safe: one owner thread posts, polls and cancels.
class HttpClient final : public IHttpClient {
public:
    HttpClient();
    ~HttpClient() override;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    HttpExchangeId Post(std::string url, std::string body, HttpHeaders headers, double timeoutSeconds,
                        HttpCompletion completion) override;
    HttpExchangeId Head(std::string url, HttpHeaders headers, double timeoutSeconds,
                        HttpCompletion completion) override;
    HttpExchangeId Get(std::string url, HttpHeaders headers, double timeoutSeconds,
                       HttpCompletion completion) override;
    bool Cancel(HttpExchangeId id) override;
    void Poll() override;
    std::size_t Pending() const override;
    // Every exchange posted and not yet delivered or cancelled has concluded: the next Poll hands
    // over all of them, in the order they were posted.
    bool Settled() const;

    // Blocking helpers for tests, tools and benchmarks: poll (sleeping on socket activity in
    // between) until done() holds or the wall-clock limit passes; answers done().
    bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);
    // One exchange start to finish. A reply still outstanding at the limit is cancelled and
    // reported as a Timeout failure.
    HttpResponse PostAndWait(std::string url, std::string body, HttpHeaders headers, double timeoutSeconds,
                             std::chrono::milliseconds limit = std::chrono::seconds(30));

private:
    enum class Method { Post, Head, Get };
    HttpExchangeId Start(Method method, std::string url, std::string body, HttpHeaders headers,
                         double timeoutSeconds, HttpCompletion completion);

    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace mirelon::platform
