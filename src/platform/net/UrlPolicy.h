#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mirelon::platform {

// 127.0.0.0/8, "localhost" (any letter case) and [::1]. The host as a URL carries it, IPv6 in
// brackets.
bool IsLoopbackHost(std::string_view host);

// Why a URL may not be requested, or nullopt when it may: only https, or http to a loopback host,
// so that plain-text traffic never leaves the machine.
std::optional<std::string> UrlRefusal(std::string_view url);

// The host part of a URL (IPv6 in brackets), empty when the URL cannot be parsed: what a log line
// may say about an address, without its path, query or user part.
std::string UrlHost(std::string_view url);

} // namespace mirelon::platform
