#pragma once

#include "platform/storage/IKeyValueStore.h"
#include "platform/storage/KeyValueEntries.h"

namespace mirelon::platform {

// The key-value store without a disk, for tests: the same value rules as the file store, and
// Save() is counted (and can be made to fail) so tests can check who saved.
class MemoryKeyValueStore final : public IKeyValueStore {
public:
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const override {
        return _entries.GetInt(key, defaultValue);
    }
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const override {
        return _entries.GetFloat(key, defaultValue);
    }
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override {
        return _entries.GetString(key, defaultValue);
    }

    void SetInt(std::string_view key, std::int32_t value) override { _entries.Set(key, value); }
    void SetFloat(std::string_view key, float value) override { _entries.Set(key, value); }
    void SetString(std::string_view key, std::string_view value) override {
        _entries.Set(key, std::string(value));
    }

    bool Has(std::string_view key) const override { return _entries.Has(key); }
    void Delete(std::string_view key) override { _entries.Delete(key); }
    void DeleteAll() override { _entries.Clear(); }

    bool Save() override {
        ++_saveCount;
        return !_failSaves;
    }
    bool SaveNow() override {
        ++_immediateSaveCount;
        return Save();
    }

    int SaveCount() const { return _saveCount; }
    // How many of the saves were asked to be written at once.
    int ImmediateSaveCount() const { return _immediateSaveCount; }
    void SetFailSaves(bool fail) { _failSaves = fail; }
    const KeyValueEntries& Entries() const { return _entries; }

private:
    KeyValueEntries _entries;
    int _saveCount = 0;
    int _immediateSaveCount = 0;
    bool _failSaves = false;
};

} // namespace mirelon::platform
