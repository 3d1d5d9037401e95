/*
 * Checks that a data folder confines every path to its root, replaces files in one step and
 * reports failures by kind. Each test gets a fresh temporary directory with the folder's root one
 * level inside it, and TearDown removes the whole tree. Contents are checked through the folder's
 * own calls and, where those could hide a problem, through the file system directly. KindOf turns
 * an expected exception into a value that can be compared.
 */
#include "platform/storage/DataFolder.h"

#include "platform/storage/AtomicFile.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <unistd.h>

namespace fs = std::filesystem;
using mirelon::platform::AtomicFile;
using mirelon::platform::DataFolder;
using mirelon::platform::StorageError;
using Kind = mirelon::platform::StorageError::Kind;

namespace {

class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place with a unique name, so it needs a
        // writable string, and the result is read back from it.
        std::string pattern = (fs::temp_directory_path() / "mirelon-data-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        _outer = pattern;
        // The root does not exist yet. Tests write straight into it, so creating it is left to
        // DataFolder.
        _root = _outer / "data";
        _folder.emplace(_root);
    }
    void TearDown() override { fs::remove_all(_outer); }

    // Reads without the class under test, and in binary mode so that bytes arrive unchanged.
    static std::string ReadRaw(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Exceptions of other types pass through and fail the test. If nothing is thrown, the recorded
    // failure counts even where the caller expects Io, the value returned merely to satisfy the
    // signature.
    static Kind KindOf(const std::function<void()>& action) {
        try {
            action();
        } catch (const StorageError& e) {
            return e.GetKind();
        }
        ADD_FAILURE() << "no StorageError thrown";
        return Kind::Io;
    }

    fs::path _outer; // holds the root, so an escape would land here
    fs::path _root;
    // Optional because the root's path is known only once SetUp has run.
    std::optional<DataFolder> _folder;
};

TEST_F(DataFolderTest, PathsEscapingTheRootAreRefusedByEveryOperation) {
    // Without the explicit length the string would end at the NUL and be the harmless name "a".
    const std::string nul("a\0b", 3);
    // Any ".." component is refused, even in "a/..", which would only lead back to the root. The
    // backslash form is refused too, although a backslash is an ordinary file name character on
    // POSIX systems.
    const std::vector<std::string> bad = {"..",
                                          "../escape.txt",
                                          "a/../../escape.txt",
                                          "a/..",
                                          "./../escape.txt",
                                          "/tmp/escape.txt",
                                          "..\\escape.txt",
                                          nul};
    // Gives the copies and moves below a valid partner, so that the bad path alone can cause the
    // refusal.
    _folder->WriteFile("inside.txt", "x");
    for (const std::string& path : bad) {
        SCOPED_TRACE(path);
        const DataFolder& f = *_folder;
        // Copy and move appear twice each, since both the source and the target have to be
        // checked.
        const std::vector<std::function<void()>> operations = {
            [&] { f.Resolve(path); },
            [&] { f.FileExists(path); },
            [&] { f.DirectoryExists(path); },
            [&] { f.CreateDirectory(path); },
            [&] { f.ListFiles(path); },
            [&] { f.ReadFile(path); },
            [&] { f.WriteFile(path, "escaped"); },
            [&] { f.CopyFile("inside.txt", path); },
            [&] { f.CopyFile(path, "copy.txt"); },
            [&] { f.MoveFile("inside.txt", path); },
            [&] { f.MoveFile(path, "moved.txt"); },
            [&] { f.DeleteFile(path); },
        };
        for (const auto& operation : operations) {
            EXPECT_EQ(KindOf(operation), Kind::InvalidPath);
        }
    }
    EXPECT_FALSE(fs::exists(_outer / "escape.txt"));
    // Also shows that the refused moves did not take the source away.
    EXPECT_EQ(ReadRaw(_root / "inside.txt"), "x");
    EXPECT_EQ(_folder->ListFiles(""), std::vector<std::string>{"inside.txt"});
}

TEST_F(DataFolderTest, DotsInsideNamesAndRootAliasesAreAllowed) {
    EXPECT_EQ(_folder->Resolve(""), _root);
    EXPECT_EQ(_folder->Resolve("."), _root);
    EXPECT_EQ(_folder->Resolve("a/./b//c.json"), _root / "a" / "b" / "c.json");
    // Only a component that is exactly ".." climbs; dots within a longer name are ordinary
    // characters.
    EXPECT_EQ(_folder->Resolve("..hidden/x..y"), _root / "..hidden" / "x..y");
}

TEST_F(DataFolderTest, WriteReadReplaceKeepsBytesExact) {
    // The NUL, the 0xff and the CR LF would expose C-string handling or text-mode translation.
    const std::string bytes("\x00\xff\r\n|/-{}-/|", 12);
    // Creates the missing parent "savegame" as well.
    _folder->CreateDirectory("savegame/_bak");
    EXPECT_TRUE(_folder->DirectoryExists("savegame/_bak"));
    _folder->CreateDirectory("savegame"); // already there: fine
    // The first content has 14 bytes and the second 12, so overwriting without truncating would
    // leave a tail.
    _folder->WriteFile("savegame/a.json", "old and longer");
    _folder->WriteFile("savegame/a.json", bytes);
    EXPECT_EQ(_folder->ReadFile("savegame/a.json"), bytes);
    EXPECT_TRUE(_folder->FileExists("savegame/a.json"));
    EXPECT_FALSE(_folder->FileExists("savegame")) << "a folder is no file";
    EXPECT_FALSE(_folder->DirectoryExists("savegame/a.json"));
    _folder->WriteFile("empty", "");
    EXPECT_EQ(_folder->ReadFile("empty"), "");
}

TEST_F(DataFolderTest, FailuresThrowWithKind) {
    _folder->WriteFile("file", "x");
    EXPECT_EQ(KindOf([&] { _folder->ReadFile("missing"); }), Kind::NotFound);
    // Unlike CreateDirectory, writing does not create missing parents.
    EXPECT_EQ(KindOf([&] { _folder->WriteFile("no/such/folder.txt", "x"); }), Kind::NotFound);
    EXPECT_EQ(KindOf([&] { _folder->ListFiles("missing"); }), Kind::NotFound);
    EXPECT_EQ(KindOf([&] { _folder->MoveFile("missing", "b"); }), Kind::NotFound);
    EXPECT_EQ(KindOf([&] { _folder->CopyFile("missing", "b"); }), Kind::NotFound);
    // Here the parent exists but is a regular file, so the kind is Io and not NotFound.
    EXPECT_EQ(KindOf([&] { _folder->CreateDirectory("file/sub"); }), Kind::Io);
    EXPECT_EQ(KindOf([&] { _folder->CreateDirectory("file"); }), Kind::Io);
    _folder->CreateDirectory("dir");
    EXPECT_EQ(KindOf([&] { _folder->ReadFile("dir"); }), Kind::Io);
    EXPECT_EQ(KindOf([&] { _folder->DeleteFile("dir"); }), Kind::Io);
    // The empty path is valid and means the root, but the root is a folder and can't be written as
    // a file.
    EXPECT_EQ(KindOf([&] { _folder->WriteFile("", "x"); }), Kind::Io);
    try {
        _folder->ReadFile("missing.json");
    } catch (const StorageError& e) {
        EXPECT_NE(std::string(e.what()).find("missing.json"), std::string::npos)
            << "the message names the path";
    }
    EXPECT_TRUE(fs::is_directory(_root / "dir"));
}

TEST_F(DataFolderTest, FailedReplaceLeavesOldContentAndNoTemporaryFile) {
    _folder->WriteFile("settings.json", "old");
    const fs::path target = _folder->Resolve("settings.json");
    struct RenameRefused {};
    fs::path seenTemp;
    // The third argument takes the place of the rename step, which lets the test look at the
    // temporary file and then fail at the last moment. The foreign exception type shows that such
    // errors reach the caller unchanged, after the temporary file has been removed.
    EXPECT_THROW(AtomicFile::Write(target, "new",
                                   [&](const fs::path& temp, const fs::path&) {
                                       seenTemp = temp;
                                       EXPECT_EQ(ReadRaw(temp), "new")
                                           << "the new bytes are complete before the rename";
                                       throw RenameRefused{};
                                   }),
                 RenameRefused);
    EXPECT_EQ(ReadRaw(target), "old");
    EXPECT_FALSE(fs::exists(seenTemp));
    EXPECT_EQ(seenTemp.parent_path(), target.parent_path()) << "same folder, so the rename is atomic";

    // A real refusal: a non-empty folder stands where the file should go.
    _folder->CreateDirectory("blocked");
    _folder->WriteFile("blocked/keep", "kept");
    EXPECT_EQ(KindOf([&] { _folder->WriteFile("blocked", "new"); }), Kind::Io);
    EXPECT_EQ(_folder->ReadFile("blocked/keep"), "kept");
    EXPECT_EQ(_folder->ListFiles(""), std::vector<std::string>{"settings.json"});
    std::size_t entries = 0;
    // Counts raw directory entries because ListFiles leaves out folders and temporary files and so
    // could not reveal a leftover. The two expected are settings.json and blocked.
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(_root))
        ++entries;
    EXPECT_EQ(entries, 2u) << "no temporary file left behind";
}

TEST_F(DataFolderTest, ListFilesShowsOnlyFinishedFilesDirectlyInFolder) {
    _folder->CreateDirectory("save/_bak");
    _folder->WriteFile("save/b.json", "b");
    _folder->WriteFile("save/a.json", "a");
    _folder->WriteFile("save/_bak/c.json", "c");
    // The unnamed stream is closed at the end of the statement, so the file is complete before the
    // listing.
    std::ofstream(_root / "save" / ".b.json.tmp-0123456789abcdef") << "orphan of a crashed write";
    std::ofstream(_root / "save" / ".profile") << "a dot file of its own";
    // A leading dot alone does not hide a file; the temporary name pattern does. The result is
    // sorted by byte value, which puts '.' before the letters, and the file inside _bak is not
    // included.
    EXPECT_EQ(_folder->ListFiles("save"), (std::vector<std::string>{".profile", "a.json", "b.json"}));
}

TEST_F(DataFolderTest, CopyMoveAndDelete) {
    _folder->WriteFile("a", "alpha");
    _folder->WriteFile("b", "beta");
    _folder->CopyFile("a", "b");
    EXPECT_EQ(_folder->ReadFile("b"), "alpha") << "copy replaces";
    EXPECT_EQ(_folder->ReadFile("a"), "alpha");

    _folder->WriteFile("c", "gamma");
    _folder->MoveFile("c", "a");
    EXPECT_EQ(_folder->ReadFile("a"), "gamma") << "move replaces";
    EXPECT_FALSE(_folder->FileExists("c"));

    // The target's folder has to exist before the move.
    _folder->CreateDirectory("sub");
    _folder->MoveFile("a", "sub/a");
    EXPECT_EQ(_folder->ReadFile("sub/a"), "gamma");

    EXPECT_TRUE(_folder->DeleteFile("sub/a"));
    // Deleting a file that is already gone returns false, where reading or moving a missing one
    // throws NotFound.
    EXPECT_FALSE(_folder->DeleteFile("sub/a"));
    EXPECT_FALSE(_folder->FileExists("sub/a"));
}

} // namespace
