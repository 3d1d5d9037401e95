// The key-value store's file as it may be found on the device (cut short, edited, corrupt): the
// store either loads it or moves it aside and starts empty, never crashes; a file it loaded saves
// to a text that loads again to the same text; the login records kept in it load or come back
// empty.

#include "FuzzSupport.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/KeyValueStore.h"
#include "server/account/LoginData.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace platform = mirelon::platform;

namespace {

constexpr const char* FileName = platform::KeyValueStore::kDefaultFileName;

// One folder per fuzzing process, on a memory file system where there is one: every save syncs.
const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        auto path = base / ("mirelon-fuzz-kvstore-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        std::atexit([] { std::filesystem::remove_all(Folder()); });
        return path;
    }();
    return folder;
}

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    mirelon::fuzz::QuietEngineLog();
    const std::filesystem::path& folder = Folder();
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::filesystem::remove_all(entry.path());
    }
    {
        std::ofstream out(folder / FileName, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

    std::string saved;
    {
        platform::KeyValueStore store{platform::DataFolder(folder)};
        (void)mirelon::server::LoginData::LoadFromStore(store);
        (void)mirelon::server::LoginDataHistory::LoadFromStore(store);
        const bool movedAside = std::filesystem::exists(folder / (std::string(FileName) + ".corrupt"));
        FUZZ_CHECK(movedAside != std::filesystem::exists(folder / FileName),
                   "the file is kept or moved aside");
        if (movedAside) {
            FUZZ_CHECK(ReadAll(folder / (std::string(FileName) + ".corrupt")) ==
                           std::string(reinterpret_cast<const char*>(data), size),
                       "the file moved aside keeps its bytes");
            return 0;
        }
        FUZZ_CHECK(store.Save(), "a loaded store saves");
        saved = ReadAll(folder / FileName);
    }
    platform::KeyValueStore again{platform::DataFolder(folder)};
    FUZZ_CHECK(!std::filesystem::exists(folder / (std::string(FileName) + ".corrupt")),
               "the store loads its own file: " + saved);
    FUZZ_CHECK(again.Save(), "a loaded store saves");
    FUZZ_CHECK(ReadAll(folder / FileName) == saved, "saving what was loaded changes nothing");
    return 0;
}
