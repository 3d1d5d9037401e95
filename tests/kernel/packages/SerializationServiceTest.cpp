/*
 * Checks how the state of registered serializers is saved to files and read back, including old
 * versions, damaged files and failed writes. A file holds a small JSON header between the markers
 * |/- and -/|, followed by the serializer's own text. Reading has to finish before saving does
 * anything, and a save covers only serializers whose serialized flag is false. Writes are queued
 * in a processor and reach the disk together on a flush. The tests run in a temporary folder and
 * compare file contents, flags and log lines.
 */
#include "kernel/packages/SerializationService.h"

#include "kernel/packages/StandardSaveDataProcessor.h"
#include "platform/device/AppLifecycle.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/ApplicationEvents.h"
#include "platform/scene/SceneGraph.h"
#include "platform/storage/DataFolder.h"
#include "support/LogCapture.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace corvane::services::serialization;
using corvane::services::core::ServiceManager;
using mirelon::platform::Component;
using mirelon::platform::DataFolder;
using mirelon::platform::FrameLoop;
using mirelon::platform::LogType;
using mirelon::platform::SceneGraph;
using mirelon::testing::LogCapture;

// Keys of the two fakes below: MD5 of class name + scene name + suffix.
constexpr const char* LanguageFile = "savegame/cbcf3b041364c9aa4de66d9e021f3ee4.json";
// The class name is part of the key, so renaming either fake, or changing the scene name, means
// this constant or the one above no longer matches the file the service uses.
constexpr const char* AnalyticsFile = "savegame/4f4b46daa8adebfa083b3c2a96bfe5cf.json";

// Keeps one text as its whole state; its file format is the text itself.
class FakeSerializer : public IGameSerializer {
public:
    void OnRegister() override {}
    void OnUnRegister() override {}
    void OnAllRegistered() override {}
    void OnBeforeSceneChanged() override {}
    void OnAfterSceneChanged() override {}
    void OnSceneReady() override {}

    std::string Serialize() override {
        // Throws before returning any text, which lets a test fail one serializer after another
        // has already delivered its state.
        if (failSerialize) {
            throw std::runtime_error("boom");
        }
        return state;
    }
    void Deserialize(std::string_view json) override {
        // Text with this prefix stands for a payload the current format cannot read. The state is
        // assigned only after the check, so a failed read leaves the old state in place.
        if (json.starts_with("unreadable")) {
            throw std::runtime_error("unreadable");
        }
        state = std::string(json);
    }
    std::string ConvertOldJson(std::string_view oldJson, int gameVersion, int patchVersion) override {
        // Records the version numbers taken from the file's header; a file marked 1.22 gives the
        // pair 1 and 22.
        conversions.push_back({gameVersion, patchVersion});
        return "converted " + std::string(oldJson);
    }
    void OnAllDeserialized() override { ++allDeserialized; }
    bool Serialized() const override { return serialized; }
    void SetSerialized(bool value) override { serialized = value; }
    bool DeSerialized() const override { return deSerialized; }
    void SetDeSerialized(bool value) override { deSerialized = value; }

    void Change(std::string text) {
        state = std::move(text);
        // A change has to clear the flag, because a serializer still marked as serialized is
        // skipped by the next save.
        serialized = false;
    }

    std::string state = "initial";
    bool serialized = false;
    bool deSerialized = false;
    bool failSerialize = false;
    int allDeserialized = 0;
    std::vector<std::pair<int, int>> conversions;
};

// One fake is a scene component and the other a plain object, so the tests cover both ways a
// service can be registered.
class LanguageService final : public Component, public FakeSerializer {};
class AnalyticsService final : public FakeSerializer {};

// Members are initialized in declaration order: the folder needs the root path, the graph needs
// the loop and the registry needs the graph. The random suffix in the path keeps separate runs
// from reading each other's files.
class SerializationServiceTest : public testing::Test {
protected:
    SerializationServiceTest()
        : root(std::filesystem::temp_directory_path() /
               ("mirelon-savegame-" + std::to_string(std::random_device{}()))),
          folder(root) {}
    ~SerializationServiceTest() override { std::filesystem::remove_all(root); }

    void Register() {
        language = &registry.Register<LanguageService>();
        analytics = &registry.Register<AnalyticsService>();
        // The third part of the version must not reach the files: 1.23.4 is written to the header
        // as 1.23.
        service = &registry.Register<SerializationService>(registry, folder, "1.23.4");
        registry.OnRegisteredAll();
    }
    void Load() {
        auto routine = service->Initialize();
        // Initialize only returns a routine, and the reading happens as it is stepped, so it must
        // be run to its end. A failing ASSERT leaves this helper but not the test that called it.
        while (!routine.Done()) {
            ASSERT_FALSE(routine.Step().failed);
        }
    }
    // Puts bytes on disk without going through the service, so a test can supply headers the
    // service would never write. The folder is created first because nothing may have been saved
    // yet.
    void WriteRaw(const char* file, const std::string& bytes) {
        folder.CreateDirectory("savegame");
        folder.WriteFile(file, bytes);
    }

    std::filesystem::path root;
    DataFolder folder;
    FrameLoop loop;
    SceneGraph graph{loop};
    ServiceManager registry{&graph};
    LanguageService* language = nullptr;
    AnalyticsService* analytics = nullptr;
    SerializationService* service = nullptr;
};

TEST_F(SerializationServiceTest, WritesTheExactHeaderUnderTheTypeKey) {
    Register();
    Load(); // no files yet: both count as read
    language->Change(R"({"lang":"de"})");
    analytics->Change("[]");
    LogCapture log;

    service->SerializeGame();

    EXPECT_EQ(folder.ReadFile(LanguageFile), R"(|/-{"$id":"1","Version":"1.23"}-/|{"lang":"de"})");
    EXPECT_EQ(folder.ReadFile(AnalyticsFile), R"(|/-{"$id":"1","Version":"1.23"}-/|[])");
    // Each name is followed by a comma and a space, the last one included, so the trailing
    // separator belongs to the expected text.
    EXPECT_TRUE(log.Contains("\"Serialized all: LanguageService, AnalyticsService, \""));
    EXPECT_TRUE(folder.ListFiles("savegame/_bak").empty());

    // Nothing changed: nothing is written and the list of names is empty.
    folder.WriteFile(AnalyticsFile, "sentinel");
    // Writing the unchanged service again would replace the sentinel with a header and [].
    service->SerializeGame();
    EXPECT_EQ(folder.ReadFile(AnalyticsFile), "sentinel");
    EXPECT_TRUE(log.Contains("\"Serialized all: \""));
}

TEST_F(SerializationServiceTest, TheAppsPauseAndQuitSaveWhatChanged) {
    // The test never calls a save itself: the app state travels from the lifecycle object through
    // the scene events to the service.
    mirelon::platform::AppLifecycle lifecycle;
    mirelon::platform::ApplicationEvents events(graph, lifecycle);
    Register();
    Load();

    language->Change(R"({"lang":"de"})");
    lifecycle.SetPaused(true);
    EXPECT_EQ(folder.ReadFile(LanguageFile), R"(|/-{"$id":"1","Version":"1.23"}-/|{"lang":"de"})");

    language->Change(R"({"lang":"fr"})");
    lifecycle.SetPaused(false); // coming back saves nothing
    // The file still holds "de" although the state is already "fr", which shows that only entering
    // the pause saves. The quit request then writes the pending change.
    EXPECT_EQ(folder.ReadFile(LanguageFile), R"(|/-{"$id":"1","Version":"1.23"}-/|{"lang":"de"})");
    lifecycle.RequestQuit();
    EXPECT_EQ(folder.ReadFile(LanguageFile), R"(|/-{"$id":"1","Version":"1.23"}-/|{"lang":"fr"})");
}

TEST_F(SerializationServiceTest, ReadingAppliesConvertsOrIgnoresByVersionAndFormat) {
    struct Case {
        const char* name;
        std::string file;
        std::string expectedState;
        std::vector<std::pair<int, int>> conversions;
        const char* logFragment;
        LogType logType;
    };
    // In a readable file the version decides: 1.23 matches the running release and goes to
    // Deserialize, 1.22 goes to ConvertOldJson with 1 and 22. If Deserialize throws at the current
    // release, the text is converted as well, with a warning and the pair 1 and 23. The header
    // ends at the first end marker, so "x-/|y" stays whole as payload. A header that cannot be
    // understood leaves the state at "initial" and logs an error.
    const std::vector<Case> cases = {
        {"current release",
         R"(|/-{"$id":"1","Version":"1.23"}-/|{"a":1})",
         R"({"a":1})",
         {},
         nullptr,
         LogType::Log},
        {"older release",
         R"(|/-{"$id":"1","Version":"1.22"}-/|{"a":1})",
         R"(converted {"a":1})",
         {{1, 22}},
         "LanguageService - converting old savegame...",
         LogType::Log},
        {"payload holding the end marker",
         R"(|/-{"$id":"1","Version":"1.23"}-/|x-/|y)",
         "x-/|y",
         {},
         nullptr,
         LogType::Log},
        {"unreadable at the current release",
         R"(|/-{"$id":"1","Version":"1.23"}-/|unreadable?)",
         "converted unreadable?",
         {{1, 23}},
         "LanguageService - Serialization failed: converting old savegame...",
         LogType::Warning},
        {"type names in the header are ignored",
         R"(|/-{"$id":"1","$type":"System.Evil, mscorlib","Version":"1.23"}-/|ok)",
         "ok",
         {},
         nullptr,
         LogType::Log},
        {"no end marker", R"(|/-{"Version":"1.23"})", "initial", {}, "savegame ignored", LogType::Error},
        {"header not JSON", "|/-{oops-/|{}", "initial", {}, "savegame ignored", LogType::Error},
        {"version without a second part",
         R"(|/-{"Version":"7"}-/|{})",
         "initial",
         {},
         "savegame ignored",
         LogType::Error},
        {"version parts not integers",
         R"(|/-{"Version":"a.b"}-/|{})",
         "initial",
         {},
         "savegame ignored",
         LogType::Error},
        {"version not text",
         R"(|/-{"Version":1.23}-/|{})",
         "initial",
         {},
         "savegame ignored",
         LogType::Error},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(root / "savegame");
        // A new registry gives each case new services, so that state, flags and recorded
        // conversions start from their defaults. The scene graph is still shared, which the
        // cleanup at the end of the loop has to take into account.
        ServiceManager fresh(&graph);
        auto& lang = fresh.Register<LanguageService>();
        auto& other = fresh.Register<AnalyticsService>();
        auto& svc = fresh.Register<SerializationService>(fresh, folder, "1.23");
        fresh.OnRegisteredAll();
        // The files must be in place before the routine runs, since a missing file also counts as
        // read and would hide the case under test.
        WriteRaw(LanguageFile, c.file);
        WriteRaw(AnalyticsFile, R"(|/-{"$id":"1","Version":"1.23"}-/|other)");
        LogCapture log;

        auto routine = svc.Initialize();
        while (!routine.Done()) {
            ASSERT_FALSE(routine.Step().failed);
        }

        EXPECT_EQ(lang.state, c.expectedState);
        EXPECT_EQ(lang.conversions, c.conversions);
        // Holds for ignored files too: the service counts as read and gets its final hook once, so
        // a damaged file does not block later saves.
        EXPECT_TRUE(lang.DeSerialized());
        EXPECT_EQ(lang.allDeserialized, 1);
        EXPECT_EQ(other.state, "other"); // a bad file never stops the others
        EXPECT_TRUE(svc.IsInitialized());
        if (c.logFragment != nullptr) {
            ASSERT_TRUE(log.Contains(c.logFragment));
            // Exactly one entry of this type is allowed, so a second message about the same file
            // would fail the case.
            EXPECT_EQ(log.Count(c.logType), 1u);
        } else {
            EXPECT_EQ(log.Count(LogType::Error) + log.Count(LogType::Warning), 0u);
        }
        // A component found in the scene is reused on registration, so without this the next case
        // would get the old LanguageService with its old state. The loop step lets the destruction
        // take effect.
        graph.Destroy(lang.Owner()); // the shared "SERVICES" object, with every component of this case
        loop.Step(0.0f);
    }
}

TEST_F(SerializationServiceTest, VersionWithoutADotIsItsOwnRelease) {
    auto& lang = registry.Register<LanguageService>();
    auto& svc = registry.Register<SerializationService>(registry, folder, "7");
    registry.OnRegisteredAll();
    auto routine = svc.Initialize();
    while (!routine.Done()) {
        routine.Step();
    }
    lang.Change("x");
    svc.SerializeGame();
    // With no dot to cut at, the whole version text becomes the release in the header.
    EXPECT_EQ(folder.ReadFile(LanguageFile), R"(|/-{"$id":"1","Version":"7"}-/|x)");
}

TEST_F(SerializationServiceTest, MissingFileIsRecoveredFromItsBakSibling) {
    Register();
    WriteRaw((std::string(LanguageFile) + "_bak").c_str(),
             R"(|/-{"$id":"1","Version":"1.23"}-/|from sibling)");
    Load();
    EXPECT_EQ(language->state, "from sibling");
    // The sibling takes the place of the missing file instead of only being read: the regular name
    // exists afterwards and the _bak name is gone.
    EXPECT_TRUE(folder.FileExists(LanguageFile));
    EXPECT_FALSE(folder.FileExists(std::string(LanguageFile) + "_bak"));
}

TEST_F(SerializationServiceTest, FailedFlushLeavesTheOldFilesAndSavesAgainLater) {
    Register();
    Load();
    language->Change("old language");
    analytics->Change("old analytics");
    service->SerializeGame();
    const std::string oldLanguage = folder.ReadFile(LanguageFile);

    language->Change("new language");
    analytics->Change("new analytics");
    // A folder in place of the second file makes its replacement fail after the first succeeded.
    folder.DeleteFile(AnalyticsFile);
    // The path has to be freed first, because a file and a folder cannot share one name.
    folder.CreateDirectory(AnalyticsFile);
    EXPECT_THROW(service->SerializeGame(), SerializationException);

    // The first replacement had already succeeded, so finding the old text here proves that it was
    // rolled back: a flush changes both files or neither.
    EXPECT_EQ(folder.ReadFile(LanguageFile), oldLanguage);
    // Both flags must stay false after the failure, or the retry below would skip the services and
    // their changes would never be saved.
    EXPECT_FALSE(language->Serialized());
    EXPECT_FALSE(analytics->Serialized());

    // Removes the blocking folder, after which the same call succeeds without another Change.
    std::filesystem::remove(folder.Resolve(AnalyticsFile));
    service->SerializeGame();
    EXPECT_EQ(folder.ReadFile(LanguageFile), R"(|/-{"$id":"1","Version":"1.23"}-/|new language)");
    EXPECT_EQ(folder.ReadFile(AnalyticsFile), R"(|/-{"$id":"1","Version":"1.23"}-/|new analytics)");
}

TEST_F(SerializationServiceTest, FailingSerializerWritesNothing) {
    Register();
    Load();
    language->Change("kept");
    analytics->Change("kept");
    service->SerializeGame();
    const std::string before = folder.ReadFile(LanguageFile);

    language->Change("lost");
    analytics->Change("x");
    // LanguageService comes first in the save order, so its text has already been produced when
    // this one throws.
    analytics->failSerialize = true;
    try {
        service->SerializeGame();
        FAIL();
    } catch (const SerializationException& e) {
        EXPECT_STREQ(e.what(), "Could not serialize AnalyticsService because of: boom");
    }
    EXPECT_EQ(folder.ReadFile(LanguageFile), before);
    // Its own serialization worked, yet it must still count as unsaved because the save as a whole
    // was abandoned.
    EXPECT_FALSE(language->Serialized());

    // The discarded write must not reach the disk with a later, unrelated flush.
    service->Processor()->Flush();
    EXPECT_EQ(folder.ReadFile(LanguageFile), before);
}

TEST_F(SerializationServiceTest, TimedSavingStartsAfterTwoMinutesThenRunsEveryInterval) {
    Register();
    LogCapture log;
    service->SerializeGame(); // services not read yet: nothing is written
    EXPECT_TRUE(folder.ListFiles("savegame").empty());
    Load();
    // Counts completed saves by their log line. That line appears even when nothing changed, so
    // the timer can be tested without calling Change.
    auto saves = [&] {
        std::size_t n = 0;
        for (const auto& e : log.entries) {
            n += e.text.find("Serialized all") != std::string::npos ? 1 : 0;
        }
        return n;
    };
    // Taken as a baseline, because the calls above may have logged a save line of their own.
    std::size_t before = saves();

    // 119.5 seconds fall just short of the first save; the next 0.5 make 120 and trigger it. From
    // then on the interval is 60 seconds, reached by 59 and 1. These values are exact as floats,
    // so the limits are hit without rounding.
    service->Update(119.5f);
    EXPECT_EQ(saves(), before);
    service->Update(0.5f);
    EXPECT_EQ(saves(), before + 1);
    service->Update(59.0f);
    EXPECT_EQ(saves(), before + 1);
    service->Update(1.0f);
    EXPECT_EQ(saves(), before + 2);

    // The switch covers the timer as well as pause and quit: ten minutes and both events add no
    // save.
    service->AutoSaving = false;
    service->Update(600.0f);
    service->OnApplicationPause(true);
    service->OnApplicationQuit();
    EXPECT_EQ(saves(), before + 2);
}

TEST(StandardSaveDataProcessorTest, LaterWriteOfAKeyWinsAndNothingTouchesDiskBeforeFlush) {
    auto root = std::filesystem::temp_directory_path() /
                ("mirelon-processor-" + std::to_string(std::random_device{}()));
    {
        // The inner block ends the lifetime of the processor and the folder object before the
        // directory is deleted.
        DataFolder folder(root);
        StandardSaveDataProcessor processor(folder);
        processor.WriteSaveData("k", "first", false);
        processor.WriteSaveData("k", "second", false);
        // The queued text is not visible to a load; only the flush makes it readable, and then
        // "second" has replaced "first" under the same key.
        EXPECT_FALSE(processor.LoadSaveData("k", false).has_value());
        processor.Flush();
        EXPECT_EQ(processor.LoadSaveData("k", false), "second");
        EXPECT_TRUE(processor.DeleteSaveData("k"));
        // The return value says whether there was something to delete, so repeating the call gives
        // false and not an error.
        EXPECT_FALSE(processor.DeleteSaveData("k"));
    }
    std::filesystem::remove_all(root);
}

} // namespace
