#include "platform/json/JsonError.h"

#include <utility>

namespace mirelon::platform::json {

namespace {

std::string Compose(const std::string& path, const std::string& reason) {
    return path.empty() ? reason : path + ": " + reason;
}

} // namespace

JsonError::JsonError(std::string path, std::string reason)
    : std::runtime_error(Compose(path, reason)), _path(std::move(path)), _reason(std::move(reason)) {}

} // namespace mirelon::platform::json
