/*
 * Exercises two cache variants: JsonCache, which keeps each record as a JSON file in the data
 * folder, and InternalCache, which reads records from built-in resources and writes none. The
 * fixture gives every test its own temporary folder and collects the log lines for Logged to
 * search. Shipped builds a resource folder with an index, so a test decides exactly which records
 * exist. Later runs are imitated by creating a new cache over the same data folder.
 */
#include "content/cache/InternalCache.h"
#include "content/cache/JsonCache.h"
#include "kernel/services/MessageBus.h"
#include "platform/assets/BuiltInResources.h"
#include "platform/core/Event.h"
#include "support/FakeServiceLocator.h"
#include "support/GameLogRig.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace mirelon;

namespace {

// Visit supplies the JSON keys, so "name" and "values" are what the stored file holds under
// "Data".
struct Sample {
    std::string Name;
    std::vector<int> Values;
    template <class V> void Visit(V& v) {
        v("name", Name);
        v("values", Values);
    }
    bool operator==(const Sample&) const = default;
};

class CacheVariantsTest : public ::testing::Test {
protected:
    // The random suffix keeps test runs that overlap out of each other's folders. root is declared
    // before data and so is ready when data's path is built from it.
    CacheVariantsTest()
        : root(std::filesystem::temp_directory_path() /
               ("mirelon-cache-variants-" + std::to_string(std::random_device{}()))),
          data(root / "data") {
        std::filesystem::create_directories(root / "data");
        lines =
            log.LoggingMessage().Subscribe([this](const kernel::LogEventArgs& e) { logged.push_back(e); });
        // Code that asks the locator for a GameLog gets this one, whose lines are recorded in
        // logged.
        locator.Provide<kernel::GameLog>(&log);
    }
    ~CacheVariantsTest() override { std::filesystem::remove_all(root); }

    // Both the level and the complete message must match; part of a message is not enough.
    bool Logged(const std::string& text, kernel::LogLevel level) const {
        for (const auto& line : logged) {
            if (line.level == level && line.message == text) {
                return true;
            }
        }
        return false;
    }
    // Built-in resources listing the given files (path -> bytes) as text.
    platform::BuiltInResources Shipped(const std::map<std::string, std::string>& files) {
        const auto folder = root / "resources";
        std::filesystem::create_directories(folder);
        nlohmann::json entries = nlohmann::json::array();
        int n = 0;
        for (const auto& [path, bytes] : files) {
            const std::string file = "record" + std::to_string(n++) + ".bytes";
            // The stream is a temporary and closes at the end of the statement, so the bytes are
            // on disk before the resources are opened. The index below is written the same way.
            std::ofstream(folder / file, std::ios::binary) << bytes;
            entries.push_back({{"path", path}, {"file", file}, {"kind", "text"}});
        }
        std::ofstream(folder / platform::BuiltInResources::IndexFile)
            << nlohmann::json{{"entries", entries}}.dump();
        return platform::BuiltInResources(folder);
    }

    std::filesystem::path root;
    platform::DataFolder data;
    mirelon::testing::FakeServiceLocator locator;
    kernel::GameLog log;
    std::vector<kernel::LogEventArgs> logged;
    // Declared after log and logged, so it is destroyed before either of them.
    platform::Subscription lines;
};

TEST_F(CacheVariantsTest, TheJsonCacheWritesItsRecordAsTextAndReadsItBackInTheNextRun) {
    const Sample sample{"Grüße", {1, 2, 3}};
    {
        content::JsonCache<Sample> cache(data, "samples");
        cache.Write("a", sample, std::string("sum-1"));
    }
    const nlohmann::json file = nlohmann::json::parse(data.ReadFile("samples_a"));
    EXPECT_EQ(file, (nlohmann::json{{"Identifier", "a"},
                                    {"Data", {{"name", "Grüße"}, {"values", {1, 2, 3}}}},
                                    {"Checksum", "sum-1"}}));
    // A new object over the same folder has nothing in memory, so the checksum and data must come
    // from the file.
    content::JsonCache<Sample> nextRun(data, "samples");
    EXPECT_EQ(nextRun.GetChecksum("a"), "sum-1");
    ASSERT_NE(nextRun.Read("a"), nullptr);
    EXPECT_EQ(nextRun.Read("a")->Data, sample);

    // A damaged file or one of another identifier is deleted and counts as absent.
    for (const char* text : {"{\"Identifier\": \"a\", \"Data\": 5}", "not json",
                             "{\"Identifier\": \"b\", \"Data\": {}, \"Checksum\": null}"}) {
        SCOPED_TRACE(text);
        // Each round writes the file again, since the round before had it deleted, and creates a
        // new cache so that no earlier result is reused.
        data.WriteFile("samples_a", text);
        content::JsonCache<Sample> cache(data, "samples");
        EXPECT_EQ(cache.Read("a"), nullptr);
        EXPECT_FALSE(data.FileExists("samples_a"));
    }
}

TEST_F(CacheVariantsTest, TheInternalCacheReadsShippedRecordsAndNeverWrites) {
    using Cache = content::InternalCache<std::string>;
    const std::string shipped = Cache::Encode({{"1000_0", "shipped text", std::string("sum-s")}});
    const platform::BuiltInResources resources =
        Shipped({{"Cache/localization_1000_0", shipped},
                 {"Cache/localization_1000_1", Cache::Encode({{"other", "x", std::nullopt}})},
                 {"Cache/localization_1000_2", "garbage"}});
    Cache cache(data, resources, "localization");
    EXPECT_EQ(cache.GetFileName("1000_0"), "Cache/localization_1000_0");
    EXPECT_TRUE(cache.HasData("9999")) << "every identifier counts as present";
    // Creating the cache and asking HasData do not count as use; the flag turns true once a read
    // has found a record.
    EXPECT_FALSE(cache.SuccessfullyUsed());

    ASSERT_NE(cache.Read("1000_0"), nullptr);
    EXPECT_EQ(cache.Read("1000_0")->Data, "shipped text");
    EXPECT_EQ(cache.GetChecksum("1000_0"), "sum-s");
    EXPECT_TRUE(cache.SuccessfullyUsed());
    EXPECT_TRUE(Logged("[Cache]Trying to read data from internal cache: Cache/localization_1000_0",
                       kernel::LogLevel::Log));

    // Three ways to fail give the same null: a record stored under another identifier, bytes that
    // cannot be decoded, and a path the resources do not list. HasData returning true is therefore
    // no promise that Read finds something.
    for (const char* id : {"1000_1", "1000_2", "9999"}) {
        EXPECT_EQ(cache.Read(id), nullptr) << id;
    }

    cache.Write("1000_3", "new text", std::string("sum-n"));
    EXPECT_TRUE(Logged("[Cache]Internal cache not writable. Tried to write to internal cache: 1000_3",
                       kernel::LogLevel::Warning));
    EXPECT_FALSE(std::filesystem::exists(root / "data" / "Cache")) << "nothing is written";
    ASSERT_NE(cache.Read("1000_3"), nullptr) << "this run still has the written record";
    cache.ClearCache("1000_0");
    EXPECT_NE(cache.Read("1000_0"), nullptr) << "a clear changes nothing";
}

} // namespace
