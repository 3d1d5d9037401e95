/*
 * Decides from libcurl's parse of a URL whether it may be requested, and extracts its host.
 * UrlRefusal gets scheme and host through UrlPart; https passes at once, while http passes only if
 * IsLoopbackHost accepts the host. Host names are judged by their spelling, with no DNS lookup.
 * What libcurl allocates is held in unique_ptrs with matching deleters, so early returns free it
 * too.
 */
#include "platform/net/UrlPolicy.h"

#include "platform/net/HttpHeaders.h"

#include <arpa/inet.h>
#include <cstring>
#include <curl/curl.h>
#include <memory>

namespace mirelon::platform {
namespace {

struct CurlUrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct CurlStringDeleter {
    void operator()(char* text) const { curl_free(text); }
};

std::optional<std::string> UrlPart(CURLU* url, CURLUPart part) {
    char* raw = nullptr;
    if (curl_url_get(url, part, &raw, 0) != CURLUE_OK || raw == nullptr) {
        return std::nullopt;
    }
    // Owned before the copy, since building the std::string may throw and raw must go back through
    // curl_free.
    std::unique_ptr<char, CurlStringDeleter> owned(raw);
    return std::string(owned.get());
}

} // namespace

bool IsLoopbackHost(std::string_view host) {
    if (HttpHeaders::NamesEqual(host, "localhost")) {
        return true;
    }
    std::string text(host);
    // "[::1]" is stripped to "::1" for inet_pton; without brackets it would fall through to the
    // IPv4 parse and be answered false.
    if (text.size() > 2 && text.front() == '[' && text.back() == ']') {
        in6_addr address{};
        const std::string inner = text.substr(1, text.size() - 2);
        return inet_pton(AF_INET6, inner.c_str(), &address) == 1 &&
               std::memcmp(&address, &in6addr_loopback, sizeof address) == 0;
    }
    in_addr address{};
    if (inet_pton(AF_INET, text.c_str(), &address) != 1) {
        return false;
    }
    return (ntohl(address.s_addr) >> 24) == 127;
}

std::optional<std::string> UrlRefusal(std::string_view url) {
    std::unique_ptr<CURLU, CurlUrlDeleter> parsed(curl_url());
    if (!parsed) {
        return "cannot parse URL: out of memory";
    }
    const std::string text(url);
    // With no flags set libcurl guesses no scheme, so "example.com/a" fails here as malformed.
    if (curl_url_set(parsed.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) {
        return std::string("malformed URL"); // the text may hold credentials: never echoed
    }
    const auto scheme = UrlPart(parsed.get(), CURLUPART_SCHEME);
    const auto host = UrlPart(parsed.get(), CURLUPART_HOST);
    if (!scheme || !host || host->empty()) {
        return std::string("malformed URL"); // the text may hold credentials: never echoed
    }
    if (*scheme == "https") {
        return std::nullopt;
    }
    if (*scheme != "http") {
        return "refused URL scheme '" + *scheme + "': only http and https are allowed";
    }
    if (!IsLoopbackHost(*host)) {
        return "refused plain http to non-loopback host '" + *host + "': use https";
    }
    return std::nullopt;
}

std::string UrlHost(std::string_view url) {
    std::unique_ptr<CURLU, CurlUrlDeleter> parsed(curl_url());
    const std::string text(url);
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) {
        return std::string();
    }
    return UrlPart(parsed.get(), CURLUPART_HOST).value_or(std::string());
}

} // namespace mirelon::platform
