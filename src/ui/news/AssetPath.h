#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mirelon::ui {

// A server-given path on the static asset host ("images/news/a.png") made safe to put after the
// host's address: "/" and the path's segments, each percent-encoded except for unreserved
// characters and well-formed "%XX" escapes. None for an empty path, an empty, "." or ".."
// segment, a backslash, or a control character, so a path can neither leave the host's folder
// nor name another host, query or fragment.
std::optional<std::string> AssetPath(std::string_view path);

} // namespace mirelon::ui
