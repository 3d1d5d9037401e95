/*
 * Drives WWWResourceLoader over a hand-stepped FrameLoop and a FakeDownloader that holds each
 * request until a test answers it. The fixture tests queue definitions, step a frame so that a
 * download starts, deliver a reply, then read the definition's state, the captured log and the
 * error sink. The CdnLoaderConfigTest cases need no downloads: they check the pause arithmetic and
 * what Configure accepts. Time moves only when a test steps the loop, so pauses of many seconds
 * cost no real waiting.
 */
#include "ContentRig.h"
#include "content/FakeDownloader.h"
#include "content/resources/IResourceTypeHandler.h"
#include "content/resources/WWWResourceLoader.h"
#include "kernel/services/ErrorLogger.h"
#include "kernel/startup/RemoteConfig.h"
#include "platform/loop/FrameLoop.h"
#include "support/LogCapture.h"
#include "support/RecordingErrorSink.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace mirelon;
using content::ResourceState;
using content::WWWResourceLoader;
using mirelon::testing::FakeDownloader;
using mirelon::testing::Reply;

namespace {

// Keeps the text it was handed.
class TextHandler final : public content::IResourceTypeHandler {
public:
    // The text is stored before the first await, so it can be read as soon as the reply is
    // delivered. The await then keeps the handler running into a later frame, which gives the
    // tests a moment where the bytes are in but the slot is still taken. Data that is not a text
    // asset throws here, from std::get or from the reference cast.
    platform::Routine Handle(content::ResourceDefinitionPtr def, content::LoadedData data) override {
        const auto& asset = std::get<content::AssetPtr>(data);
        texts.push_back(def->Name + "=" + dynamic_cast<const platform::TextAsset&>(*asset).Text());
        co_await platform::NextFrame();
    }
    std::vector<std::string> texts;
};

class CdnLoaderTest : public ::testing::Test {
protected:
    // Configure runs before any test body, so every test starts with a base URL; a request address
    // is that URL, a "/" and the definition's name.
    CdnLoaderTest() : catalogue(loop), errors(sink), loader(loop, downloader, catalogue, &errors) {
        kernel::RemoteConfig config(R"({"cdn": {"baseurl": "https://cdn.mirelon.test/assets"},
                                         "remote": {"endpoint": "https://game.mirelon.test/rpc"}})");
        loader.Configure(config);
    }

    // Sets TypeHandler directly, so no registry has to resolve "manifest". Each call makes a
    // separate object: queueing the same definition twice means passing the same pointer, not the
    // same name.
    content::ResourceDefinitionPtr Definition(std::string name) {
        auto def = std::make_shared<content::ResourceDefinition>();
        def->Name = std::move(name);
        def->Type = "manifest";
        def->TypeHandler = &handler;
        return def;
    }

    // Counts entries, not occurrences: an entry that holds the fragment twice adds one.
    std::size_t LogLines(const std::string& fragment) const {
        std::size_t count = 0;
        for (const auto& entry : log.entries) {
            count += entry.text.find(fragment) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    // Frames of a 30 fps clock until the loader asks for something new or `seconds` pass.
    void RunFor(double seconds) {
        // Time is the only stop here. Zero or negative seconds step no frame, while a part of a
        // frame still steps a whole one.
        for (double t = 0; t < seconds; t += 1.0 / 30) {
            loop.Step(1.0f / 30);
        }
    }

    // Declared first so that it is already capturing when the constructor body calls Configure;
    // the check for the "Baseurl set to" line depends on that.
    mirelon::testing::LogCapture log;
    platform::FrameLoop loop;
    mirelon::testing::ScriptedCatalogue catalogue;
    mirelon::testing::RecordingErrorSink sink;
    kernel::ErrorLogger errors;
    FakeDownloader downloader;
    TextHandler handler;
    // Declared last because it is built from the loop, downloader, catalogue and errors above it.
    // It is also destroyed first, while those and the handler that definitions point to still
    // exist.
    WWWResourceLoader loader;
};

TEST_F(CdnLoaderTest, DownloadsRunOneAtATimeInQueueOrder) {
    auto first = Definition("manifest_a");
    auto second = Definition("manifest_b");
    loader.LoadResource(first);
    loader.LoadResource(second);
    loader.LoadResource(first); // already loading: ignored
    EXPECT_EQ(first->State, ResourceState::Loading);
    // Two, not three: the repeated definition added no entry. Both still count as queued because
    // no frame has run yet.
    EXPECT_EQ(loader.QueueLength(), 2u);

    loop.Step(0.03f);
    ASSERT_EQ(downloader.requests.size(), 1u);
    EXPECT_EQ(downloader.requests[0].url, "https://cdn.mirelon.test/assets/manifest_a");
    RunFor(1.0);
    EXPECT_EQ(downloader.requests.size(), 1u); // the second waits for the first

    downloader.Deliver(0, Reply(200, "<manifest/>"));
    // No frame is stepped between the delivery and these checks, so the state change and the
    // handler's first part must happen inside Deliver.
    EXPECT_EQ(first->State, ResourceState::Loaded);
    EXPECT_EQ(handler.texts, std::vector<std::string>{"manifest_a=<manifest/>"});
    EXPECT_EQ(downloader.requests.size(), 1u); // not while the handler still runs
    // Long enough for the handler to pass its one-frame await and for the freed slot to go to the
    // second definition.
    RunFor(0.2);
    ASSERT_EQ(downloader.requests.size(), 2u);
    EXPECT_EQ(downloader.requests[1].url, "https://cdn.mirelon.test/assets/manifest_b");
    EXPECT_EQ(LogLines("[Loader:g]Starting manifest_"), 2u);
    EXPECT_TRUE(log.Contains("[CDN:g]Baseurl set to https://cdn.mirelon.test/assets"));
}

TEST_F(CdnLoaderTest, FailedAttemptsBackOffAndTheTenthReportsTheLossOnce) {
    auto def = Definition("manifest_a");
    auto next = Definition("manifest_b");
    loader.LoadResource(def);
    loader.LoadResource(next);
    loop.Step(0.03f);

    std::vector<double> startedAt;
    for (int attempt = 1; attempt <= WWWResourceLoader::MaxAttempts; ++attempt) {
        ASSERT_EQ(downloader.requests.size(), static_cast<std::size_t>(attempt));
        EXPECT_EQ(downloader.InFlight(), 1u); // never two at once, retries included
        startedAt.push_back(loop.RealTimeSinceStartup());
        // Odd attempts answer 503 and even ones 404, so both kinds of failure must lead to the
        // same retry and the same log line.
        downloader.Deliver(downloader.requests.size() - 1, Reply(attempt % 2 == 0 ? 404 : 503, "gone"));
        if (attempt == WWWResourceLoader::MaxAttempts) {
            break;
        }
        EXPECT_EQ(def->State, ResourceState::Loading);
        // Not again at once: only after the pause for this many failures.
        loop.Step(0.03f);
        EXPECT_EQ(downloader.requests.size(), static_cast<std::size_t>(attempt));
        // The extra second lets the retry fall on a frame after the exact delay. It also bounds
        // the loop: if no retry comes, the loop ends and the request count at the top of the next
        // pass fails.
        const double waitUntil = loop.RealTimeSinceStartup() + WWWResourceLoader::RetryDelay(attempt);
        while (downloader.requests.size() == static_cast<std::size_t>(attempt) &&
               loop.RealTimeSinceStartup() < waitUntil + 1.0) {
            loop.Step(1.0f / 30);
        }
    }
    for (std::size_t i = 1; i < startedAt.size(); ++i) {
        // Entry i began after i failures, so startedAt[1] - startedAt[0] is held against
        // RetryDelay(1). The small tolerance absorbs rounding in the summed frame times.
        EXPECT_GE(startedAt[i] - startedAt[i - 1], WWWResourceLoader::RetryDelay(static_cast<int>(i)) - 1e-6)
            << "retry " << i;
    }
    EXPECT_GT(startedAt[2] - startedAt[1], startedAt[1] - startedAt[0]); // the pause grows

    EXPECT_EQ(def->State, ResourceState::Failed);
    // The literal 10 also pins MaxAttempts: the loop above follows the constant, this line does
    // not.
    EXPECT_EQ(LogLines("[Loader:g]Starting manifest_a"), 10u);
    EXPECT_EQ(LogLines("url not found: https://cdn.mirelon.test/assets/manifest_a"), 10u);
    ASSERT_EQ(sink.reports.size(), 1u);
    EXPECT_EQ(sink.reports[0].error, "failed to load asset: ");
    // The report carries the resource name in its stacktrace field, while the error text stays the
    // same fixed prefix.
    EXPECT_EQ(sink.reports[0].stacktrace, "manifest_a");

    // Given up for good; the next definition takes the slot.
    loop.Step(0.03f);
    // Ten attempts for the first definition plus one for the next, which starts a single frame
    // after the last failure with no retry pause in between.
    ASSERT_EQ(downloader.requests.size(), 11u);
    EXPECT_EQ(downloader.requests[10].url, "https://cdn.mirelon.test/assets/manifest_b");
    RunFor(WWWResourceLoader::MaxRetryDelay + 1);
    EXPECT_EQ(LogLines("[Loader:g]Starting manifest_a"), 10u);
}

TEST(CdnLoaderConfigTest, RetryDelayDoublesUpToItsCap) {
    EXPECT_DOUBLE_EQ(WWWResourceLoader::RetryDelay(1), WWWResourceLoader::FirstRetryDelay);
    EXPECT_DOUBLE_EQ(WWWResourceLoader::RetryDelay(2), 2 * WWWResourceLoader::FirstRetryDelay);
    // The factor is two to the power of failures minus one: four failures give 2 * 2 * 2 = 8 times
    // the first delay, still within the cap.
    EXPECT_DOUBLE_EQ(WWWResourceLoader::RetryDelay(4), 8 * WWWResourceLoader::FirstRetryDelay);
    // Forty failures would double the delay 39 times, so only the cap can decide this result.
    EXPECT_DOUBLE_EQ(WWWResourceLoader::RetryDelay(40), WWWResourceLoader::MaxRetryDelay);
}

TEST(CdnLoaderConfigTest, PlainTextAssetHostOffTheMachineOrMissingKeysAreRefused) {
    platform::FrameLoop loop;
    mirelon::testing::ScriptedCatalogue catalogue(loop);
    FakeDownloader downloader;
    WWWResourceLoader loader(loop, downloader, catalogue, nullptr);
    const char* refused[] = {
        R"({"cdn": {"baseurl": "http://cdn.mirelon.test"}, "remote": {"endpoint": "x"}})",
        R"({"cdn": {"baseurl": "ftp://cdn.mirelon.test"}, "remote": {"endpoint": "x"}})",
    };
    for (const char* text : refused) {
        EXPECT_THROW(loader.Configure(kernel::RemoteConfig(text)), std::invalid_argument) << text;
    }
    // A missing key has its own exception type. std::invalid_argument is not a std::runtime_error,
    // so the two refusals cannot be mistaken for each other.
    EXPECT_THROW(loader.Configure(kernel::RemoteConfig(R"({"remote": {"endpoint": "x"}})")),
                 std::runtime_error);
    // A refused Configure leaves no URL behind, and the same loader still accepts a good
    // configuration afterwards.
    EXPECT_TRUE(loader.CdnUrl().empty());

    // Plain http is accepted for the loopback address, port and path included.
    loader.Configure(kernel::RemoteConfig(
        R"({"cdn": {"baseurl": "http://127.0.0.1:8080/cdn"}, "remote": {"endpoint": "x"}})"));
    EXPECT_EQ(loader.CdnUrl(), "http://127.0.0.1:8080/cdn");
}

// The host checks compare the base URL plus "/" with each known host exactly.
TEST(CdnLoaderConfigTest, TheKnownHostIsTheOneWhoseSettingIsTheBaseUrlWithItsSlash) {
    platform::FrameLoop loop;
    mirelon::testing::ScriptedCatalogue catalogue(loop);
    FakeDownloader downloader;
    WWWResourceLoader loader(loop, downloader, catalogue, nullptr);
    struct Case {
        const char* baseUrl;
        bool dev, test, live;
    };
    // The first row becomes ".../live/" and equals liveurl. The second becomes ".../live//" and
    // equals no setting, so all three answers are false.
    const Case cases[] = {
        {"https://cdn.mirelon.test/live", false, false, true},
        {"https://cdn.mirelon.test/live/", false, false, false}, // written with its final "/"
        {"https://cdn.mirelon.test/Live", false, false, false},  // case matters
        {"https://cdn.mirelon.test/dev", true, false, false},
        {"https://cdn.mirelon.test/test", false, true, false},
        {"https://cdn.mirelon.test/other", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.baseUrl);
        // One loader is configured again for each row, so an answer left over from the row before
        // would show up as a failure.
        loader.Configure(
            kernel::RemoteConfig(std::string(R"({"remote": {"endpoint": "x"}, "cdn": {"baseurl": ")") +
                                 c.baseUrl + R"(", "devurl": "https://cdn.mirelon.test/dev/",
            "testurl": "https://cdn.mirelon.test/test/", "liveurl": "https://cdn.mirelon.test/live/"}})"));
        EXPECT_EQ(loader.IsDevServer(), c.dev);
        EXPECT_EQ(loader.IsTestServer(), c.test);
        EXPECT_EQ(loader.IsLiveServer(), c.live);
    }
    // The same base URL counted as live in the first row. With the host settings gone it must not,
    // so Configure has to drop the hosts it knew before.
    loader.Configure(kernel::RemoteConfig(
        R"({"cdn": {"baseurl": "https://cdn.mirelon.test/live"}, "remote": {"endpoint": "x"}})"));
    EXPECT_FALSE(loader.IsLiveServer()) << "without host settings no host is known";
}

TEST_F(CdnLoaderTest, ProgressCountsTheActiveDownload) {
    EXPECT_FALSE(loader.Loading());
    // With nothing to load, progress reads as complete rather than zero.
    EXPECT_DOUBLE_EQ(loader.Progress(), 100.0);
    EXPECT_EQ(loader.LoadingMessage(), "");
    // The test keeps no pointer to this definition, so the loader must hold on to what it needs
    // until the handler is done.
    loader.LoadResource(Definition("manifest_a"));
    loop.Step(0.03f);
    EXPECT_TRUE(loader.Loading());
    EXPECT_EQ(loader.ProcessCount(), 1u);
    EXPECT_DOUBLE_EQ(loader.Progress(), 0.0);
    EXPECT_EQ(loader.LoadingMessage(), "manifest_a 0.00\n");
    downloader.Deliver(0, Reply(200, "<manifest/>"));
    EXPECT_DOUBLE_EQ(loader.Progress(), 100.0) << "its bytes are in, the handler still runs";
    EXPECT_EQ(loader.LoadingMessage(), "manifest_a 100.00\n");
    RunFor(0.2);
    EXPECT_FALSE(loader.Loading());
}

} // namespace
