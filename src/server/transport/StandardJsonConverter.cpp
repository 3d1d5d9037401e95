#include "server/transport/StandardJsonConverter.h"

#include "platform/json/ObjectModel.h"

#include <algorithm>

namespace mirelon::server {

namespace {

bool IsBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

} // namespace

std::string StandardJsonConverter::Serialize(const WriteTarget& target) const {
    return target.write(target.object);
}

bool StandardJsonConverter::Deserialize(const ReadTarget& target, std::string_view text) const {
    if (IsBlank(text)) {
        return false;
    }
    // A new object is read like an existing one: lists a constructor filled are appended to.
    target.read(target.object, platform::json::Parse(text), false);
    return true;
}

void StandardJsonConverter::Populate(const ReadTarget& target, std::string_view text, bool replaceValues) const {
    target.read(target.object, platform::json::Parse(text), replaceValues);
}

} // namespace mirelon::server
