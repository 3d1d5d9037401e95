#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::services::serialization {

// A save file that cannot be read: no header end marker, a header that is not the expected JSON
// record, or a version that is not "<int>.<int>".
class SaveGameFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr std::string_view HeaderEscapeSymbolStart = "|/-";
inline constexpr std::string_view HeaderEscapeSymbolEnd = "-/|";
inline constexpr std::string_view DefaultSavegameHeader = "|/-{0}-/|";

struct SaveGameHeader {
    std::string Version;

    // Exactly {"$id":"1","Version":"<release>"}: the form every existing file carries.
    std::string ToJson() const;
    // Reads only "Version" (a string); every other member, type names included, is ignored.
    static SaveGameHeader FromJson(std::string_view json);
};

struct DeserializedData {
    std::string Json;
    std::string Version;
    std::vector<std::string> SplitVersion;

    // The first two parts of the version as integers; throws SaveGameFormatError otherwise.
    int GameVersion() const;
    int PatchVersion() const;
};

// headerTemplate with "{0}" replaced by the header JSON of release, followed by payload unchanged.
std::string ComposeSaveGame(std::string_view headerTemplate, std::string_view release,
                            std::string_view payload);

// Splits at the first end marker only, so a payload may itself contain it.
DeserializedData ParseSaveGame(std::string_view content);

} // namespace corvane::services::serialization
