#include "localserver/store/Sqlite.h"
#include "localserver/store/StateStore.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace mirelon::localserver {
namespace {

// A state file the server cannot use is named by what its owner can do about it, never by
// the statement that failed.
TEST(StateFileFailureTest, NamesTheCauseItsOwnerCanActOn) {
    struct Case {
        const char* name;
        int code;
        int systemError;
        const char* expected;
    };
    const Case cases[] = {
        {"disk full", SQLITE_FULL, 0, "the disk holding the state file /data/state.db is full"},
        {"disk full below SQLite", SQLITE_IOERR, ENOSPC, "state file /data/state.db is full"},
        {"quota used up", 0, EDQUOT, "is full"},
        {"read-only file", SQLITE_READONLY, 0, "the state file /data/state.db or its folder is read-only"},
        {"read-only file system", SQLITE_CANTOPEN, EROFS, "or its folder is read-only"},
        {"no right to write", 0, EACCES, "or its folder is read-only"},
        {"anything else", SQLITE_BUSY, 0, "state file /data/state.db: COMMIT: database is locked"},
    };
    for (const Case& c : cases) {
        const std::string text =
            StateFileFailure("/data/state.db", c.code, c.systemError, "COMMIT: database is locked");
        EXPECT_NE(text.find(c.expected), std::string::npos) << c.name << ": " << text;
    }
}

class StateFileOpenTest : public ::testing::Test {
protected:
    StateFileOpenTest() {
        folder = std::filesystem::path(::testing::TempDir()) /
                 ("state-open-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        path = (folder / "state.db").string();
        { StateStore made(path); }
    }
    ~StateFileOpenTest() override {
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
        std::filesystem::remove_all(folder);
    }

    // The refusal's text when the store is opened again.
    std::string Refusal() {
        try {
            StateStore store(path);
        } catch (const StateStoreError& e) {
            return e.what();
        }
        return "opened";
    }

    std::filesystem::path folder;
    std::string path;
};

TEST_F(StateFileOpenTest, AFileWhoseVersionMarkWasResetIsRefusedByItsSchema) {
    SqliteDatabase(path).Execute("PRAGMA user_version = 0");
    const std::string refusal = Refusal();
    EXPECT_NE(refusal.find("has schema version 0 but already holds tables"), std::string::npos) << refusal;
    EXPECT_EQ(refusal.find("CREATE TABLE"), std::string::npos) << refusal;
}

TEST_F(StateFileOpenTest, AReadOnlyFolderIsNamedAsSuch) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root writes into a read-only folder; the cause table covers the codes";
    }
    // The returning player's file stays writable, its folder does not: the log beside it cannot be made.
    std::filesystem::permissions(folder,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const std::string refusal = Refusal();
    EXPECT_NE(refusal.find("or its folder is read-only"), std::string::npos) << refusal;
}

} // namespace
} // namespace mirelon::localserver
