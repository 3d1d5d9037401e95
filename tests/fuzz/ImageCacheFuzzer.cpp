// The image cache's index file ("cache.json") as a former run, a crash or a damaged disk left it.
// Whatever it holds, switching to the sub-cache does not throw; an entry is served only when its
// file is there with the content hash it names; no file outside the sub-cache folder is made or
// removed (an index names files, and a name such as "../x" must not reach out); an image stored
// after reading the index is served; and the index written back reads as the same entries.

#include "FuzzSupport.h"
#include "content/cache/MirelonTextureCache.h"
#include "content/cache/PngEncoding.h"
#include "platform/storage/DataFolder.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace content = mirelon::content;
namespace platform = mirelon::platform;
namespace fs = std::filesystem;

namespace {

class NoDownloads final : public content::IDownloader {
public:
    void Get(std::string, std::function<void(const platform::HttpResponse&)>) override {}
};

const fs::path& Root() {
    static const fs::path root = [] {
        fs::path path = fs::temp_directory_path() / ("mirelon-fuzz-images-" + std::to_string(::getpid()));
        fs::remove_all(path);
        fs::create_directories(path);
        return path;
    }();
    return root;
}

const std::string& Picture() {
    static const std::string png = [] {
        platform::Texture texture("fuzz", 2, 2);
        texture.SetPixel(1, 0, {1.0f, 0.5f, 0.0f, 1.0f});
        return content::EncodeToPng(texture);
    }();
    return png;
}

// Every file under the data folder except those of the sub-cache.
std::vector<std::string> FilesOutsideTheCache(const fs::path& cacheFolder) {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(Root())) {
        const fs::path path = entry.path();
        if (entry.is_regular_file() && path.parent_path() != cacheFolder) {
            files.push_back(path.string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::string> Urls(const content::MirelonTextureCache& cache) {
    std::vector<std::string> urls;
    for (const content::CacheEntity& entity : cache.GetCachedEntities()) {
        urls.push_back(entity.Url);
    }
    return urls;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    mirelon::fuzz::QuietEngineLog();
    const platform::DataFolder folder(Root());
    NoDownloads downloads;
    content::MirelonTextureCache cache(folder, downloads, content::AssetHostPolicy({"https://cdn.test/"}),
                                       [] { return std::int64_t{1700000000}; });
    const fs::path cacheFolder = Root() / "Cache" / "Textures" / "Fuzz";
    fs::remove_all(Root());
    fs::create_directories(cacheFolder);
    folder.WriteFile("keep.txt", "kept");
    folder.WriteFile("Cache/Textures/Fuzz/cache.json",
                     std::string_view(reinterpret_cast<const char*>(data), size));
    const std::vector<std::string> outside = FilesOutsideTheCache(cacheFolder);

    cache.LoadCache("Fuzz");
    for (const std::string& url : Urls(cache)) {
        const bool stored =
            folder.FileExists(cache.GetCachedFile(url)) &&
            content::MirelonTextureCache::HashData(folder.ReadFile(cache.GetCachedFile(url))) == [&] {
                for (const content::CacheEntity& e : cache.GetCachedEntities()) {
                    if (e.Url == url) {
                        return e.Hash;
                    }
                }
                return std::string();
            }();
        const auto texture = cache.TryGetCachedEntity(url);
        FUZZ_CHECK(texture == nullptr || stored, "served only with its file and hash");
    }
    const std::string url = "https://cdn.test/picture.png";
    FUZZ_CHECK(cache.AddToCache(url, Picture(), "", true), "an image is stored after a damaged index");
    FUZZ_CHECK(cache.TryGetCachedEntity(url) != nullptr, "and served");

    const std::vector<std::string> before = Urls(cache);
    FUZZ_CHECK(cache.SaveCache(), "the index is written");
    content::MirelonTextureCache again(folder, downloads, content::AssetHostPolicy({"https://cdn.test/"}),
                                       [] { return std::int64_t{1700000000}; });
    again.LoadCache("Fuzz");
    FUZZ_CHECK(Urls(again) == before, "the index written back reads as the same entries");
    cache.ClearCache();
    FUZZ_CHECK(FilesOutsideTheCache(cacheFolder) == outside, "no file outside the sub-cache changed");
    FUZZ_CHECK(folder.ReadFile("keep.txt") == "kept", "a file beside the cache is untouched");
    return 0;
}
