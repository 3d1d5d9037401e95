/*
 * Keeps downloaded images on disk, one folder per cache name, with a JSON index of their URLs,
 * content hashes and expiry dates. Each file is named after the SHA-256 of its URL, and
 * TryGetCachedEntity compares its bytes with the recorded hash before decoding them.
 * DownloadToCache checks the host, fetches the image and hands the reply to OnDownloaded, which
 * decodes, re-encodes and stores it and then raises an event. LoadCache comes before the other
 * steps, because it sets the name that the paths are built from and replaces the index in memory.
 */
#include "content/cache/MirelonTextureCache.h"

#include "content/cache/PngEncoding.h"
#include "kernel/services/Logger.h"
#include "platform/assets/JpgCodec.h"
#include "platform/assets/PngReader.h"
#include "platform/codec/Codec.h"
#include "platform/crypto/Crypto.h"
#include "platform/json/Reader.h"
#include "platform/json/Writer.h"

#include <chrono>
#include <exception>
#include <stdexcept>
#include <utility>

namespace mirelon::content {
namespace {

using kernel::Logger;
using kernel::LogLevel;

constexpr std::string_view IndexFileName = "cache.json";

bool IsSuccessStatus(int status) {
    return status >= 200 && status < 300;
}

} // namespace

// The test is case-sensitive and looks at the very end of the URL: "a.jpg" gives Jpg, while
// "a.JPG" and "a.jpg?v=2" give Png.
ImageEncoding EncodingForUrl(std::string_view url) {
    return url.size() >= 5 && url.ends_with("jpg") ? ImageEncoding::Jpg : ImageEncoding::Png;
}

// The leading bytes decide the decoder, not the URL's ending, so a PNG served under a ".jpg"
// address still decodes. Other content throws, which callers here turn into a failed download or a
// dropped entry.
std::shared_ptr<platform::Texture> ImageFromBytes(std::string name, std::string_view bytes) {
    if (bytes.starts_with("\x89PNG")) {
        return platform::ReadPng(std::move(name), bytes);
    }
    if (bytes.starts_with("\xFF\xD8")) {
        return platform::ReadJpg(std::move(name), bytes);
    }
    throw std::runtime_error("not a PNG or JPG image");
}

MirelonTextureCache::MirelonTextureCache(const platform::DataFolder& data, IDownloader& downloader,
                                         AssetHostPolicy hosts, Clock now)
    : _data(data), _downloader(downloader), _hosts(std::move(hosts)), _now(std::move(now)) {}

MirelonTextureCache::~MirelonTextureCache() = default;

std::string MirelonTextureCache::PathToCache() const {
    return "Cache/Textures/" + _cacheName + "/";
}

std::string MirelonTextureCache::PathToCacheConfig() const {
    return PathToCache() + std::string(IndexFileName);
}

std::vector<CacheEntity> MirelonTextureCache::GetCachedEntities() const {
    std::vector<CacheEntity> entities;
    entities.reserve(_index.CachedFiles.size());
    for (const auto& pair : _index.CachedFiles) {
        entities.push_back(pair.Obj);
    }
    return entities;
}

std::string MirelonTextureCache::GetUrlHash(std::string_view url) {
    return platform::codec::HexLower(platform::crypto::Sha256(url));
}

std::string MirelonTextureCache::GetCachedFile(std::string_view url) const {
    return PathToCache() + GetUrlHash(url);
}

std::string MirelonTextureCache::HashData(std::string_view bytes) {
    return platform::codec::HexLower(platform::crypto::Sha256(bytes));
}

// The name is set first because the paths below derive from it. A missing index file is normal and
// leaves the cache empty; an unreadable one is logged and also leaves it empty, without deleting
// the image files.
void MirelonTextureCache::LoadCache(std::string cacheName) {
    _cacheName = std::move(cacheName);
    _index = {};
    try {
        _data.CreateDirectory(PathToCache());
        if (!_data.FileExists(PathToCacheConfig())) {
            return;
        }
        _index = platform::json::ReadText<CacheWrapper>(_data.ReadFile(PathToCacheConfig()));
    } catch (const std::exception& e) {
        _index = {};
        Logger::Log("[Cache] - Index of " + _cacheName + " unreadable, starting empty: " + e.what(),
                    LogLevel::Warning);
    }
}

// A failed write is logged and answered with false; the index in memory stays as it is and keeps
// serving lookups for this run.
bool MirelonTextureCache::SaveCache() {
    try {
        _data.WriteFile(PathToCacheConfig(), platform::json::WriteText(_index));
        return true;
    } catch (const std::exception& e) {
        Logger::Log("[Cache] - Could not write the index of " + _cacheName + ": " + e.what(),
                    LogLevel::Warning);
        return false;
    }
}

// The pointer leads into the index vector and must not be kept across an insertion or removal
// there.
const UrlEntityPair* MirelonTextureCache::Find(std::string_view url) const {
    for (const auto& pair : _index.CachedFiles) {
        if (pair.Key == url) {
            return &pair;
        }
    }
    return nullptr;
}

UrlEntityPair* MirelonTextureCache::Find(std::string_view url) {
    return const_cast<UrlEntityPair*>(std::as_const(*this).Find(url));
}

bool MirelonTextureCache::HasCached(std::string_view url) const {
    const auto* pair = Find(url);
    // An entry is only good for its own URL and the file named after it.
    return pair != nullptr && pair->Obj.Url == url && pair->Obj.FileName == GetUrlHash(url) &&
           _data.FileExists(PathToCache() + pair->Obj.FileName);
}

// Checks in two stages: the recorded hash must equal the given one, and then the file is read and
// hashed, so a file changed or cut short on disk does not count as cached. An unreadable file
// counts as not cached.
bool MirelonTextureCache::HasCached(std::string_view url, std::string_view hash) const {
    if (!HasCached(url) || Find(url)->Obj.Hash != hash) {
        return false;
    }
    try {
        return HashData(_data.ReadFile(GetCachedFile(url))) == hash;
    } catch (const std::exception&) {
        return false;
    }
}

// Answers null for a miss and also for an entry that fails its checks, which is then removed so
// that a later download can store it afresh. The expiry date plays no part here; CleanUpCache acts
// on it.
std::shared_ptr<platform::Texture> MirelonTextureCache::TryGetCachedEntity(std::string_view url) {
    const auto* pair = Find(url);
    if (pair == nullptr) {
        return nullptr;
    }
    const std::string hash = pair->Obj.Hash;
    if (!HasCached(url, hash)) {
        Logger::Log("[Cache] - Dropping a stale entry of " + _cacheName, LogLevel::Log);
        Forget(url);
        return nullptr;
    }
    try {
        return ImageFromBytes(std::string(url), _data.ReadFile(GetCachedFile(url)));
    } catch (const std::exception& e) {
        Logger::Log("[Cache] - Dropping an undecodable file of " + _cacheName + ": " + e.what(),
                    LogLevel::Warning);
        Forget(url);
        return nullptr;
    }
}

// The entry goes even if the file cannot be deleted; a later AddToCache for the same URL writes to
// the same file name.
void MirelonTextureCache::Forget(std::string_view url) {
    try {
        _data.DeleteFile(GetCachedFile(url));
    } catch (const std::exception& e) {
        Logger::Log(std::string("[Cache] - Could not delete a cached file: ") + e.what(), LogLevel::Warning);
    }
    std::erase_if(_index.CachedFiles, [url](const UrlEntityPair& pair) { return pair.Key == url; });
    SaveCache();
}

// Returns false when a valid copy exists and overwrite is off, or when the file cannot be written.
// True means that the file and the entry in memory are in place, even if saving the index failed.
bool MirelonTextureCache::AddToCache(const std::string& url, std::string_view bytes,
                                     const std::string& expireDate, bool overwrite) {
    const bool cached = HasCached(url);
    if (cached && !overwrite) {
        return false;
    }
    const std::string fileName = GetUrlHash(url);
    try {
        _data.WriteFile(PathToCache() + fileName, bytes);
    } catch (const std::exception& e) {
        // No entry without its file: the next lookup misses and downloads again.
        Logger::Log("[Cache] - Could not write a cached file of " + _cacheName + ": " + e.what(),
                    LogLevel::Warning);
        return false;
    }
    if (cached) {
        // Overwritten in place: the entry keeps its position and creation time.
        auto& entity = Find(url)->Obj;
        // The hash has to follow the new bytes, or the next TryGetCachedEntity would drop the
        // entry as stale.
        entity.Hash = HashData(bytes);
        entity.ExpireDate = expireDate;
        SaveCache();
        return true;
    }
    // An entry can still exist here although HasCached said no, for example when its file is
    // missing. Removing it keeps one entry per URL, which matters because Find returns the first
    // match.
    std::erase_if(_index.CachedFiles, [&url](const UrlEntityPair& pair) { return pair.Key == url; });
    CacheEntity entity;
    entity.Hash = HashData(bytes);
    entity.ExpireDate = expireDate;
    entity.FileName = fileName;
    entity.Url = url;
    entity.CreationTimestamp = static_cast<std::int32_t>(_now());
    _index.CachedFiles.push_back({std::move(entity), url});
    SaveCache();
    return true;
}

// The recorded hash covers the bytes encoded here, not the ones the server sent.
bool MirelonTextureCache::AddToCache(const std::string& url, const platform::Texture& texture,
                                     const std::string& expireDate) {
    const std::string bytes =
        EncodingForUrl(url) == ImageEncoding::Jpg ? platform::EncodeToJpg(texture) : EncodeToPng(texture);
    return AddToCache(url, bytes, expireDate, false);
}

void MirelonTextureCache::DownloadToCache(const std::string& url, const std::string& expireDate) {
    // A refused URL raises the failure event before this call returns, and nothing is sent.
    if (auto refusal = _hosts.Refusal(url)) {
        Fail(url, *refusal);
        return;
    }
    // A second request for a URL in flight is dropped: the running download's events serve both
    // callers, and the first caller's expiry date is the one stored.
    if (!_inFlight.insert(url).second) {
        return;
    }
    std::weak_ptr<bool> alive = _alive;
    _downloader.Get(url, [this, alive, url, expireDate](const platform::HttpResponse& reply) {
        // Tested before any member is used, since the reply may arrive after _alive is gone.
        if (alive.expired()) {
            return;
        }
        // Cleared before the events are raised, so a handler may request the same URL again at
        // once.
        _inFlight.erase(url);
        OnDownloaded(url, expireDate, reply);
    });
}

void MirelonTextureCache::OnDownloaded(const std::string& url, const std::string& expireDate,
                                       const platform::HttpResponse& reply) {
    // An HttpStatus failure with a real status passes this test and is reported by number below,
    // for example as "status 404".
    if (reply.status == 0 || (!reply.Ok() && reply.failure != platform::HttpFailure::HttpStatus)) {
        Fail(url, "no reply: " + reply.error);
        return;
    }
    if (!IsSuccessStatus(reply.status)) {
        Fail(url, "status " + std::to_string(reply.status));
        return;
    }
    std::shared_ptr<platform::Texture> texture;
    try {
        texture = ImageFromBytes(url, reply.body);
        // The result is ignored on purpose of the flow: an image that could not be written is
        // still delivered to the listeners below.
        AddToCache(url, *texture, expireDate);
    } catch (const std::exception& e) {
        Fail(url, e.what());
        return;
    }
    // Raised outside the try block, so an exception from a listener is not reported as a failed
    // download.
    EventFileDownloaded.Raise(url, texture);
}

void MirelonTextureCache::Fail(const std::string& url, const std::string& reason) {
    Logger::Log("Image Download failed: " + url + " (" + reason + ")", LogLevel::Warning);
    EventDownloadFailed.Raise(url, reason);
}

// Changes the index in memory only; SaveCache is what carries the removal to disk.
void MirelonTextureCache::RemoveFromCache(std::string_view url) {
    if (Find(url) == nullptr) {
        return;
    }
    try {
        _data.DeleteFile(GetCachedFile(url));
    } catch (const std::exception& e) {
        Logger::Log(std::string("[Cache] - Could not delete a cached file: ") + e.what(), LogLevel::Warning);
    }
    std::erase_if(_index.CachedFiles, [url](const UrlEntityPair& pair) { return pair.Key == url; });
}

// Reads "YYYY-MM-DD" or the same with "Thh:mm:ss" (a space may replace the T), each with an
// optional final Z, as UTC. "1970-01-02T01:00:05Z" gives 86400 + 3600 + 5 = 90005. A date alone
// means midnight at its start. Other forms, such as one with a "+02:00" offset, give nullopt.
std::optional<std::int64_t> MirelonTextureCache::ParseExpireDate(std::string_view text) {
    if (!text.empty() && text.back() == 'Z') {
        text.remove_suffix(1);
    }
    // With the length fixed to 10 or 19, all the character positions read below lie inside the
    // text.
    if (text.size() != 10 && text.size() != 19) {
        return std::nullopt;
    }
    const auto digits = [&text](std::size_t at, std::size_t count) -> std::optional<int> {
        int value = 0;
        for (std::size_t i = at; i < at + count; ++i) {
            if (text[i] < '0' || text[i] > '9') {
                return std::nullopt;
            }
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    const auto year = digits(0, 4);
    const auto month = digits(5, 2);
    const auto day = digits(8, 2);
    if (!year || !month || !day || text[4] != '-' || text[7] != '-') {
        return std::nullopt;
    }
    const std::chrono::year_month_day date{std::chrono::year(*year), std::chrono::month(*month),
                                           std::chrono::day(*day)};
    // Refuses days the calendar lacks, such as 30 February.
    if (!date.ok()) {
        return std::nullopt;
    }
    std::int64_t seconds = std::chrono::sys_seconds(std::chrono::sys_days(date)).time_since_epoch().count();
    if (text.size() == 19) {
        const auto hours = digits(11, 2);
        const auto minutes = digits(14, 2);
        const auto secs = digits(17, 2);
        if ((text[10] != 'T' && text[10] != ' ') || text[13] != ':' || text[16] != ':' || !hours ||
            !minutes || !secs || *hours > 23 || *minutes > 59 || *secs > 59) {
            return std::nullopt;
        }
        seconds += *hours * 3600 + *minutes * 60 + *secs;
    }
    return seconds;
}

void MirelonTextureCache::CleanUpCache() {
    Logger::Log("[Cache] - Cleaning up cache", LogLevel::Log);
    const std::int64_t now = _now();
    bool removed = false;
    // Runs from the back so that erasing entry i shifts only entries already visited. With three
    // entries i takes 2, 1 and 0, and the test before the decrement ends the loop without
    // wrapping.
    for (std::size_t i = _index.CachedFiles.size(); i-- > 0;) {
        const UrlEntityPair& pair = _index.CachedFiles[i];
        const CacheEntity& entity = pair.Obj;
        if (entity.ExpireDate.empty()) {
            continue;
        }
        // An entry that has an expiry date but lacks its file name or URL skips the date check and
        // is removed.
        if (!entity.FileName.empty() && !entity.Url.empty()) {
            const std::optional<std::int64_t> expires = ParseExpireDate(entity.ExpireDate);
            if (!expires) {
                Logger::Log("[Cache] - Keeping " + entity.Url + ": unreadable expiry date " +
                                entity.ExpireDate,
                            LogLevel::Warning);
                continue;
            }
            // An entry whose expiry equals the current second is already expired.
            if (*expires > now) {
                continue;
            }
        }
        Logger::Log("[Cache] - Deleting file " + entity.Url + " because file was expired!", LogLevel::Log);
        // The file is the one named after the entry's URL, never a path the index names.
        try {
            _data.DeleteFile(GetCachedFile(pair.Key));
        } catch (const std::exception& e) {
            Logger::Log(std::string("[Cache] - Could not delete a cached file: ") + e.what(),
                        LogLevel::Warning);
        }
        _index.CachedFiles.erase(_index.CachedFiles.begin() + static_cast<std::ptrdiff_t>(i));
        removed = true;
    }
    if (removed) {
        SaveCache();
    }
}

// A failing delete throws out of here with the index in memory untouched; PurgeCache is the
// variant that logs instead. The index file goes last, so until then it still lists the images.
void MirelonTextureCache::ClearCache() {
    for (const auto& pair : _index.CachedFiles) {
        _data.DeleteFile(GetCachedFile(pair.Key));
    }
    _data.DeleteFile(PathToCacheConfig());
    _index = {};
}

// Deletes whatever the folder listing names, including files that no index entry refers to, which
// ClearCache would leave behind.
void MirelonTextureCache::ClearCacheDirectory() {
    for (const auto& file : _data.ListFiles(PathToCache())) {
        _data.DeleteFile(PathToCache() + file);
    }
    _index = {};
}

void MirelonTextureCache::PurgeCache() {
    try {
        ClearCache();
    } catch (const std::exception& e) {
        Logger::Log(std::string("Cant completly clear MirelonTextureCache! ") + e.what(), LogLevel::Warning);
    }
}

} // namespace mirelon::content
