/*
 * Drives a texture cache against a scripted downloader and a real temporary folder, so that
 * requests, raised events and files on disk can be checked side by side. A test asks for an
 * address, then hands a reply to the downloader by the index of that request, and the cache's
 * events fill two vectors of the fixture. Addresses the host policy turns down fail at once and
 * leave no request to answer. To stand for a later run, a test builds another cache over the same
 * data folder, which has to start from the index saved before.
 */
#include "content/FakeDownloader.h"
#include "content/cache/MirelonTextureCache.h"
#include "content/cache/PngEncoding.h"
#include "platform/assets/PngReader.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <vector>

using namespace mirelon;
using content::MirelonTextureCache;
using platform::HttpFailure;
using platform::HttpResponse;

namespace {

using mirelon::testing::FakeDownloader;
using mirelon::testing::Reply;

// A 3 x 2 picture with distinct pixels, so a served image can be told from another.
std::string Picture(float shade) {
    // The first component is the shade and the other two follow the position, with x giving 0, 0.5
    // and 1 and y giving 0 and 1. With shade 0.25, pixel (1, 1) is {0.25, 0.5, 1, 1}. Two pictures
    // of different shade therefore differ in each pixel, and a swapped row or column shows up too.
    platform::Texture texture("fixture", 3, 2);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            texture.SetPixel(x, y, {shade, x / 2.0f, y / 1.0f, 1.0f});
        }
    }
    return content::EncodeToPng(texture);
}

// Sizes are compared first, and && stops there when they differ, so pixels are fetched for equal
// rectangles. The comparison has no tolerance, which is why callers compare with an image that was
// itself decoded from PNG bytes and not with the float values given to SetPixel.
bool SamePixels(const platform::Texture& a, const platform::Texture& b) {
    return a.Width() == b.Width() && a.Height() == b.Height() &&
           a.GetPixels(0, 0, a.Width(), a.Height()) == b.GetPixels(0, 0, b.Width(), b.Height());
}

// Has no slash at the end: tests append paths such as "/a.png", and MakeCache adds the slash that
// closes the host part of the allowed prefix.
constexpr const char* Host = "https://cdn.mirelon.test";

// Gives each test its own folder, downloader and event records. Caches are not members but locals
// of the test body, so they are gone before the data folder and the downloader they were built
// with.
class ImageCacheTest : public ::testing::Test {
protected:
    // The random suffix keeps test processes running side by side out of each other's folders. The
    // data folder is built from root, which works because root is declared before it.
    ImageCacheTest()
        : root(std::filesystem::temp_directory_path() /
               ("mirelon-images-" + std::to_string(std::random_device{}()))),
          data(root) {}
    // Runs while the members are still alive, and remove_all accepts a folder that does not exist,
    // so a test that wrote nothing needs no special case.
    ~ImageCacheTest() override { std::filesystem::remove_all(root); }

    // Builds a cache on the shared folder and downloader, loads the index of the sub-cache and
    // then starts recording events. A second call in the same test reads what the first cache
    // saved, and the two subscription members then belong to the newer cache.
    std::unique_ptr<MirelonTextureCache> MakeCache(std::string subCache = "Events") {
        // The policy allows the one test host, and the clock is fixed, so creation times and
        // expiry decisions come out the same on each run.
        auto cache = std::make_unique<MirelonTextureCache>(
            data, downloader, content::AssetHostPolicy({std::string(Host) + "/"}),
            [] { return std::int64_t{1700000000}; });
        cache->LoadCache(std::move(subCache));
        stored = cache->EventFileDownloaded.Subscribe(
            [this](const std::string& url, const std::shared_ptr<platform::Texture>& texture) {
                // Keeping the shared pointer holds the texture alive after the event, so a test
                // can still compare its pixels later.
                downloaded.emplace_back(url, texture);
            });
        // The reason text is dropped; tests check which address failed and how many times, not the
        // wording.
        failedSub = cache->EventDownloadFailed.Subscribe(
            [this](const std::string& url, const std::string&) { failed.push_back(url); });
        return cache;
    }

    // Counts the entries directly inside the sub-cache's folder. The index file lies there as
    // well, so two stored images give 3.
    std::size_t FilesIn(const std::string& subCache) const {
        const auto folder = root / "Cache" / "Textures" / subCache;
        // A directory_iterator throws on a missing folder, while for these tests a missing folder
        // simply holds no files.
        if (!std::filesystem::exists(folder)) {
            return 0;
        }
        // The empty braces make a default-constructed iterator, which is the end of a directory
        // listing.
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
    }

    std::filesystem::path root;
    platform::DataFolder data;
    FakeDownloader downloader;
    // Both vectors grow over the whole test and are not cleared between requests, so expected
    // counts include earlier outcomes.
    std::vector<std::pair<std::string, std::shared_ptr<platform::Texture>>> downloaded;
    std::vector<std::string> failed;
    // The subscriptions are declared after the vectors their handlers write to and are therefore
    // destroyed before them.
    platform::Subscription stored;
    platform::Subscription failedSub;
};

TEST_F(ImageCacheTest, DownloadIsStoredServedAndReloadedFromDiskByANewInstance) {
    const std::string url = std::string(Host) + "/events/banner.png";
    const std::string bytes = Picture(0.25f);
    {
        // The inner block ends the first cache's life, so the cache made further down can know the
        // picture only from disk.
        auto cache = MakeCache();
        // A lookup is a plain miss and starts no download: the request count is still 1 after the
        // explicit DownloadToCache that follows.
        EXPECT_EQ(cache->TryGetCachedEntity(url), nullptr);
        cache->DownloadToCache(url);
        ASSERT_EQ(downloader.requests.size(), 1u);
        EXPECT_EQ(downloader.requests[0].url, url);
        EXPECT_TRUE(downloaded.empty()); // nothing before the reply arrives
        downloader.Deliver(0, Reply(200, bytes));
        ASSERT_EQ(downloaded.size(), 1u);
        EXPECT_EQ(downloaded[0].first, url);
        EXPECT_TRUE(failed.empty());
        const auto served = cache->TryGetCachedEntity(url);
        ASSERT_NE(served, nullptr);
        EXPECT_TRUE(SamePixels(*served, *downloaded[0].second));
    }

    const auto index = root / "Cache/Textures/Events/cache.json";
    ASSERT_TRUE(std::filesystem::exists(index));
    // The index is parsed here without the cache's own loader, which pins the key names and
    // nesting that saved files depend on. Renaming one of them would make existing indexes
    // unreadable.
    const auto json = nlohmann::json::parse(std::ifstream(index));
    const auto& entry = json.at("CachedFiles").at(0);
    EXPECT_EQ(entry.at("Key"), url);
    EXPECT_EQ(entry.at("Obj").at("Url"), url);
    // The file is named after a hash of the whole address, not its last part, so "banner.png" from
    // two folders would not collide.
    EXPECT_EQ(entry.at("Obj").at("FileName"), MirelonTextureCache::GetUrlHash(url));
    EXPECT_EQ(entry.at("Obj").at("FileName").get<std::string>().size(), 64u);
    EXPECT_EQ(entry.at("Obj").at("CreationTimestamp"), 1700000000);
    EXPECT_EQ(entry.at("Obj").at("ExpireDate"), "");

    auto nextRun = MakeCache();
    const auto served = nextRun->TryGetCachedEntity(url);
    ASSERT_NE(served, nullptr);
    EXPECT_TRUE(SamePixels(*served, *platform::ReadPng("expected", bytes)));
    // Still the one request of the first run: the second cache answered from disk.
    EXPECT_EQ(downloader.requests.size(), 1u);
}

TEST_F(ImageCacheTest, FailedOrRefusedDownloadsRaiseTheFailureAndCacheNothing) {
    HttpResponse noConnection;
    noConnection.failure = HttpFailure::Connection;
    noConnection.error = "connection refused";
    HttpResponse timedOut;
    timedOut.failure = HttpFailure::Timeout;
    timedOut.error = "timed out";
    // The length counts the four leading bytes and the five characters of " jfif".
    const std::string jpg("\xFF\xD8\xFF\xE0 jfif", 9);
    // Three of the replies carry a complete picture under a status other than 200. They show that
    // the status alone is enough to refuse a reply, even when its body would decode.
    const struct {
        const char* name;
        HttpResponse reply;
    } cases[] = {
        {"not found with a picture body", Reply(404, Picture(0.5f))},
        {"server error", Reply(500, "<html>oops</html>")},
        {"redirect status", Reply(302, Picture(0.5f))},
        {"ok but not an image", Reply(200, "<html>maintenance</html>")},
        {"ok but a truncated picture", Reply(200, Picture(0.5f).substr(0, 40))},
        {"ok but a JPG (no decoder here)", Reply(200, jpg)},
        {"no connection", noConnection},
        {"time-out", timedOut},
    };
    auto cache = MakeCache();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        // Each case has its own address, so none can join or be answered by an earlier one. Case 3
        // asks for "/img/3.png" and is request 3, which is why Deliver can take the loop index.
        const std::string url = std::string(Host) + "/img/" + std::to_string(i) + ".png";
        cache->DownloadToCache(url);
        downloader.Deliver(i, cases[i].reply);
        // The exact count shows one failure per reply; a second event for the same reply would
        // break it in this round.
        ASSERT_EQ(failed.size(), i + 1);
        EXPECT_EQ(failed.back(), url);
        EXPECT_FALSE(cache->HasCached(url));
        EXPECT_EQ(cache->TryGetCachedEntity(url), nullptr);
    }
    EXPECT_TRUE(downloaded.empty());
    EXPECT_TRUE(cache->GetCachedEntities().empty());
    // Zero means that not even an index was written for the failures.
    EXPECT_EQ(FilesIn("Events"), 0u);
}

// Many views ask for one picture at once (a button per event): the address is fetched once and
// its one outcome is raised once; once it has come, a new request fetches it again.
TEST_F(ImageCacheTest, RequestsForAnAddressOnItsWayJoinIt) {
    auto cache = MakeCache();
    const std::string url = std::string(Host) + "/img/button.png";
    const std::string other = std::string(Host) + "/img/other.png";
    // Three calls for one address and one for another leave two requests: index 0 is the button,
    // index 1 the other picture.
    for (int i = 0; i < 3; ++i) {
        cache->DownloadToCache(url);
    }
    cache->DownloadToCache(other);
    ASSERT_EQ(downloader.requests.size(), 2u);
    downloader.Deliver(0, Reply(500, "down"));
    EXPECT_EQ(failed, std::vector<std::string>{url});

    cache->DownloadToCache(url);
    ASSERT_EQ(downloader.requests.size(), 3u) << "a failed address is asked for again";
    // Replies are handed over out of order, 2 before 1. The events follow the arrival of the
    // replies, so the button comes first although the other picture was requested earlier.
    downloader.Deliver(2, Reply(200, Picture(0.5f)));
    downloader.Deliver(1, Reply(200, Picture(0.2f)));
    ASSERT_EQ(downloaded.size(), 2u);
    EXPECT_EQ(downloaded[0].first, url);
    EXPECT_EQ(downloaded[1].first, other);
    EXPECT_TRUE(cache->HasCached(url));
}

TEST_F(ImageCacheTest, OnlyTheConfiguredAssetHostOverHttpsIsFetched) {
    const char* refused[] = {
        "http://cdn.mirelon.test/a.png",            // plain text off the machine
        "https://elsewhere.test/a.png",             // not an asset host
        "https://cdn.mirelon.test.evil.test/a.png", // host that only starts like one
        "https://cdn.mirelon.test@evil.test/a.png", // credentials in front of another host
        "https://cdn.mirelon.test:8443/a.png",      // another port
        "ftp://cdn.mirelon.test/a.png",
        "cdn.mirelon.test/a.png",
    };
    auto cache = MakeCache();
    for (const char* url : refused) {
        SCOPED_TRACE(url);
        // The failure is raised inside DownloadToCache itself, since no reply is delivered in this
        // loop. Code that subscribes after asking would miss it.
        const auto before = failed.size();
        cache->DownloadToCache(url);
        EXPECT_EQ(failed.size(), before + 1);
    }
    EXPECT_TRUE(downloader.requests.empty());

    // Scheme and host are compared without regard to letter case, as URLs define them.
    cache->DownloadToCache("HTTPS://CDN.Mirelon.test/a.png");
    EXPECT_EQ(downloader.requests.size(), 1u);

    // Plain http is accepted for a loopback prefix that was configured with it, and the port must
    // still match: 8080 passes, 9090 is refused.
    content::AssetHostPolicy loopback({"http://127.0.0.1:8080/"});
    EXPECT_FALSE(loopback.Refusal("http://127.0.0.1:8080/img/a.png").has_value());
    EXPECT_TRUE(loopback.Refusal("http://127.0.0.1:9090/img/a.png").has_value());
}

TEST_F(ImageCacheTest, EntryIsServedOnlyForItsOwnUrlFileAndContent) {
    const std::string first = std::string(Host) + "/a.png";
    const std::string second = std::string(Host) + "/b.png";
    auto cache = MakeCache();
    // The last argument permits replacing an existing entry; false stores the picture only while
    // the address is not cached yet.
    ASSERT_TRUE(cache->AddToCache(first, Picture(0.1f), "", false));
    ASSERT_TRUE(cache->AddToCache(second, Picture(0.9f), "", false));
    // Distinct URLs never share a file, so neither download overwrites the other.
    EXPECT_NE(cache->GetCachedFile(first), cache->GetCachedFile(second));
    EXPECT_TRUE(SamePixels(*cache->TryGetCachedEntity(first), *platform::ReadPng("a", Picture(0.1f))));
    EXPECT_TRUE(SamePixels(*cache->TryGetCachedEntity(second), *platform::ReadPng("b", Picture(0.9f))));

    // An index whose entry for one URL names the other URL's file is not trusted.
    auto index = nlohmann::json::parse(data.ReadFile(cache->PathToCacheConfig()));
    // Entry 0 belongs to the first address because entries keep the order in which they were
    // added. Its Key stays as it was while Obj now describes the second address, so the mismatch
    // lies between the two halves of the entry.
    index["CachedFiles"][0]["Obj"]["FileName"] = MirelonTextureCache::GetUrlHash(second);
    index["CachedFiles"][0]["Obj"]["Url"] = second;
    data.WriteFile(cache->PathToCacheConfig(), index.dump());
    // A new cache is needed to read the edited index, as the existing one has already loaded its
    // entries.
    auto tampered = MakeCache();
    EXPECT_EQ(tampered->TryGetCachedEntity(first), nullptr);
    EXPECT_FALSE(tampered->HasCached(first));
    EXPECT_NE(tampered->TryGetCachedEntity(second), nullptr);

    // A file changed on disk is a miss, and its entry goes with it.
    data.WriteFile(tampered->GetCachedFile(second), Picture(0.5f));
    // The replacement is a valid picture that would decode without trouble. It is a miss because
    // its content differs from what was recorded when shade 0.9 was stored.
    EXPECT_EQ(tampered->TryGetCachedEntity(second), nullptr);
    EXPECT_TRUE(tampered->GetCachedEntities().empty());
}

TEST_F(ImageCacheTest, AlreadyCachedUrlIsNotStoredAgainButStillReportsItsDownload) {
    const std::string url = std::string(Host) + "/a.png";
    auto cache = MakeCache();
    ASSERT_TRUE(cache->AddToCache(url, Picture(0.1f), "", false));
    // Without permission to overwrite, the call reports false and the stored picture of shade 0.1
    // stays.
    EXPECT_FALSE(cache->AddToCache(url, Picture(0.7f), "", false));
    // DownloadToCache does not look into the cache first: the address is requested although it is
    // stored. Callers that want to spare the network have to try TryGetCachedEntity beforehand.
    cache->DownloadToCache(url);
    downloader.Deliver(0, Reply(200, Picture(0.7f)));
    ASSERT_EQ(downloaded.size(), 1u);
    EXPECT_TRUE(SamePixels(*cache->TryGetCachedEntity(url), *platform::ReadPng("a", Picture(0.1f))));
    EXPECT_EQ(cache->GetCachedEntities().size(), 1u);

    // A second entry is added so that the position of the overwritten one can be seen: it stays at
    // index 0 and does not move behind "later.png".
    ASSERT_TRUE(cache->AddToCache(std::string(Host) + "/later.png", Picture(0.2f), "", false));
    EXPECT_TRUE(cache->AddToCache(url, Picture(0.7f), "2030-01-01", true));
    const auto entries = cache->GetCachedEntities();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].Url, url); // overwritten in place
    EXPECT_EQ(entries[0].ExpireDate, "2030-01-01");
    // The recorded hash follows the new bytes. If it kept the old value, the next lookup would
    // take the replaced file for a changed one.
    EXPECT_EQ(entries[0].Hash, MirelonTextureCache::HashData(Picture(0.7f)));
    EXPECT_TRUE(SamePixels(*cache->TryGetCachedEntity(url), *platform::ReadPng("a", Picture(0.7f))));
}

TEST_F(ImageCacheTest, FailedWriteRecordsNoEntry) {
    const std::string url = std::string(Host) + "/a.png";
    auto cache = MakeCache();
    // Taking the folder away makes the write fail, since storing a picture does not create the
    // folder again. An entry recorded regardless would point at a file that does not exist.
    std::filesystem::remove_all(root / "Cache/Textures/Events");
    EXPECT_FALSE(cache->AddToCache(url, Picture(0.1f), "", false));
    EXPECT_TRUE(cache->GetCachedEntities().empty());

    // The download still hands out its picture for this run.
    cache->DownloadToCache(url);
    downloader.Deliver(0, Reply(200, Picture(0.1f)));
    EXPECT_EQ(downloaded.size(), 1u);
    EXPECT_TRUE(cache->GetCachedEntities().empty());
}

TEST_F(ImageCacheTest, SubCachesAreSeparateAndOneWithoutIndexStartsEmpty) {
    const std::string url = std::string(Host) + "/a.png";
    auto cache = MakeCache("Events");
    ASSERT_TRUE(cache->AddToCache(url, Picture(0.1f), "", false));
    // The same object switches sub-cache: loading replaces the entries in memory and leaves the
    // files of the previous one alone.
    cache->LoadCache("News");
    EXPECT_TRUE(cache->GetCachedEntities().empty());
    EXPECT_EQ(cache->TryGetCachedEntity(url), nullptr);
    // Nothing was saved explicitly, so this hit shows that AddToCache had already written the
    // index to disk.
    cache->LoadCache("Events");
    EXPECT_NE(cache->TryGetCachedEntity(url), nullptr);

    // An unreadable index is dropped rather than trusted.
    data.WriteFile(cache->PathToCacheConfig(), "{\"CachedFiles\": [");
    // The text breaks off inside the array. Loading ends with an empty cache instead of passing
    // the parse error on to the caller.
    cache->LoadCache("Events");
    EXPECT_TRUE(cache->GetCachedEntities().empty());
}

TEST_F(ImageCacheTest, PurgeDeletesFilesAndIndex) {
    auto cache = MakeCache();
    ASSERT_TRUE(cache->AddToCache(std::string(Host) + "/a.png", Picture(0.1f), "", false));
    ASSERT_TRUE(cache->AddToCache(std::string(Host) + "/b.png", Picture(0.2f), "", false));
    // Two images and the index.
    ASSERT_EQ(FilesIn("Events"), 3u);
    cache->PurgeCache();
    EXPECT_EQ(FilesIn("Events"), 0u);
    EXPECT_TRUE(cache->GetCachedEntities().empty());
    EXPECT_TRUE(MakeCache()->GetCachedEntities().empty());

    // The cache must stay usable after a purge. As storing fails without the folder, PurgeCache
    // has to leave one behind.
    ASSERT_TRUE(cache->AddToCache(std::string(Host) + "/c.png", Picture(0.3f), "", false));
    // This file has no entry in the index, so a clear that walked the entries alone would leave it
    // lying there.
    data.WriteFile(cache->PathToCache() + "stray", "x");
    cache->ClearCacheDirectory();
    EXPECT_EQ(FilesIn("Events"), 0u);
    EXPECT_TRUE(cache->GetCachedEntities().empty());
}

// The clock stands at 2023-11-14T22:13:20Z.
TEST_F(ImageCacheTest, CleanUpDropsTheExpiredEntriesWithTheirFilesAndKeepsTheRest) {
    auto cache = MakeCache();
    const std::string keep[] = {Host + std::string("/never.png"), Host + std::string("/later.png"),
                                Host + std::string("/unreadable.png")};
    ASSERT_TRUE(cache->AddToCache(keep[0], Picture(0.1f), "", false));
    ASSERT_TRUE(cache->AddToCache(keep[1], Picture(0.2f), "2099-01-01T00:00:00Z", false));
    // A date that cannot be read does not count as expired, so the entry stays.
    ASSERT_TRUE(cache->AddToCache(keep[2], Picture(0.3f), "next tuesday", false));
    ASSERT_TRUE(cache->AddToCache(std::string(Host) + "/past.png", Picture(0.4f), "2020-01-01", false));
    // Expires at exactly the second the clock shows and is dropped, so an entry is valid only
    // before its date, not at it.
    ASSERT_TRUE(
        cache->AddToCache(std::string(Host) + "/now.png", Picture(0.5f), "2023-11-14T22:13:20", false));
    ASSERT_EQ(FilesIn("Events"), 6u);

    cache->CleanUpCache();
    std::vector<std::string> left;
    for (const auto& entity : cache->GetCachedEntities()) {
        left.push_back(entity.Url);
    }
    // The survivors keep the order in which they were added.
    EXPECT_EQ(left, std::vector<std::string>(std::begin(keep), std::end(keep)));
    EXPECT_EQ(FilesIn("Events"), 4u) << "three images and the index";
    EXPECT_EQ(MakeCache()->GetCachedEntities().size(), 3u) << "the index was saved";
    EXPECT_NE(cache->TryGetCachedEntity(keep[1]), nullptr);

    struct Case {
        const char* text;
        std::optional<std::int64_t> seconds;
    };
    // A bare date means midnight UTC, so 1970-01-02 is 24 * 60 * 60 = 86400 seconds. A "T" or a
    // space may stand before the time, and the "Z" may be left out. Days missing from the calendar
    // and hour 24 are refused, not rolled over to the next day.
    const Case dates[] = {{"1970-01-02", 86400},
                          {"2023-11-14T22:13:20Z", 1700000000},
                          {"2023-11-14 22:13:20", 1700000000},
                          {"2023-02-30", std::nullopt},
                          {"2023-11-14T24:00:00", std::nullopt},
                          {"14.11.2023", std::nullopt}};
    for (const Case& c : dates) {
        EXPECT_EQ(MirelonTextureCache::ParseExpireDate(c.text), c.seconds) << c.text;
    }
}

// The choice looks at the ending ".jpg" including its dot, with letter case respected. "a.JPG" and
// "a.jpeg" therefore become PNG, as does an address without an ending.
TEST(ImageEncodingTest, JpgOnlyForUrlsEndingInLowerCaseJpg) {
    const struct {
        const char* url;
        content::ImageEncoding expected;
    } cases[] = {
        {"https://cdn/a.jpg", content::ImageEncoding::Jpg},
        {"https://cdn/a.JPG", content::ImageEncoding::Png},
        {"https://cdn/a.png", content::ImageEncoding::Png},
        {"https://cdn/a.jpeg", content::ImageEncoding::Png},
        {"https://cdn/a", content::ImageEncoding::Png},
        {"a.jpg", content::ImageEncoding::Jpg},
        {"ajpg", content::ImageEncoding::Png}, // shorter than five characters
    };
    for (const auto& c : cases) {
        EXPECT_EQ(content::EncodingForUrl(c.url), c.expected) << c.url;
    }
}

TEST_F(ImageCacheTest, JpgUrlIsStoredAsJpgWhateverTheReplyWas) {
    const std::string url = std::string(Host) + "/photo.jpg";
    auto cache = MakeCache();
    cache->DownloadToCache(url);
    // The reply is a PNG, but the address ends in ".jpg", so the picture is encoded anew before it
    // is stored.
    downloader.Deliver(0, Reply(200, Picture(0.4f)));
    EXPECT_TRUE(failed.empty());
    ASSERT_TRUE(cache->HasCached(url));
    // GetCachedFile gives a path relative to the data folder, so root goes in front. Binary mode
    // keeps the bytes from being translated on Windows.
    std::ifstream file(root / cache->GetCachedFile(url), std::ios::binary);
    const std::string stored{std::istreambuf_iterator<char>(file), {}};
    // FF D8 are the two bytes that open a JPEG file.
    EXPECT_EQ(stored.substr(0, 2), "\xFF\xD8");
    const auto served = cache->TryGetCachedEntity(url);
    ASSERT_NE(served, nullptr);
    // Size is what can be relied on here; JPEG is lossy, so exact pixels need not survive.
    EXPECT_EQ(served->Width(), 3);
    EXPECT_EQ(served->Height(), 2);
}

TEST_F(ImageCacheTest, ReplyAfterTheCacheIsGoneDoesNothing) {
    auto cache = MakeCache();
    cache->DownloadToCache(std::string(Host) + "/a.png");
    // The cache goes while its request is still on the way. The downloader can still deliver the
    // reply, so the callback must notice that its cache is gone before touching it.
    cache.reset();
    downloader.Deliver(0, Reply(200, Picture(0.1f)));
    EXPECT_TRUE(downloaded.empty());
    EXPECT_TRUE(failed.empty());
}

} // namespace
