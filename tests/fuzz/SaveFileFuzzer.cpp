// Save files as read from the data folder: header marker, header record, version text. A file
// that cannot be read is a SaveGameFormatError and nothing else; what was read composes back into
// a file that reads the same.

#include "FuzzSupport.h"
#include "kernel/packages/SaveGameHeader.h"

#include <string>

namespace save = corvane::services::serialization;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    mirelon::fuzz::QuietEngineLog();
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    save::DeserializedData read;
    try {
        read = save::ParseSaveGame(content);
    } catch (const save::SaveGameFormatError&) {
        return 0;
    }
    FUZZ_CHECK(!read.SplitVersion.empty(), read.Version);
    for (const auto& part : {&save::DeserializedData::GameVersion, &save::DeserializedData::PatchVersion}) {
        try {
            (void)(read.*part)();
        } catch (const save::SaveGameFormatError&) {
        }
    }
    // A version holding a marker cannot be written back: the reader takes markers out of the
    // header wherever they are.
    if (read.Version.find(save::HeaderEscapeSymbolEnd) != std::string::npos ||
        read.Version.find(save::HeaderEscapeSymbolStart) != std::string::npos) {
        return 0;
    }
    const std::string again = save::ComposeSaveGame(save::DefaultSavegameHeader, read.Version, read.Json);
    const save::DeserializedData reread = save::ParseSaveGame(again);
    FUZZ_CHECK(reread.Version == read.Version, read.Version);
    FUZZ_CHECK(reread.Json == read.Json, "the payload survives");
    return 0;
}
