/*
 * Checks a file-backed key-value store against a real file: values pass from one store object to
 * the next only through the disk, the file ends up readable and writable by its owner alone, and
 * an unparsable file counts as empty. The tests run in a fresh temporary directory that TearDown
 * removes.
 */
#include "platform/device/ProtectedStore.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <stdlib.h>
#include <sys/stat.h>

namespace fs = std::filesystem;
using mirelon::platform::FileProtectedStore;

namespace {

struct ProtectedStoreRig : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        // mkdtemp writes the chosen name over the Xs in place, so dir can take the pattern only
        // after the call.
        std::string pattern = (fs::temp_directory_path() / "mirelon-secrets-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }
    // SetUp does not create "sub", so in the first test Set has to make it.
    fs::path File() const { return dir / "sub" / "protected.json"; }
    mode_t Mode() const {
        struct stat info {};
        EXPECT_EQ(::stat(File().c_str(), &info), 0);
        return info.st_mode & 0777;
    }
};

TEST_F(ProtectedStoreRig, KeepsValuesAcrossInstancesInAnOwnerOnlyFile) {
    {
        FileProtectedStore store(File());
        ASSERT_TRUE(store.Set("PortalLoginDataNew", R"({"Name":"fan","Password":"pw"})"));
        ASSERT_TRUE(store.Set("other", "x"));
        store.Delete("other");
    }
    EXPECT_EQ(Mode(), 0600u);
    FileProtectedStore again(File());
    EXPECT_EQ(again.Get("PortalLoginDataNew"), R"({"Name":"fan","Password":"pw"})");
    EXPECT_FALSE(again.Has("other"));
    again.DeleteAll();
    EXPECT_FALSE(fs::exists(File()));
    EXPECT_FALSE(FileProtectedStore(File()).Has("PortalLoginDataNew"));
}

TEST_F(ProtectedStoreRig, AFileOpenToOthersIsClosedToThemAndACorruptOneReadsEmpty) {
    fs::create_directories(File().parent_path());
    std::ofstream(File()) << R"({"k":"v"})";
    fs::permissions(File(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    EXPECT_EQ(FileProtectedStore(File()).Get("k"), "v");
    EXPECT_EQ(Mode(), 0600u);

    std::ofstream(File(), std::ios::trunc) << "{not json";
    FileProtectedStore corrupt(File());
    EXPECT_FALSE(corrupt.Has("k"));
    // Broken content must not block writing: this Set has to succeed and be readable afterwards.
    ASSERT_TRUE(corrupt.Set("k2", "v2"));
    EXPECT_EQ(FileProtectedStore(File()).Get("k2"), "v2");
}

} // namespace
