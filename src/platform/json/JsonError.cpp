/*
 * Joins a member's path and a reason into the what() text, and turns a byte offset into line and
 * column for parse failures.
 */
#include "platform/json/JsonError.h"

#include <algorithm>
#include <utility>

namespace mirelon::platform::json {

namespace {

std::string Compose(const std::string& path, const std::string& reason) {
    return path.empty() ? reason : path + ": " + reason;
}

} // namespace

// The base is initialised before the members, so Compose reads both strings before they are moved
// from.
JsonError::JsonError(std::string path, std::string reason)
    : std::runtime_error(Compose(path, reason)), _path(std::move(path)), _reason(std::move(reason)) {}

JsonError ParseErrorAt(std::string_view text, std::size_t at, std::string_view reason) {
    const std::string_view before = text.substr(0, std::min(at, text.size()));
    const std::size_t lastBreak = before.rfind('\n');
    const std::size_t lineStart = lastBreak == std::string_view::npos ? 0 : lastBreak + 1;
    const auto line = static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n')) + 1;
    return JsonError("not JSON: parse error at line " + std::to_string(line) + ", column " +
                     std::to_string(at - lineStart + 1) + ": " + std::string(reason));
}

} // namespace mirelon::platform::json
