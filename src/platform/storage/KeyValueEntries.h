#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace mirelon::platform {

// The typed values behind every key-value store, without any storage.
class KeyValueEntries {
public:
    using Value = std::variant<std::int32_t, float, std::string>;
    using Map = std::map<std::string, Value, std::less<>>;

    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const;
    float GetFloat(std::string_view key, float defaultValue) const;
    std::string GetString(std::string_view key, std::string_view defaultValue) const;

    void Set(std::string_view key, Value value);
    bool Has(std::string_view key) const { return _values.find(key) != _values.end(); }
    // True when the key was there.
    bool Delete(std::string_view key);
    void Clear() { _values.clear(); }

    const Map& Values() const { return _values; }

private:
    template <typename T> const T* Find(std::string_view key) const {
        const auto it = _values.find(key);
        return it == _values.end() ? nullptr : std::get_if<T>(&it->second);
    }

    Map _values;
};

} // namespace mirelon::platform
