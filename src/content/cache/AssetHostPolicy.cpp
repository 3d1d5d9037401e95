/*
 * Reduces a URL to its lower-case scheme, host and port, and lets it pass only when that origin
 * equals one taken from the configured base URLs. Both sides go through Origin, so they are
 * normalised alike. Refusal applies the platform's general URL check first and the host list
 * second.
 */
#include "content/cache/AssetHostPolicy.h"

#include "platform/net/UrlPolicy.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace mirelon::content {

AssetHostPolicy::AssetHostPolicy(std::vector<std::string> baseUrls) {
    for (const auto& base : baseUrls) {
        if (auto origin = Origin(base); !origin.empty()) {
            _origins.push_back(std::move(origin));
        }
    }
}

std::string AssetHostPolicy::Origin(std::string_view url) {
    const auto scheme = url.find("://");
    if (scheme == std::string_view::npos || scheme == 0) {
        return {};
    }
    const auto hostStart = scheme + 3;
    const auto hostEnd = url.find_first_of("/?#", hostStart);
    std::string_view authority =
        url.substr(hostStart, hostEnd == std::string_view::npos ? url.npos : hostEnd - hostStart);
    // Credentials in front of the host would let "https://cdn.example@evil" pass a prefix test.
    if (authority.empty() || authority.find('@') != std::string_view::npos) {
        return {};
    }
    std::string origin(url.substr(0, hostStart));
    origin.append(authority);
    std::transform(origin.begin(), origin.end(), origin.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return origin;
}

std::optional<std::string> AssetHostPolicy::Refusal(std::string_view url) const {
    if (auto refusal = platform::UrlRefusal(url)) {
        return refusal;
    }
    const auto origin = Origin(url);
    if (origin.empty()) {
        return std::string("the URL names no host");
    }
    if (std::find(_origins.begin(), _origins.end(), origin) == _origins.end()) {
        return "the host " + origin + " is not a configured asset host";
    }
    return std::nullopt;
}

} // namespace mirelon::content
