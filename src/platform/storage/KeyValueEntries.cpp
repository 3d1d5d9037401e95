#include "platform/storage/KeyValueEntries.h"

namespace mirelon::platform {

std::int32_t KeyValueEntries::GetInt(std::string_view key, std::int32_t defaultValue) const {
    const auto* value = Find<std::int32_t>(key);
    return value != nullptr ? *value : defaultValue;
}

float KeyValueEntries::GetFloat(std::string_view key, float defaultValue) const {
    const auto* value = Find<float>(key);
    return value != nullptr ? *value : defaultValue;
}

std::string KeyValueEntries::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto* value = Find<std::string>(key);
    return value != nullptr ? *value : std::string(defaultValue);
}

void KeyValueEntries::Set(std::string_view key, Value value) {
    const auto it = _values.find(key);
    if (it != _values.end()) {
        it->second = std::move(value);
    } else {
        _values.emplace(std::string(key), std::move(value));
    }
}

bool KeyValueEntries::Delete(std::string_view key) {
    const auto it = _values.find(key);
    if (it == _values.end())
        return false;
    _values.erase(it);
    return true;
}

} // namespace mirelon::platform
