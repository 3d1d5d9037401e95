#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirelon::content {

// Which URLs the content downloads may fetch: https (or plain http to a loopback host) and only
// on the configured asset hosts, compared by scheme, host and port. Server-given image URLs pass
// through here, so a reply cannot point the client at an arbitrary machine.
class AssetHostPolicy {
public:
    // Each base URL names one allowed origin; a base URL without a scheme or host is ignored.
    explicit AssetHostPolicy(std::vector<std::string> baseUrls);

    // Why the URL may not be fetched, or nullopt when it may.
    std::optional<std::string> Refusal(std::string_view url) const;

    // "scheme://host[:port]" in lower case, or empty when the URL has no scheme or host.
    static std::string Origin(std::string_view url);

private:
    std::vector<std::string> _origins;
};

} // namespace mirelon::content
