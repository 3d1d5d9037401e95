/*
 * Keeps save data as files and collects writes in a memory buffer until Flush puts them on disk.
 * Loading and deleting look at the files and not at the buffer, so buffered content becomes
 * loadable after a Flush. Slots are subfolders of the save folder, and the backup functions of the
 * class use the same copy, restore and clear steps on one fixed slot.
 */
#include "kernel/packages/StandardSaveDataProcessor.h"

#include "platform/storage/DataFolder.h"

#include <algorithm>

namespace corvane::services::serialization {

StandardSaveDataProcessor::StandardSaveDataProcessor(const mirelon::platform::DataFolder& folder)
    : _folder(folder) {}

// Creates the folder on demand, so callers can list or write there without a check of their own.
// The key "player" gives "savegame/player.json" in GetFilename, while a slot "a" gives
// "savegame/a/".
std::string StandardSaveDataProcessor::SaveGamePath() const {
    static constexpr const char* Folder = "savegame";
    if (!_folder.DirectoryExists(Folder)) {
        _folder.CreateDirectory(Folder);
    }
    return std::string(Folder) + "/";
}

std::string StandardSaveDataProcessor::GetFilename(std::string_view key) const {
    return SaveGamePath() + std::string(key) + FileExtension;
}

std::string StandardSaveDataProcessor::SlotPath(std::string_view slotName) const {
    return SaveGamePath() + std::string(slotName) + "/";
}

std::optional<std::string> StandardSaveDataProcessor::LoadSaveData(std::string_view key,
                                                                   bool /*isPlayerData*/) {
    std::string file = GetFilename(key);
    if (!_folder.FileExists(file)) {
        // For the key "player" the sibling is "savegame/player.json_bak". It is moved, not copied,
        // so afterwards the normal file exists and the next load takes the direct way.
        std::string sibling = file + "_bak";
        if (!_folder.FileExists(sibling)) {
            return std::nullopt;
        }
        _folder.MoveFile(sibling, file);
    }
    return _folder.ReadFile(file);
}

void StandardSaveDataProcessor::WriteSaveData(std::string_view key, std::string_view content,
                                              bool /*isPlayerData*/) {
    // A repeated key keeps its first position: writing A, B and then A again leaves the new A
    // before B.
    auto it = std::find_if(_data.begin(), _data.end(), [&](const auto& entry) { return entry.first == key; });
    if (it != _data.end()) {
        it->second = std::string(content);
    } else {
        _data.emplace_back(std::string(key), std::string(content));
    }
}

bool StandardSaveDataProcessor::DeleteSaveData(std::string_view key) {
    return _folder.DeleteFile(GetFilename(key));
}

bool StandardSaveDataProcessor::DeleteAllData() {
    std::string path = SaveGamePath();
    for (const auto& name : _folder.ListFiles(path)) {
        // Matching anywhere in the name also catches "player.json_bak"; left behind, that sibling
        // would bring the deleted save back on the next load.
        if (name.find(FileExtension) != std::string::npos) {
            _folder.DeleteFile(path + name);
        }
    }
    return true;
}

void StandardSaveDataProcessor::Flush() {
    for (const auto& [key, bytes] : _data) {
        _folder.WriteFile(GetFilename(key), bytes);
    }
    // Reached after all writes succeeded; an exception skips it, so the next Flush writes the
    // whole buffer again.
    _data.clear();
}

void StandardSaveDataProcessor::SaveTo(std::string_view slotName) {
    std::string path = SaveGamePath();
    std::string slot = SlotPath(slotName);
    _folder.CreateDirectory(slot);
    for (const auto& name : _folder.ListFiles(path)) {
        _folder.CopyFile(path + name, slot + name);
    }
}

bool StandardSaveDataProcessor::LoadFrom(std::string_view slotName) {
    std::string path = SaveGamePath();
    std::string slot = SlotPath(slotName);
    // The folder's existence decides, so an empty slot counts as present and leaves the save
    // folder without files. A missing slot returns before anything is touched.
    if (!_folder.DirectoryExists(slot)) {
        return false;
    }
    // Copy over first, then drop files the slot does not hold, so no moment passes in which a
    // saved file is missing from both places.
    auto slotFiles = _folder.ListFiles(slot);
    for (const auto& name : slotFiles) {
        _folder.CopyFile(slot + name, path + name);
    }
    for (const auto& name : _folder.ListFiles(path)) {
        // The binary search relies on ListFiles returning sorted names. With a.json and b.json
        // saved and a slot holding a.json, a.json is overwritten and b.json deleted.
        if (!std::binary_search(slotFiles.begin(), slotFiles.end(), name)) {
            _folder.DeleteFile(path + name);
        }
    }
    return true;
}

void StandardSaveDataProcessor::ClearSlot(std::string_view slotName) {
    std::string slot = SlotPath(slotName);
    if (!_folder.DirectoryExists(slot)) {
        return;
    }
    for (const auto& name : _folder.ListFiles(slot)) {
        _folder.DeleteFile(slot + name);
    }
}

} // namespace corvane::services::serialization
