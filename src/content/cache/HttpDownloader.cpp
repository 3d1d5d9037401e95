/*
 * Passes GETs to the platform HTTP client and remembers the id of each until its reply arrives, so
 * that the destructor can cancel the rest.
 */
#include "content/cache/HttpDownloader.h"

#include <memory>
#include <utility>

namespace mirelon::content {

HttpDownloader::HttpDownloader(platform::IHttpClient& http, double timeoutSeconds)
    : _http(http), _timeoutSeconds(timeoutSeconds) {}

HttpDownloader::~HttpDownloader() {
    for (const platform::HttpExchangeId id : _inFlight) {
        _http.Cancel(id);
    }
}

void HttpDownloader::Get(std::string url, std::function<void(const platform::HttpResponse&)> completion) {
    // The client never completes inside Get, so the id is known before the completion can run.
    auto id = std::make_shared<platform::HttpExchangeId>(0);
    *id = _http.Get(std::move(url), {}, _timeoutSeconds,
                    [this, id, completion = std::move(completion)](const platform::HttpResponse& reply) {
                        // Removed before the caller's completion runs, so InFlight no longer
                        // counts this download there and the destructor will not cancel it.
                        _inFlight.erase(*id);
                        if (completion) {
                            completion(reply);
                        }
                    });
    _inFlight.insert(*id);
}

} // namespace mirelon::content
