#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mirelon::localserver {

// The static asset host's files: the bytes of "<fixturesDir>/cdn/<path>", or none when the path
// is not a plain relative one (letters, digits, "-", "_", "." and "/" between non-empty segments
// that are not "." or "..") or no such file exists.
std::optional<std::string> ReadCdnFile(const std::string& fixturesDir, std::string_view path);

// "image/png", "image/jpeg" or "application/octet-stream", by the path's ending.
std::string CdnContentType(std::string_view path);

} // namespace mirelon::localserver
