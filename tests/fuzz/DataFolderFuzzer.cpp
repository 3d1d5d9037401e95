// Relative paths into the app's data folder, as callers build them from outside names (save keys,
// slot names, file names): a path is refused with StorageError before the disk is touched, or it
// resolves to a place inside the folder; queries never throw for a path that was accepted.

#include "FuzzSupport.h"
#include "kernel/packages/StandardSaveDataProcessor.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/StorageError.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace platform = mirelon::platform;

namespace {

const platform::DataFolder& Folder() {
    static const platform::DataFolder folder = [] {
        auto path = std::filesystem::temp_directory_path() /
                    ("mirelon-fuzz-datafolder-" + std::to_string(::getpid()));
        std::atexit([] { std::filesystem::remove_all(Folder().Root()); });
        return platform::DataFolder(path);
    }();
    return folder;
}

void CheckInside(const platform::DataFolder& folder, std::string_view relative) {
    std::filesystem::path resolved;
    try {
        resolved = folder.Resolve(relative);
    } catch (const platform::StorageError&) {
        return;
    }
    const std::filesystem::path normal = resolved.lexically_normal();
    const std::filesystem::path inside = normal.lexically_relative(folder.Root().lexically_normal());
    FUZZ_CHECK(!inside.empty() && *inside.begin() != "..", normal.string());
    (void)folder.FileExists(relative);
    (void)folder.DirectoryExists(relative);
    try {
        (void)folder.ReadFile(relative);
    } catch (const platform::StorageError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    mirelon::fuzz::QuietEngineLog();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const platform::DataFolder& folder = Folder();
    CheckInside(folder, text);
    // A save key becomes a file name below the save folder.
    const corvane::services::serialization::StandardSaveDataProcessor saves(folder);
    std::string file;
    try {
        file = saves.GetFilename(text);
    } catch (const platform::StorageError&) {
        return 0;
    }
    CheckInside(folder, file);
    return 0;
}
