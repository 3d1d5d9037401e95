#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mirelon::platform {

// Small device-local settings under arbitrary string keys. Each key holds one int, float or
// string; setting a value of another type replaces it, and a get of the wrong type answers the
// default. Strings are kept byte for byte. Changes live in memory until Save().
class IKeyValueStore {
public:
    virtual ~IKeyValueStore() = default;

    virtual std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const = 0;
    virtual float GetFloat(std::string_view key, float defaultValue = 0.0f) const = 0;
    virtual std::string GetString(std::string_view key, std::string_view defaultValue = {}) const = 0;

    virtual void SetInt(std::string_view key, std::int32_t value) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;

    virtual bool Has(std::string_view key) const = 0;
    virtual void Delete(std::string_view key) = 0;
    virtual void DeleteAll() = 0;

    // Writes the values to disk; false (and an error log line) when that failed, in which case
    // the values stay in memory and a later Save() may succeed. A store that batches its saves
    // per frame writes them at the end of the frame and answers true.
    virtual bool Save() = 0;
    // Writes at once, even in a store that batches: for values that must be on disk before they
    // are used (a newly made identity).
    virtual bool SaveNow() { return Save(); }
};

} // namespace mirelon::platform
