// The image cache and the asset-host loader against a real file host on loopback, through the
// platform HTTP client and the downloader adapter.
#include "content/ContentRig.h"
#include "content/cache/HttpDownloader.h"
#include "content/cache/MirelonTextureCache.h"
#include "content/cache/PngEncoding.h"
#include "content/resources/IResourceTypeHandler.h"
#include "content/resources/WWWResourceLoader.h"
#include "kernel/services/ErrorLogger.h"
#include "kernel/startup/RemoteConfig.h"
#include "platform/assets/JpgCodec.h"
#include "platform/loop/FrameLoop.h"
#include "platform/net/HttpClient.h"
#include "support/LoopbackImageServer.h"
#include "support/RecordingErrorSink.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace mirelon;

namespace {

using mirelon::testing::LoopbackImageServer;

// A single colour lets a test sample any pixel, whatever the compression does at edges.
platform::Texture Solid(int width, int height, platform::Rgba colour) {
    platform::Texture texture("fixture", width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            texture.SetPixel(x, y, colour);
        }
    }
    texture.Apply();
    return texture;
}

// JPG is lossy, so colours are compared with a tolerance of 0.05 per channel, about 12 steps out
// of 255. Alpha is not compared.
bool Near(const platform::Rgba& a, const platform::Rgba& b) {
    return std::abs(a.r - b.r) < 0.05f && std::abs(a.g - b.g) < 0.05f && std::abs(a.b - b.b) < 0.05f;
}

std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class DownloadEndToEndTest : public ::testing::Test {
protected:
    DownloadEndToEndTest()
        : root(std::filesystem::temp_directory_path() /
               ("mirelon-downloads-" + std::to_string(std::random_device{}()))),
          data(root) {
        // Polling is tied to the frame update, so downloads make progress only while a test steps
        // the loop.
        poll = loop.OnUpdate([this](float) { http.Poll(); });
    }
    ~DownloadEndToEndTest() override { std::filesystem::remove_all(root); }

    // Frames of a 30 fps clock (real time passes for the loopback exchanges) until done holds.
    bool StepUntil(const std::function<bool()>& done) {
        // The limit is 10 seconds of real time, not of frame time. A condition that already holds
        // returns true without stepping a frame, and one that never holds returns false, so a test
        // fails and does not hang.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            // Each step tells the loop that a thirtieth of a second went by, while the thread
            // sleeps for about a millisecond. Waits counted in frame time therefore pass much
            // faster than real time.
            loop.Step(1.0f / 30);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // The policy names only the loopback host, and the clock is fixed at 1, so no result depends
    // on the date. A second call replaces both subscriptions, but downloaded and failed keep what
    // earlier caches reported.
    std::unique_ptr<content::MirelonTextureCache> MakeCache() {
        auto cache = std::make_unique<content::MirelonTextureCache>(
            data, downloader, content::AssetHostPolicy({host.Origin() + "/"}),
            [] { return std::int64_t{1}; });
        cache->LoadCache("News");
        stored = cache->EventFileDownloaded.Subscribe(
            [this](const std::string& url, const std::shared_ptr<platform::Texture>&) {
                downloaded.push_back(url);
            });
        failedSub =
            cache->EventDownloadFailed.Subscribe([this](const std::string& url, const std::string& reason) {
                failed.push_back(url + ": " + reason);
            });
        return cache;
    }

    LoopbackImageServer host;
    std::filesystem::path root;
    platform::DataFolder data;
    platform::FrameLoop loop;
    platform::HttpClient http;
    // Holds on to http, so it has to be declared after it.
    content::HttpDownloader downloader{http};
    std::vector<std::string> downloaded;
    std::vector<std::string> failed;
    platform::Subscription poll;
    platform::Subscription stored;
    platform::Subscription failedSub;
};

TEST_F(DownloadEndToEndTest, ImagesAreDownloadedStoredByTheirSuffixAndServedToTheNextRun) {
    const platform::Rgba green{0.1f, 0.8f, 0.3f, 1.0f};
    const platform::Rgba purple{0.6f, 0.2f, 0.7f, 1.0f};
    // The host's bytes in the other format than the suffix says: the suffix picks the stored one.
    host.Serve("/news/photo.jpg", {content::EncodeToPng(Solid(8, 4, green)), "image/png"});
    host.Serve("/news/logo.png", {platform::EncodeToJpg(Solid(5, 7, purple)), "image/jpeg"});
    const std::string jpgUrl = host.Url("/news/photo.jpg");
    const std::string pngUrl = host.Url("/news/logo.png");
    {
        auto cache = MakeCache();
        cache->DownloadToCache(jpgUrl);
        cache->DownloadToCache(pngUrl);
        // Counting both lists ends the wait as soon as each download has an outcome, even a failed
        // one. The check below can then show the reason and not just a timeout.
        ASSERT_TRUE(StepUntil([&] { return downloaded.size() + failed.size() == 2; }));
        // The streamed part is evaluated only when the check fails, so failed[0] is not read from
        // an empty list.
        EXPECT_TRUE(failed.empty()) << failed[0];
        // JPG data starts with FF D8 and PNG data with 89 "PNG". The first bytes of the stored
        // files thus prove that each image was converted from the format the host sent.
        EXPECT_EQ(FileBytes(root / cache->GetCachedFile(jpgUrl)).substr(0, 2), "\xFF\xD8");
        EXPECT_EQ(FileBytes(root / cache->GetCachedFile(pngUrl)).substr(0, 4), "\x89PNG");
    }
    // The first cache is gone by now, so the images have to come from the stored files and the
    // cache config.
    auto nextRun = MakeCache();
    const auto photo = nextRun->TryGetCachedEntity(jpgUrl);
    const auto logo = nextRun->TryGetCachedEntity(pngUrl);
    ASSERT_NE(photo, nullptr);
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(photo->Width(), 8);
    EXPECT_EQ(photo->Height(), 4);
    // The pixel is checked by colour and not exactly, because this image went through JPG when it
    // was stored.
    EXPECT_TRUE(Near(photo->GetPixel(3, 2), green));
    EXPECT_EQ(logo->Width(), 5);
    EXPECT_EQ(logo->Height(), 7);
    EXPECT_TRUE(Near(logo->GetPixel(2, 6), purple));
    // Still the two requests of the first run: the second was served without asking the host.
    EXPECT_EQ(host.RequestLines().size(), 2u);

    nextRun->PurgeCache();
    EXPECT_EQ(nextRun->TryGetCachedEntity(jpgUrl), nullptr);
    // Purging removes the config file as well as the entries, so a later run would not find the
    // old list.
    EXPECT_FALSE(std::filesystem::exists(root / nextRun->PathToCacheConfig()));
}

TEST_F(DownloadEndToEndTest, ErrorStatusesAndUndecodableBytesAreReportedAndNotCached) {
    // Three different failures: a 404 that carries a body, a successful answer that starts like a
    // JPG but cannot be decoded, and a path the host does not know.
    host.Serve("/news/missing.png", {"no such picture", "text/plain", 404});
    host.Serve("/news/broken.jpg", {"\xFF\xD8\xFF\xE0 not really", "image/jpeg"});
    auto cache = MakeCache();
    const std::vector<std::string> urls{host.Url("/news/missing.png"), host.Url("/news/broken.jpg"),
                                        host.Url("/news/never-served.png")};
    for (const auto& url : urls) {
        cache->DownloadToCache(url);
    }
    // Only failures are counted here, so a download wrongly reported as a success would run into
    // the time limit.
    ASSERT_TRUE(StepUntil([&] { return failed.size() == urls.size(); }));
    EXPECT_TRUE(downloaded.empty());
    for (const auto& url : urls) {
        EXPECT_FALSE(cache->HasCached(url)) << url;
    }
    EXPECT_TRUE(cache->GetCachedEntities().empty());
}

// Keeps the text of each resource it was handed.
class TextHandler final : public content::IResourceTypeHandler {
public:
    // Both parameters are taken by value, so the coroutine keeps its own copies. Data that is not
    // an asset, or an asset that is not text, throws at std::get or at the cast to a reference.
    platform::Routine Handle(content::ResourceDefinitionPtr def, content::LoadedData data) override {
        const auto& asset = std::get<content::AssetPtr>(data);
        texts.push_back(def->Name + "=" + dynamic_cast<const platform::TextAsset&>(*asset).Text());
        co_return;
    }
    std::vector<std::string> texts;
};

TEST_F(DownloadEndToEndTest, AssetHostLoaderFetchesFromTheBaseUrlAndRetriesAMissingFile) {
    mirelon::testing::ScriptedCatalogue catalogue(loop);
    mirelon::testing::RecordingErrorSink sink;
    kernel::ErrorLogger errors(sink);
    content::WWWResourceLoader loader(loop, downloader, catalogue, &errors);
    // The base URL and the resource's name form the address, so "manifest_a" is requested as
    // /assets/manifest_a.
    loader.Configure(
        kernel::RemoteConfig(R"({"cdn": {"baseurl": ")" + host.Origin() +
                             R"(/assets"}, "remote": {"endpoint": "https://game.mirelon.test/rpc"}})"));
    TextHandler handler;
    const auto definition = [&](std::string name) {
        auto def = std::make_shared<content::ResourceDefinition>();
        def->Name = std::move(name);
        // The definition stores only the address of handler, which must outlive it; handler is
        // declared first for that reason.
        def->TypeHandler = &handler;
        return def;
    };
    auto manifest = definition("manifest_a");
    auto second = definition("manifest_b");
    host.Serve("/assets/manifest_b", {"<b/>", "text/xml"});

    loader.LoadResource(manifest);
    loader.LoadResource(second);
    // One request and nothing in flight marks the gap between the failed attempt and its retry.
    // The request count alone would already hold while the first answer is still on its way.
    ASSERT_TRUE(StepUntil([&] { return host.RequestLines().size() == 1 && downloader.InFlight() == 0; }));
    // Not there yet: the first attempt fails, the file appears, the retry fetches it.
    host.Serve("/assets/manifest_a", {"<a/>", "text/xml"});
    // Waiting for the second resource is enough, because it is fetched only after the first has
    // loaded.
    ASSERT_TRUE(StepUntil([&] { return second->State == content::ResourceState::Loaded; }));
    EXPECT_EQ(manifest->State, content::ResourceState::Loaded);
    EXPECT_EQ(handler.texts, (std::vector<std::string>{"manifest_a=<a/>", "manifest_b=<b/>"}));
    // manifest_b was available from the start, yet its request comes last: the loader stays with
    // the first resource through its retry before it moves on.
    EXPECT_EQ(host.RequestLines(),
              (std::vector<std::string>{"GET /assets/manifest_a HTTP/1.1", "GET /assets/manifest_a HTTP/1.1",
                                        "GET /assets/manifest_b HTTP/1.1"}));
    // A failed attempt that a retry makes good leaves no error report.
    EXPECT_TRUE(sink.reports.empty());
}

} // namespace
