/*
 * Keeps the configuration as one JSON tree and answers path lookups as text. The constructor,
 * Override and Load pass their input through ParseObject, and both lookups go through PlainValue,
 * so HasValue and GetValue agree on what counts as a value.
 */
#include "kernel/startup/RemoteConfig.h"

#include "platform/json/JsonError.h"
#include "platform/json/ObjectModel.h"

#include <nlohmann/json.hpp>

namespace mirelon::kernel {
namespace {

nlohmann::json ParseObject(std::string_view text) {
    nlohmann::json parsed = platform::json::Parse(text);
    if (!parsed.is_object()) {
        throw platform::json::JsonError(std::string("configuration: expected a JSON object, got ") +
                                        platform::json::KindName(platform::json::KindOf(parsed)));
    }
    return parsed;
}

// Null, objects and arrays are treated like a missing path.
const nlohmann::json* PlainValue(const nlohmann::json& tree, std::string_view identifier) {
    const nlohmann::json* found = platform::json::FindPath(tree, identifier);
    if (found == nullptr || !(found->is_string() || found->is_number() || found->is_boolean())) {
        return nullptr;
    }
    return found;
}

} // namespace

RemoteConfig::RemoteConfig(std::string_view configdevText)
    : _tree(std::make_unique<nlohmann::json>(ParseObject(configdevText))) {}

// Defined here because the header only forward-declares nlohmann::json, and unique_ptr needs the
// full type to delete it.
RemoteConfig::~RemoteConfig() = default;
RemoteConfig::RemoteConfig(RemoteConfig&&) noexcept = default;
RemoteConfig& RemoteConfig::operator=(RemoteConfig&&) noexcept = default;

void RemoteConfig::Override(std::string_view overrideString) {
    // The text is parsed before the tree is touched, so one that fails to parse leaves the
    // configuration as it was.
    platform::json::Merge(*_tree, ParseObject(overrideString));
}

void RemoteConfig::Load(std::string_view configString) {
    *_tree = ParseObject(configString);
}

std::string RemoteConfig::GetValue(std::string_view identifier) const {
    const nlohmann::json* value = PlainValue(*_tree, identifier);
    if (value == nullptr) {
        throw ConfigValueNotFound();
    }
    // dump() would put quotes around a string; numbers and booleans come out bare, as 20 or true.
    if (value->is_string()) {
        return value->get<std::string>();
    }
    return value->dump();
}

bool RemoteConfig::HasValue(std::string_view identifier) const {
    return PlainValue(*_tree, identifier) != nullptr;
}

} // namespace mirelon::kernel
