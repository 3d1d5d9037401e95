#pragma once

#include "kernel/packages/ISaveDataProcessor.h"

#include <string>
#include <utility>
#include <vector>

namespace mirelon::platform {
class DataFolder;
}

namespace corvane::services::serialization {

// Save files in "savegame/" of the app data folder, one "<key>.json" per key. Writes are
// buffered until Flush, which replaces each file atomically. While a save runs, the folder's
// files are copied to the backup slot "_bak/" so a failed save can be rolled back.
// Throws mirelon::platform::StorageError for failed file operations.
class StandardSaveDataProcessor : public ISaveDataProcessor {
public:
    static constexpr const char* FileExtension = ".json";
    static constexpr const char* BackupSlot = "_bak";

    explicit StandardSaveDataProcessor(const mirelon::platform::DataFolder& folder);

    // Relative to the data folder, ending in "/"; the folder is created when missing.
    virtual std::string SaveGamePath() const;
    std::string GetFilename(std::string_view key) const;

    // A missing file whose "<file>_bak" sibling exists is recovered from the sibling first.
    std::optional<std::string> LoadSaveData(std::string_view key, bool isPlayerData) override;
    // Buffers the write; a later write of the same key replaces it.
    void WriteSaveData(std::string_view key, std::string_view content, bool isPlayerData) override;
    bool DeleteSaveData(std::string_view key) override;
    // Deletes every save file (names containing ".json") directly in the save folder.
    bool DeleteAllData() override;
    // Writes the buffered entries in the order first written. A failed write ends the flush with
    // its exception; files already replaced keep their new bytes and the buffer is kept.
    void Flush() override;

    // Drops every buffered write.
    void DiscardPending() { _data.clear(); }

    // Copies the save files into the slot folder "<save folder>/<slotName>/", replacing files of
    // the same name.
    void SaveTo(std::string_view slotName);
    // Makes the save folder's files those of the slot folder; false when the slot is missing.
    bool LoadFrom(std::string_view slotName);
    // Deletes the files of a slot folder; the folder stays.
    void ClearSlot(std::string_view slotName);

    void StoreBackup() { SaveTo(BackupSlot); }
    bool ReStoreBackup() { return LoadFrom(BackupSlot); }
    void DeleteBackup() { ClearSlot(BackupSlot); }

private:
    std::string SlotPath(std::string_view slotName) const;

    const mirelon::platform::DataFolder& _folder;
    std::vector<std::pair<std::string, std::string>> _data;
};

} // namespace corvane::services::serialization
