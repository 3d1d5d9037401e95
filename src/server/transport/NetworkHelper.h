#pragma once

#include "platform/net/IHttpClient.h"

#include <functional>
#include <string>
#include <vector>

namespace mirelon::server {

// Reachability checks through the platform HTTP client, which its owner polls. The answers come
// from that polling, never from inside IsUrlReachable.
class NetworkHelper {
public:
    static constexpr double TimeoutSeconds = 15.0;

    explicit NetworkHelper(platform::IHttpClient& http) : _http(http) {}
    // Checks still under way are dropped unanswered.
    ~NetworkHelper();
    NetworkHelper(const NetworkHelper&) = delete;
    NetworkHelper& operator=(const NetworkHelper&) = delete;

    // answer(true) when url answers a HEAD request with status 200 within 15000 ms; false for a
    // malformed address, a refused one (plain http beyond loopback), no reply or another status.
    void IsUrlReachable(const std::string& url, std::function<void(bool)> answer);

private:
    platform::IHttpClient& _http;
    std::vector<platform::HttpExchangeId> _pending;
};

} // namespace mirelon::server
