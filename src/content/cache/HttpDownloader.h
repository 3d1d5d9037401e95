#pragma once

#include "content/cache/IDownloader.h"
#include "platform/net/IHttpClient.h"

#include <cstddef>
#include <unordered_set>

namespace mirelon::content {

// Downloads as GETs of the platform HTTP client: each completion runs from the client's Poll on
// the main thread. Downloads still in flight when the downloader goes are cancelled, so no
// completion outlives it.
class HttpDownloader final : public IDownloader {
public:
    // Bounds one whole download.
    static constexpr double DefaultTimeoutSeconds = 30.0;

    explicit HttpDownloader(platform::IHttpClient& http, double timeoutSeconds = DefaultTimeoutSeconds);
    ~HttpDownloader() override;
    HttpDownloader(const HttpDownloader&) = delete;
    HttpDownloader& operator=(const HttpDownloader&) = delete;

    void Get(std::string url, std::function<void(const platform::HttpResponse&)> completion) override;
    std::size_t InFlight() const { return _inFlight.size(); }

private:
    platform::IHttpClient& _http;
    double _timeoutSeconds;
    std::unordered_set<platform::HttpExchangeId> _inFlight;
};

} // namespace mirelon::content
