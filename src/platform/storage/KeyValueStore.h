#pragma once

#include "platform/storage/DataFolder.h"
#include "platform/storage/IKeyValueStore.h"
#include "platform/storage/KeyValueEntries.h"

#include <memory>
#include <string>

namespace mirelon::platform {

class IFrameLoop;

// The device's key-value store: one JSON file in the data folder, read when the store is made and
// replaced atomically by Save(), so a crash during a save leaves the previous settings whole.
// A file that cannot be read or parsed is logged, moved aside to "<file>.corrupt" and the store
// starts empty; temporary files left by an interrupted save are removed. Unsaved changes are
// saved when the store is destroyed. Once given a frame loop, every Save() of a frame becomes one
// write at the end of that frame; SaveNow() still writes at once.
class KeyValueStore final : public IKeyValueStore {
public:
    static constexpr const char* kDefaultFileName = "settings.json";

    // fileName is relative to the folder (the data folder's path rules apply).
    explicit KeyValueStore(DataFolder folder, std::string fileName = kDefaultFileName);
    ~KeyValueStore() override;
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const override {
        return _entries.GetInt(key, defaultValue);
    }
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const override {
        return _entries.GetFloat(key, defaultValue);
    }
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override {
        return _entries.GetString(key, defaultValue);
    }

    void SetInt(std::string_view key, std::int32_t value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;

    bool Has(std::string_view key) const override { return _entries.Has(key); }
    void Delete(std::string_view key) override;
    void DeleteAll() override;

    bool Save() override;
    bool SaveNow() override;

    // Batches saves per frame from now on. The loop must outlive the store's pending save or
    // the store itself (a save still pending when the store goes is written by its destructor).
    void SaveAtEndOfFrame(IFrameLoop& loop);

    const std::string& FileName() const { return _fileName; }

private:
    bool Write();
    void Load();
    void RemoveStaleTempFiles();
    void MoveAside(const std::string& reason);

    DataFolder _folder;
    std::string _fileName;
    KeyValueEntries _entries;
    bool _dirty = false;
    IFrameLoop* _loop = nullptr;
    bool _savePending = false;
    // Lets a pending end-of-frame hook see that the store is gone.
    std::shared_ptr<KeyValueStore*> _self = std::make_shared<KeyValueStore*>(this);
};

} // namespace mirelon::platform
