#pragma once

#include "content/cache/AssetHostPolicy.h"
#include "content/cache/IDownloader.h"
#include "content/cache/ImageCacheRecords.h"
#include "platform/assets/Asset.h"
#include "platform/core/Event.h"
#include "platform/storage/DataFolder.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace mirelon::content {

// How a texture is stored: JPG for URLs ending in "jpg" (exactly, and at least 5 characters long),
// PNG otherwise.
enum class ImageEncoding { Png, Jpg };
ImageEncoding EncodingForUrl(std::string_view url);

// Images downloaded by URL, kept per named sub-cache in the app's data folder under
// "Cache/Textures/<name>/" with a "cache.json" index, and handed out as textures later, also in
// later runs. Users switch to their sub-cache with LoadCache before each use.
//
// A file is named after the SHA-256 of its URL, and an entry is served only when its own URL,
// file name and content hash still match, so two URLs never share a file and a damaged index or
// file counts as a miss. Only 2xx replies whose image decodes are stored; an entry is recorded
// only once its file is written.
class MirelonTextureCache {
public:
    using Clock = std::function<std::int64_t()>; // Unix seconds, UTC

    MirelonTextureCache(const platform::DataFolder& data, IDownloader& downloader, AssetHostPolicy hosts,
                        Clock now);
    ~MirelonTextureCache();
    MirelonTextureCache(const MirelonTextureCache&) = delete;
    MirelonTextureCache& operator=(const MirelonTextureCache&) = delete;

    // Raised when a download was stored (also when the URL was cached already) with its texture.
    platform::Event<const std::string&, const std::shared_ptr<platform::Texture>&> EventFileDownloaded;
    // Raised when a download could not be made, was refused, answered with an error status or did
    // not decode; carries the URL and the reason. Nothing is cached then.
    platform::Event<const std::string&, const std::string&> EventDownloadFailed;

    const std::string& CacheName() const { return _cacheName; }
    // Relative to the data folder, ending with "/".
    std::string PathToCache() const;
    std::string PathToCacheConfig() const;
    std::vector<CacheEntity> GetCachedEntities() const;
    static std::string GetUrlHash(std::string_view url);
    std::string GetCachedFile(std::string_view url) const;

    // Switches to the sub-cache: creates its folder and reads its index; a folder without a
    // readable index starts empty.
    void LoadCache(std::string cacheName);
    // Writes the index; false (logged) when it cannot be written.
    bool SaveCache();

    bool HasCached(std::string_view url) const;
    bool HasCached(std::string_view url, std::string_view hash) const;
    static std::string HashData(std::string_view bytes);

    // The cached image, or nullptr on a miss. An entry whose file is missing, changed or does not
    // decode is dropped together with its file.
    std::shared_ptr<platform::Texture> TryGetCachedEntity(std::string_view url);

    // Stores bytes under the URL; false when nothing was stored (already cached without
    // overwrite, or the file could not be written).
    bool AddToCache(const std::string& url, std::string_view bytes, const std::string& expireDate,
                    bool overwrite);
    // Encodes the texture by EncodingForUrl (JPG at the default quality, or PNG) and stores it.
    bool AddToCache(const std::string& url, const platform::Texture& texture, const std::string& expireDate);

    // Fetches the URL and, on success, stores it and raises EventFileDownloaded; on failure raises
    // EventDownloadFailed. Both are raised from the downloader's completion, or at once for a URL
    // the host policy refuses. A URL already on its way is not fetched again: its one outcome is
    // raised once for all who asked.
    void DownloadToCache(const std::string& url, const std::string& expireDate = {});

    void RemoveFromCache(std::string_view url);
    // Drops each entry whose expiry date ("YYYY-MM-DD", optionally with "THH:MM:SS" and "Z", UTC)
    // is not later than now, with its file, and each entry with a date but no file name or URL.
    // Entries without a date stay; one with an unreadable date stays too, with a warning. The
    // game does not call it.
    void CleanUpCache();
    // The expiry date in Unix seconds, or nothing for a text of another form.
    static std::optional<std::int64_t> ParseExpireDate(std::string_view text);
    // Deletes the file of every entry, the index file and the in-memory index.
    void ClearCache();
    // Deletes every file of the folder (the index among them) and empties the index.
    void ClearCacheDirectory();
    // ClearCache; a failure is logged and does not leave.
    void PurgeCache();

private:
    const UrlEntityPair* Find(std::string_view url) const;
    UrlEntityPair* Find(std::string_view url);
    void Forget(std::string_view url);
    void Fail(const std::string& url, const std::string& reason);
    void OnDownloaded(const std::string& url, const std::string& expireDate,
                      const platform::HttpResponse& reply);

    const platform::DataFolder& _data;
    IDownloader& _downloader;
    AssetHostPolicy _hosts;
    Clock _now;
    std::string _cacheName = "Default";
    CacheWrapper _index;
    // Completions of downloads still in flight hold this weakly, so they do nothing once the
    // cache is gone.
    // Addresses on their way: a second request for one joins the first, whose outcome reaches
    // every subscriber (many buttons ask for the same picture at once).
    std::set<std::string, std::less<>> _inFlight;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

// Decodes a downloaded or cached image; throws on bytes that are not a readable image.
std::shared_ptr<platform::Texture> ImageFromBytes(std::string name, std::string_view bytes);

} // namespace mirelon::content
