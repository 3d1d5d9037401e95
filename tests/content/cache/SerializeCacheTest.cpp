/*
 * Exercises a cache that keeps records in memory and in one file per identifier, using real files
 * and the lines it logs. One cache object writes, and another over the same folder plays the next
 * run and has to decode the file. Since memory and disk give the same answers, counted log lines
 * tell which of them was used. Damaged files are mostly made by altering a valid encoding, so each
 * differs from a good one in a known way.
 */
#include "content/cache/SerializeCache.h"

#include "content/localisation/LocalizationRecords.h"
#include "kernel/services/MessageBus.h"
#include "platform/core/Event.h"
#include "support/FakeServiceLocator.h"
#include "support/GameLogRig.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

using namespace mirelon;
using content::AnnoyingIosHashtable;
using TableCache = content::SerializeCache<AnnoyingIosHashtable>;

namespace {

// The log and the locator are members, so they outlive the caches, which are locals of the tests.
class SerializeCacheTest : public ::testing::Test {
protected:
    SerializeCacheTest()
        : root(std::filesystem::temp_directory_path() /
               ("mirelon-cache-" + std::to_string(std::random_device{}()))),
          data(root) {
        lines =
            log.LoggingMessage().Subscribe([this](const kernel::LogEventArgs& e) { logged.push_back(e); });
        // The caches receive no log through their constructor; it is offered through the locator
        // before a test builds one.
        locator.Provide<kernel::GameLog>(&log);
    }
    ~SerializeCacheTest() override { std::filesystem::remove_all(root); }

    std::size_t LinesWith(const std::string& fragment, kernel::LogLevel level) const {
        std::size_t count = 0;
        for (const auto& line : logged) {
            // The conditional covers the whole && expression, so a line adds 1 only when both its
            // level and its text match.
            count += line.level == level && line.message.find(fragment) != std::string::npos ? 1 : 0;
        }
        return count;
    }
    // Spells out the naming rule by hand: folder, prefix, underscore, identifier. File("1000_0")
    // ends in "chunks/localization_1000_0", so a change to the cache's naming fails here.
    std::filesystem::path File(const std::string& identifier) const {
        return root / "chunks" / ("localization_" + identifier);
    }

    // The content depends on the count alone, so two calls with the same number compare equal.
    // Table(2) holds key_0 and key_1.
    static AnnoyingIosHashtable Table(std::size_t entries) {
        AnnoyingIosHashtable table;
        for (std::size_t i = 0; i < entries; ++i) {
            table.Entries.emplace_back("key_" + std::to_string(i), "Text number " + std::to_string(i));
        }
        return table;
    }

    std::filesystem::path root;
    platform::DataFolder data;
    mirelon::testing::FakeServiceLocator locator;
    kernel::GameLog log;
    std::vector<kernel::LogEventArgs> logged;
    // Declared last and so destroyed first, before the log it listens to and the vector its
    // handler fills.
    platform::Subscription lines;
};

TEST_F(SerializeCacheTest, UnknownIdentifierHasNoChecksumAndTheDiskIsAskedOnce) {
    TableCache cache(data, "localization", "chunks");
    EXPECT_FALSE(cache.GetChecksum("1000_0").has_value());
    EXPECT_FALSE(cache.GetChecksum("1000_0").has_value());
    // Two questions, one line: the cache remembers that the identifier is missing and does not
    // look on disk again.
    EXPECT_EQ(LinesWith("[Cache]File does not exist: " + File("1000_0").string(), kernel::LogLevel::Log), 1u);
}

TEST_F(SerializeCacheTest, WrittenRecordIsServedFromMemoryAndReadBackByTheNextRun) {
    {
        TableCache cache(data, "localization", "chunks");
        cache.Write("1000_0", Table(3), std::string("abc"));
        std::filesystem::remove(File("1000_0")); // memory answers; the file is not touched again
        ASSERT_NE(cache.Read("1000_0"), nullptr);
        EXPECT_EQ(cache.Read("1000_0")->Data, Table(3));
        // An equal record is already in memory, but its file was removed above. The write has to
        // reach the disk all the same, or the next run would find nothing.
        cache.Write("1000_0", Table(3), std::string("abc"));
    }
    TableCache nextRun(data, "localization", "chunks");
    EXPECT_EQ(nextRun.GetChecksum("1000_0"), "abc");
    ASSERT_NE(nextRun.Read("1000_0"), nullptr);
    EXPECT_EQ(nextRun.Read("1000_0")->Data, Table(3));
    EXPECT_EQ(nextRun.Read("1000_0")->Identifier, "1000_0");
    // The first cache never read the file, and the second read it once for all its lookups.
    EXPECT_EQ(LinesWith("[Cache]start reading 1000_0", kernel::LogLevel::Log), 1u);
}

TEST_F(SerializeCacheTest, ShorterRecordOverALongerOneReadsBackAsTheShorter) {
    {
        TableCache cache(data, "localization", "chunks");
        cache.Write("1000_0", Table(50), std::string("long"));
        // The second record is much shorter, so the file must be replaced as a whole. Left-over
        // bytes of the 50 entries would follow the end mark and make the file count as damaged.
        cache.Write("1000_0", Table(2), std::nullopt);
    }
    TableCache nextRun(data, "localization", "chunks");
    ASSERT_NE(nextRun.Read("1000_0"), nullptr);
    EXPECT_EQ(nextRun.Read("1000_0")->Data, Table(2));
    // Writing without a checksum removes the earlier one; "long" is not carried over.
    EXPECT_FALSE(nextRun.Read("1000_0")->Checksum.has_value());
}

// Every damaged form of a valid record is refused, the file deleted and the identifier absent.
TEST_F(SerializeCacheTest, DamagedFilesAreDeletedAndCountAsAbsent) {
    const std::string valid = TableCache::Encode({{"1000_0", Table(2), std::string("sum")}});
    // The version case swaps the two bytes at offset 4. Its length is passed explicitly because
    // the new value contains a zero byte, where a plain C string would end.
    std::vector<std::pair<std::string, std::string>> damaged{
        {"random bytes", "\x13\x97\xfe garbage \x01\x02\x03 that is no record"},
        {"empty file", ""},
        {"bytes after the end mark", valid + "x"},
        {"another version", std::string(valid).replace(4, 2, "\x02\x00", 2)},
        {"another data type", content::SerializeCache<std::string>::Encode({{"1000_0", "just text", "sum"}})},
        {"another identifier", TableCache::Encode({{"1000_1000", Table(2), std::string("sum")}})},
    };
    // A claimed entry count far beyond the bytes: refused before anything is reserved.
    std::string huge = TableCache::Encode({{"1000_0", Table(0), std::nullopt}});
    // The count comes directly after the four letters "Data", hence the + 4.
    const std::size_t countAt = huge.find("Data") + 4;
    // Read with the lowest byte first, these four bytes are 2147483647, while the record holds no
    // entries.
    huge.replace(countAt, 4, "\xff\xff\xff\x7f", 4);
    damaged.emplace_back("entry count past the end", huge);
    // Tries each proper prefix of the valid record, from no bytes to one byte short, so a missing
    // bounds check at one field cannot hide behind another.
    for (std::size_t cut = 0; cut < valid.size(); ++cut) {
        damaged.emplace_back("cut at " + std::to_string(cut), valid.substr(0, cut));
    }

    for (const auto& [what, bytes] : damaged) {
        data.CreateDirectory("chunks");
        data.WriteFile("chunks/localization_1000_0", bytes);
        // Each case needs a new cache, because one that has found the identifier absent would not
        // look at the next file.
        TableCache cache(data, "localization", "chunks");
        // GetChecksum is what loads and refuses the file, so the file is already deleted when the
        // next line checks for it.
        EXPECT_FALSE(cache.GetChecksum("1000_0").has_value()) << what;
        EXPECT_FALSE(std::filesystem::exists(File("1000_0"))) << what;
        EXPECT_EQ(cache.Read("1000_0"), nullptr) << what;
    }
    // One warning per damaged file: the later Read does not try again.
    EXPECT_EQ(
        LinesWith("[Cache]Error during reading - trying to delete cache, now: ", kernel::LogLevel::Warning),
        damaged.size());
}

TEST_F(SerializeCacheTest, ClearedRecordIsWrittenAgainAfterwards) {
    TableCache cache(data, "localization", "chunks");
    cache.Write("1000_0", Table(1), std::string("a"));
    cache.ClearCache("1000_0");
    EXPECT_FALSE(cache.HasData("1000_0"));
    EXPECT_FALSE(std::filesystem::exists(File("1000_0")));
    // Clearing must not leave the identifier marked in a way that blocks later writes. The table
    // is the same as before, and the new checksum shows that this write took effect.
    cache.Write("1000_0", Table(1), std::string("b"));
    EXPECT_EQ(cache.GetChecksum("1000_0"), "b");
    EXPECT_TRUE(std::filesystem::exists(File("1000_0")));
}

} // namespace
