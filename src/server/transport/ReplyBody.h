#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mirelon::server {

// The largest server reply the transport takes, once inflated. The largest real reply (a full
// park) is a few MB; a gzip bomb inflating past this is refused before it is parsed.
inline constexpr std::size_t DefaultMaxReplyBytes = std::size_t{32} << 20;

struct ReplyBody {
    std::string text;
    std::string error; // not empty: the reply is refused, and the exchange counts as failed
};

// A reply body as the calls read it. Gzip bodies (when gzip is set) are inflated; a corrupt gzip
// body is taken as it stands, so the call reports it as unreadable; a reply larger than maxBytes,
// inflated or plain, is refused.
ReplyBody DecodeReplyBody(std::string_view body, bool gzip, std::size_t maxBytes);

} // namespace mirelon::server
