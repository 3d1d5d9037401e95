#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mirelon::platform {

// How much of a server's reply, a request body or a record from one a log line may quote: replies
// reach megabytes, and a line per reply would fill the disk within minutes.
inline constexpr std::size_t LogExcerptBytes = 300;

// The first `limit` bytes of `text` (cut before a split UTF-8 character), followed by how many
// bytes were left out; the whole text when it fits.
std::string LogExcerpt(std::string_view text, std::size_t limit = LogExcerptBytes);

} // namespace mirelon::platform
