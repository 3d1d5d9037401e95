/*
 * Pins down where the local server's state file lives and how a file left inside the data folder
 * is brought there. The path test compares names only, while most fixture tests plant small text
 * files at the old and new places, call AdoptLocalServerState and compare its path, moved and
 * problem with what is on disk. The last test runs a real server before and after the move to show
 * that the stored data survives.
 */
#include "app/LocalServerState.h"

#include "localserver/LocalServer.h"
#include "localserver/RpcDispatcher.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>

namespace mirelon::app {
namespace {

namespace fs = std::filesystem;

// The folder path has to be normalised before the suffix is added. Appending to "/tmp/tour/data/"
// as it stands would give "/tmp/tour/data/.localserver.db", a file inside the folder.
TEST(LocalServerStatePathTest, TheStateFileLiesBesideTheDataFolderNotInIt) {
    const struct {
        std::string dataDir;
        std::string state;
    } cases[] = {
        {"/tmp/tour/data", "/tmp/tour/data.localserver.db"},
        {"/tmp/tour/data/", "/tmp/tour/data.localserver.db"},
        {"/tmp/tour/data/.", "/tmp/tour/data.localserver.db"},
        {"/tmp/tour/./x/../data", "/tmp/tour/data.localserver.db"},
        {"/home/p/.local/share/mirelon", "/home/p/.local/share/mirelon.localserver.db"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dataDir);
        EXPECT_EQ(LocalServerStatePath(c.dataDir), fs::path(c.state));
    }
    // A relative folder is placed from the working folder, as the client opens it.
    EXPECT_EQ(LocalServerStatePath("data"), fs::current_path() / "data.localserver.db");
    // "." has no name of its own to extend, so it must be resolved first: with the working folder
    // /a/b the result is /a/b.localserver.db.
    EXPECT_EQ(LocalServerStatePath("."), fs::current_path().parent_path() /
                                             (fs::current_path().filename().string() + ".localserver.db"));
}

// Gives each test an empty data folder under a root of its own and names the old and new places of
// the state file. The root is removed before and after, so leftovers of an aborted run cannot leak
// in.
class AdoptLocalServerStateTest : public ::testing::Test {
protected:
    AdoptLocalServerStateTest() {
        fs::remove_all(root);
        fs::create_directories(dataDir);
    }
    ~AdoptLocalServerStateTest() override { fs::remove_all(root); }

    static void Write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }
    static std::string Read(const fs::path& file) {
        std::ifstream in(file);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // The process id keeps test processes running side by side apart. Members are initialised in
    // the order of declaration, so root must stay above the paths built from it, and dataDir above
    // old.
    const fs::path root = fs::temp_directory_path() / ("mirelon-state-move-" + std::to_string(::getpid()));
    const fs::path dataDir = root / "data";
    const fs::path old = dataDir / "localserver.db";
    const fs::path target = root / "data.localserver.db";
};

TEST_F(AdoptLocalServerStateTest, AFolderWithoutAnOldFileUsesTheNewPlaceAndTouchesNothing) {
    // The new path is returned although no file exists there yet; creating it is left to whoever
    // opens the state.
    const LocalServerStateFile file = AdoptLocalServerState(dataDir);
    EXPECT_EQ(file.path, target);
    EXPECT_TRUE(file.moved.empty());
    EXPECT_TRUE(file.problem.empty());
    EXPECT_FALSE(fs::exists(target));
}

TEST_F(AdoptLocalServerStateTest, AnOldFileMovesOutWithItsCompanions) {
    // The texts differ so that a companion landing under the wrong name would show up in the reads
    // below.
    Write(old, "db");
    Write(fs::path(old.string() + "-wal"), "wal");
    Write(fs::path(old.string() + "-shm"), "shm");
    const LocalServerStateFile file = AdoptLocalServerState(dataDir);
    EXPECT_EQ(file.path, target);
    EXPECT_FALSE(file.moved.empty());
    EXPECT_TRUE(file.problem.empty()) << file.problem;
    EXPECT_EQ(Read(target), "db");
    EXPECT_EQ(Read(target.string() + "-wal"), "wal");
    EXPECT_EQ(Read(target.string() + "-shm"), "shm");
    EXPECT_FALSE(fs::exists(old));
    EXPECT_FALSE(fs::exists(old.string() + "-wal"));
    EXPECT_FALSE(fs::exists(old.string() + "-shm"));
}

// A start stopped after it moved the write-ahead log: the next one moves the file to its log,
// which holds transactions the file does not.
TEST_F(AdoptLocalServerStateTest, AMoveCutShortIsFinishedByTheNextStartKeepingTheMovedLog) {
    Write(old, "db");
    Write(fs::path(target.string() + "-wal"), "wal");
    const LocalServerStateFile file = AdoptLocalServerState(dataDir);
    EXPECT_EQ(file.path, target);
    // A log alone at the target does not count as a state file in both places, so the move goes on
    // without a problem being reported.
    EXPECT_TRUE(file.problem.empty()) << file.problem;
    EXPECT_EQ(Read(target), "db");
    EXPECT_EQ(Read(target.string() + "-wal"), "wal");
    EXPECT_FALSE(fs::exists(old));
}

// Neither file is merged, overwritten or deleted. The new one is used, and problem is filled so
// that the leftover does not go unnoticed.
TEST_F(AdoptLocalServerStateTest, AFileInBothPlacesKeepsTheNewOneAndLeavesTheOldAlone) {
    Write(old, "old");
    Write(target, "new");
    const LocalServerStateFile file = AdoptLocalServerState(dataDir);
    EXPECT_EQ(file.path, target);
    EXPECT_FALSE(file.problem.empty());
    EXPECT_EQ(Read(target), "new");
    EXPECT_EQ(Read(old), "old");
}

// The move is all or nothing: a database apart from its log would lose the transactions held
// there. So the -wal already moved must return, and the reported path must be the old one.
TEST_F(AdoptLocalServerStateTest, AMoveThatFailsHalfWayPutsTheCompanionsBackAndUsesTheOldPlace) {
    Write(old, "db");
    Write(fs::path(old.string() + "-wal"), "wal");
    Write(fs::path(old.string() + "-shm"), "shm");
    // The -wal moves, the -shm cannot: a folder with content stands in its way.
    fs::create_directories(target.string() + "-shm");
    // The file inside makes the folder non-empty, so it cannot simply be replaced. Unlike
    // permission bits, this also stops a process running as root.
    Write(fs::path(target.string() + "-shm") / "x", "");
    const LocalServerStateFile file = AdoptLocalServerState(dataDir);
    EXPECT_EQ(file.path, old);
    EXPECT_FALSE(file.problem.empty());
    EXPECT_TRUE(file.moved.empty());
    EXPECT_EQ(Read(old), "db");
    EXPECT_EQ(Read(old.string() + "-wal"), "wal");
    EXPECT_EQ(Read(old.string() + "-shm"), "shm");
    EXPECT_FALSE(fs::exists(target));
    EXPECT_FALSE(fs::exists(target.string() + "-wal"));
}

// A player kept by an older client inside the data folder is the same player after the move.
TEST_F(AdoptLocalServerStateTest, APlayerKeptInTheOldPlaceIsFoundAfterTheMove) {
    {
        // The inner scope destroys this server before the move, so its state file is no longer
        // open when it is renamed.
        localserver::LocalServerOptions options;
        options.statePath = old.string();
        localserver::LocalServer server(options);
        server.Rpc().WithState([](localserver::ServerState& state) {
            // The nested braces build {"record": {"current_xp": 42}}.
            state.documents["accounts"]["acc-1"] = {{"record", {{"current_xp", 42}}}};
        });
    }
    const LocalServerStateFile file = AdoptLocalServerState(dataDir);
    // Stops here if the move failed; otherwise the second server would open the old file and the
    // checks would prove nothing about the new place.
    ASSERT_EQ(file.path, target) << file.problem;
    localserver::LocalServerOptions options;
    options.statePath = file.path.string();
    localserver::LocalServer server(options);
    nlohmann::json accounts;
    server.Rpc().ReadState([&](const localserver::ServerState& state) {
        // Copied out because the state is only lent to the callback. The default object turns
        // missing accounts into a failed contains check below.
        accounts = state.documents.value("accounts", nlohmann::json::object());
    });
    ASSERT_TRUE(accounts.contains("acc-1")) << accounts.dump();
    EXPECT_EQ(accounts["acc-1"]["record"]["current_xp"], 42);
}

} // namespace
} // namespace mirelon::app
