/*
 * Checks how the client's settings overlay is found and read, against a real temporary folder.
 * Without a client file the reader gives an empty string; a JSON object comes back in compact
 * form, and an array or broken JSON throws.
 */
#include "app/ClientConfigOverlay.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace mirelon::app {
namespace {

namespace fs = std::filesystem;

TEST(ClientConfigOverlayTest, ReadsAnObjectFromTheClientSubfolderAndRefusesAnythingElse) {
    std::string pattern = (fs::temp_directory_path() / "mirelon-overlay-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's, so the path is taken from pattern only after
    // this call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path overlay = pattern;
    // A top-level file is the local server's fixture, never the client's settings.
    std::ofstream(overlay / "config.json") << R"({"consent":{"answer":"all"}})";
    EXPECT_EQ(ReadClientConfigOverlay(overlay), "");
    EXPECT_EQ(ReadClientConfigOverlay(""), "");

    fs::create_directories(overlay / "client");
    const struct {
        const char* text;
        const char* read; // nullptr: refused
    } cases[] = {
        {R"({"consent": {"answer": "ask"}})", R"({"consent":{"answer":"ask"}})"},
        {R"(["ask"])", nullptr},
        {R"({"consent": )", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Opening truncates the previous case's text, and the temporary stream closes with the
        // statement, so the file is complete before it is read.
        std::ofstream(ClientConfigOverlayPath(overlay)) << c.text;
        if (c.read != nullptr) {
            EXPECT_EQ(ReadClientConfigOverlay(overlay), c.read);
        } else {
            EXPECT_THROW(ReadClientConfigOverlay(overlay), std::runtime_error);
        }
    }
    fs::remove_all(overlay);
}

} // namespace
} // namespace mirelon::app
