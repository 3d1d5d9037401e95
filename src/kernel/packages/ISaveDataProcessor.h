#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvane::services::serialization {

// Storage of save texts by key. Writes may be buffered until Flush.
class ISaveDataProcessor {
public:
    virtual ~ISaveDataProcessor() = default;
    virtual std::optional<std::string> LoadSaveData(std::string_view key, bool isPlayerData) = 0;
    virtual void WriteSaveData(std::string_view key, std::string_view content, bool isPlayerData) = 0;
    virtual bool DeleteSaveData(std::string_view key) = 0;
    virtual bool DeleteAllData() = 0;
    virtual void Flush() = 0;
};

} // namespace corvane::services::serialization
