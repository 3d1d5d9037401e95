/*
 * Tests a key-value store kept in one file, together with its in-memory counterpart. Most tests
 * change one store and then open another on the same folder, because only a newly opened store
 * shows what reached the disk. Others put raw bytes, a folder or an orphaned temporary file in
 * place first and check how opening copes. Save writes at once until SaveAtEndOfFrame ties the
 * store to a frame loop; from then on it waits for the next Step, while SaveNow and the destructor
 * do not wait.
 */
#include "platform/storage/KeyValueStore.h"

#include "platform/loop/FrameLoop.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/MemoryKeyValueStore.h"
#include "support/LogCapture.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using mirelon::platform::AtomicFile;
using mirelon::platform::DataFolder;
using mirelon::platform::IKeyValueStore;
using mirelon::platform::KeyValueStore;
using mirelon::platform::LogType;
using mirelon::platform::MemoryKeyValueStore;
using mirelon::testing::LogCapture;

namespace {

// Gives each test a new, empty folder, so no settings pass from one test to another.
class KeyValueStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "mirelon-kv-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs a writable buffer, and the
        // pattern is the real path only after this call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        _dir = pattern;
    }
    void TearDown() override { fs::remove_all(_dir); }

    DataFolder Folder() const { return DataFolder(_dir); }
    fs::path File() const { return _dir / KeyValueStore::kDefaultFileName; }

    static void WriteRaw(const fs::path& path, const std::string& bytes) {
        // The temporary stream is closed at the end of the statement, so the bytes are in the file
        // before a store opens it.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string ReadRaw(const fs::path& path) {
        // A missing file reads as an empty string, so tests that care about the difference ask
        // fs::exists.
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(_dir))
            names.push_back(e.path().filename().string());
        // Directory iteration has no fixed order; sorting lets the result be compared with a list.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path _dir;
};

// Both stores follow the same value rules; the file store must also keep them across a reopen.
void CheckValueRules(IKeyValueStore& store) {
    EXPECT_EQ(store.GetInt("missing", 7), 7);
    EXPECT_EQ(store.GetFloat("missing", 1.5f), 1.5f);
    EXPECT_EQ(store.GetString("missing", "dflt"), "dflt");
    EXPECT_FALSE(store.Has("missing"));

    store.SetInt("n", 5);
    EXPECT_EQ(store.GetInt("n"), 5);
    // The stored integer 5 is not converted to 5.0; the type must match exactly.
    EXPECT_EQ(store.GetFloat("n", -1.0f), -1.0f) << "a get of the wrong type answers the default";
    EXPECT_EQ(store.GetString("n", "x"), "x");
    store.SetString("n", "now text");
    EXPECT_EQ(store.GetInt("n", -1), -1) << "a set of another type replaces the value";
    EXPECT_EQ(store.GetString("n"), "now text");

    store.Delete("n");
    // Deleting a key that does not exist must do no harm.
    store.Delete("never there");
    EXPECT_FALSE(store.Has("n"));
    // Two keys are set to show that DeleteAll clears more than one.
    store.SetInt("a", 1);
    store.SetInt("b", 2);
    store.DeleteAll();
    EXPECT_FALSE(store.Has("a"));
    EXPECT_FALSE(store.Has("b"));
}

TEST_F(KeyValueStoreTest, ValueRulesHoldForFileAndMemoryStores) {
    MemoryKeyValueStore memory;
    CheckValueRules(memory);
    KeyValueStore file(Folder());
    CheckValueRules(file);
}

TEST_F(KeyValueStoreTest, ValuesAndKeysSurviveReopenByteExact) {
    const std::string jsonRecord = R"({"deviceId":"a\"b","names":["\u00e9",1.5],"nested":{"x":null}})";
    // The length is given because the first byte is NUL: built from the pointer alone, the string
    // would be empty.
    const std::string binary("\x00\xff\xfe\x01 \"\\\n\xC3", 9); // NUL, invalid UTF-8, JSON specials
    // The NUL sits in the middle, so a store that treated keys as C strings would cut this one to
    // two bytes.
    const std::string oddKey("k\xff\x00/\"", 5);
    {
        KeyValueStore store(Folder());
        store.SetString("LoginData", jsonRecord);
        store.SetString("binary", binary);
        store.SetString("", "empty key");
        store.SetString(oddKey, "odd key");
        store.SetString("empty value", "");
        store.SetInt("min", std::numeric_limits<std::int32_t>::min());
        store.SetInt("max", std::numeric_limits<std::int32_t>::max());
        store.SetFloat("pi", 3.14159274f);
        // The smallest positive float is lost if the file keeps too few digits or the reader
        // rounds it to zero.
        store.SetFloat("tiny", std::numeric_limits<float>::denorm_min());
        // JSON has no number for infinity or NaN, so this value and the next need another form in
        // the file.
        store.SetFloat("inf", -std::numeric_limits<float>::infinity());
        store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        ASSERT_TRUE(store.Save());
    }
    KeyValueStore store(Folder());
    EXPECT_EQ(store.GetString("LoginData"), jsonRecord);
    EXPECT_EQ(store.GetString("binary"), binary);
    EXPECT_EQ(store.GetString(""), "empty key");
    EXPECT_EQ(store.GetString(oddKey), "odd key");
    // An empty value is not a missing one: Has answers true and the default is not used.
    EXPECT_TRUE(store.Has("empty value"));
    EXPECT_EQ(store.GetString("empty value", "dflt"), "");
    EXPECT_EQ(store.GetInt("min"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(store.GetInt("max"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(store.GetFloat("pi"), 3.14159274f);
    EXPECT_EQ(store.GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(store.GetFloat("inf"), -std::numeric_limits<float>::infinity());
    // NaN is unequal even to itself, so EXPECT_EQ could not check it.
    EXPECT_TRUE(std::isnan(store.GetFloat("nan")));
}

TEST_F(KeyValueStoreTest, ChangesReachDiskOnlyOnSaveOrDestruction) {
    // Held by pointer so that the test can destroy the store at a chosen moment.
    auto store = std::make_unique<KeyValueStore>(Folder());
    store->SetInt("level", 3);
    EXPECT_FALSE(fs::exists(File())) << "nothing is written before Save";
    ASSERT_TRUE(store->Save());
    store->SetInt("level", 4);
    // The temporary store reads the disk, which still says 3 while the first store already holds
    // 4.
    EXPECT_EQ(KeyValueStore(Folder()).GetInt("level"), 3);
    store.reset(); // unsaved change is saved on the way out
    EXPECT_EQ(KeyValueStore(Folder()).GetInt("level"), 4);

    struct stat info {};
    ASSERT_EQ(::stat(File().c_str(), &info), 0);
    // The mask drops the file type bits. 0600 lets the owner read and write and gives group and
    // others nothing.
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "the file holds the login identity";
}

TEST_F(KeyValueStoreTest, CrashBeforeRenameKeepsOldSettings) {
    {
        KeyValueStore store(Folder());
        store.SetString("PlayerId", "old-id");
        store.SetInt("level", 3);
        ASSERT_TRUE(store.Save());
    }
    const std::string before = ReadRaw(File());

    // A child process saves new settings and dies after the temporary file is flushed but before
    // the rename: exactly what a crash at that moment leaves behind.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const std::string fresh = R"({"version":1,"entries":[{"key":"PlayerId","string":"new-id"}]})";
        // The callback takes the place of the rename, and _exit ends the child inside it. No
        // destructors or fixture teardown run there, so the child cannot delete the folder the
        // parent still needs. Status 0 proves that the callback was reached; 1 means Write
        // returned without ending the process.
        AtomicFile::Write(File(), fresh, [](const fs::path&, const fs::path&) { ::_exit(0); });
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit status has a meaning only if the child ended by exiting and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_EQ(Names().size(), 2u) << "the settings file and the orphaned temporary file";
    EXPECT_EQ(ReadRaw(File()), before);

    // The capture has to exist before the store, because opening the store is what logs the
    // clean-up.
    LogCapture log;
    KeyValueStore store(Folder());
    EXPECT_EQ(store.GetString("PlayerId"), "old-id");
    EXPECT_EQ(store.GetInt("level"), 3);
    EXPECT_EQ(Names(), std::vector<std::string>{KeyValueStore::kDefaultFileName}) << "the orphan is removed";
    EXPECT_TRUE(log.Contains("interrupted save"));
    store.SetInt("level", 4);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(KeyValueStore(Folder()).GetInt("level"), 4);
}

TEST_F(KeyValueStoreTest, CorruptFileIsMovedAsideAndStoreStartsEmpty) {
    // Some cases are valid JSON that breaks a rule of the format. 4294967296 is 2 to the power of
    // 32, so cutting it to 32 bits would quietly give 0 instead of a refusal.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"not JSON", "this is not json"},
        {"truncated", R"({"version":1,"entries":[{"key":"a","int":1})"},
        {"empty file", ""},
        {"wrong shape", R"({"version":1,"entries":{"a":1}})"},
        {"unknown version", R"({"version":2,"entries":[]})"},
        {"int out of range", R"({"version":1,"entries":[{"key":"a","int":4294967296}]})"},
        {"two values", R"({"version":1,"entries":[{"key":"a","int":1,"string":"x"}]})"},
        {"duplicate key", R"({"version":1,"entries":[{"key":"a","int":1},{"key":"a","int":2}]})"},
        {"bad base64", R"({"version":1,"entries":[{"key":"a","stringBase64":"!!"}]})"},
        {"no key", R"({"version":1,"entries":[{"int":1}]})"},
    };
    const fs::path aside = _dir / (std::string(KeyValueStore::kDefaultFileName) + ".corrupt");
    for (const auto& [name, content] : cases) {
        SCOPED_TRACE(name);
        // Clears what the previous case left, so the check on the moved file cannot be met by an
        // old one.
        fs::remove(aside);
        WriteRaw(File(), content);

        LogCapture log;
        {
            KeyValueStore store(Folder());
            // Nothing is kept from a bad file, not even a good part: in the duplicate key case the
            // first entry would be valid on its own.
            EXPECT_FALSE(store.Has("a"));
            EXPECT_EQ(log.Count(LogType::Warning), 1u);
            EXPECT_TRUE(log.Contains(File().string()));
            EXPECT_TRUE(log.Contains(".corrupt"));
            EXPECT_EQ(ReadRaw(aside), content) << "the bad file is kept for inspection";
            EXPECT_FALSE(fs::exists(File()));

            // After the move the store must work as a new one and be able to create the file
            // again.
            store.SetInt("after", 1);
            ASSERT_TRUE(store.Save());
        }
        EXPECT_EQ(KeyValueStore(Folder()).GetInt("after"), 1);
    }
}

// A file from a crash or a hostile tool: recovered from on every start, and its bytes never reach
// the log (they hold the stored identity).
TEST_F(KeyValueStoreTest, HostileFileIsMovedAsideWithoutQuotingIt) {
    const std::string secret = "dev-7f3a9c";
    // The identifier must be spelled as in secret, because the cuts below are found by searching
    // for it. The first cut ends the text after "dev-7", the second just after the closing quote.
    const std::string full = R"({"version":1,"entries":[{"key":"PlayerId","string":"dev-7f3a9c"}]})";
    std::string deep = R"({"version":)";
    // The identifier sits inside 60000 nested arrays, where a reader that recursed once per level
    // without a limit could run out of stack.
    deep += std::string(60000, '[') + "\"dev-7f3a9c\"" + std::string(60000, ']') + R"(,"entries":[]})";
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"cut inside the identifier", full.substr(0, full.find(secret) + 5)},
        {"cut after the identifier", full.substr(0, full.find(secret) + secret.size() + 1)},
        {"deeply nested version", deep},
        {"identifier as the version", R"({"version":"dev-7f3a9c","entries":[]})"},
    };
    for (const auto& [name, content] : cases) {
        SCOPED_TRACE(name);
        // Unlike the test above, the file moved aside by the previous case stays, so later cases
        // also cover a move onto a name already taken.
        WriteRaw(File(), content);
        LogCapture log;
        KeyValueStore store(Folder());
        EXPECT_FALSE(store.Has("PlayerId"));
        EXPECT_TRUE(log.Contains(".corrupt"));
        for (const auto& entry : log.entries) {
            EXPECT_EQ(entry.text.find(secret), std::string::npos) << entry.text;
        }
    }
}

TEST_F(KeyValueStoreTest, SavesOfAFrameAreWrittenOnceAtItsEnd) {
    // Declared outside the block so that the loop outlives the store and can take one more step
    // after it is gone.
    mirelon::platform::FrameLoop loop;
    {
        KeyValueStore store(Folder());
        store.SaveAtEndOfFrame(loop);
        store.SetInt("level", 1);
        // With saving deferred, true does not mean that the value is on disk, as the check for the
        // file below shows.
        EXPECT_TRUE(store.Save());
        store.SetInt("level", 2);
        store.SetString("name", "rex");
        EXPECT_TRUE(store.Save());
        EXPECT_FALSE(fs::exists(File())) << "nothing is written before the frame ends";
        // One step writes the values as they stand at the end of the frame, so the file gets level
        // 2 and never 1.
        loop.Step(0.1f);
        EXPECT_EQ(KeyValueStore(Folder()).GetInt("level"), 2);
        EXPECT_EQ(KeyValueStore(Folder()).GetString("name"), "rex");

        const std::string before = ReadRaw(File());
        store.SetInt("level", 3);
        store.Save();
        store.SetInt("level", 4);
        store.Save();
        // The file is unchanged byte for byte, which shows that saves are put off in later frames
        // too and not just in the first.
        EXPECT_EQ(ReadRaw(File()), before);
        loop.Step(0.1f);
        EXPECT_EQ(KeyValueStore(Folder()).GetInt("level"), 4);

        // A value that must be on disk before it is used does not wait for the frame.
        store.SetString("PlayerId", "new-id");
        store.Save();
        // Writes at once although a save is already pending for the end of the frame.
        EXPECT_TRUE(store.SaveNow());
        EXPECT_EQ(KeyValueStore(Folder()).GetString("PlayerId"), "new-id");

        store.SetInt("level", 5);
        store.Save();
    }
    // The store went with a save pending: its destructor wrote it, and the frame's hook finds it
    // gone.
    EXPECT_EQ(KeyValueStore(Folder()).GetInt("level"), 5);
    // The hook is still registered with the loop here, so it must notice that the store is gone
    // and leave the file alone.
    loop.Step(0.1f);
    EXPECT_EQ(KeyValueStore(Folder()).GetInt("level"), 5);
}

TEST_F(KeyValueStoreTest, UnreadableFileLeavesStoreUsableAndSaveReportsFailure) {
    // A folder where the file should be: it can be neither read nor replaced.
    fs::create_directory(File());
    LogCapture log;
    KeyValueStore store(Folder());
    EXPECT_TRUE(log.Contains(File().string()));
    store.SetInt("level", 2);
    // The failure comes back as false with one logged error, not as an exception.
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(log.Count(LogType::Error), 1u);
    EXPECT_EQ(store.GetInt("level"), 2) << "a failed save keeps the values in memory";

    fs::remove(File());
    // No value was set since the failed save, so that save must have left the change pending for
    // this one to write it.
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(KeyValueStore(Folder()).GetInt("level"), 2);
}

TEST_F(KeyValueStoreTest, FileInSubfolderAndEscapingNameRefused) {
    fs::create_directory(_dir / "prefs");
    {
        KeyValueStore store(Folder(), "prefs/device.json");
        // There is no call to Save, so the destructor at the end of the block does the writing.
        store.SetString("language", "de");
    }
    EXPECT_EQ(KeyValueStore(Folder(), "prefs/device.json").GetString("language"), "de");
    // The name leads out of the data folder, and the constructor itself refuses it.
    EXPECT_THROW(KeyValueStore(Folder(), "../outside.json"), mirelon::platform::StorageError);
}

TEST(MemoryKeyValueStoreTest, CountsSavesAndCanFailThem) {
    MemoryKeyValueStore store;
    store.SetInt("a", 1);
    EXPECT_TRUE(store.Save());
    store.SetFailSaves(true);
    EXPECT_FALSE(store.Save());
    // The count covers attempts, not successes: one save that worked and one that failed make 2.
    EXPECT_EQ(store.SaveCount(), 2);
}

} // namespace
