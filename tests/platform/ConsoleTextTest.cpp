/*
 * Checks how log text with markup is turned into terminal escapes or plain text, and when colour
 * is used at all. The table test renders each input both ways, so a change to tag handling has to
 * keep the two results in step. The second test covers the choice of mode from the setting, the
 * file descriptor and the NO_COLOR variable.
 */
#include "platform/core/ConsoleText.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace mirelon::platform {
namespace {

// This sequence clears every attribute at once, so closing an inner tag means sending the outer
// tag's colour again after it.
constexpr const char* Reset = "\x1b[0m";

struct Case {
    const char* name;
    std::string text;
    std::string coloured; // rendered for a terminal
    std::string plain;    // rendered for a file or a pipe
};

TEST(ConsoleTextTest, RendersTheGameMarkupAndShowsEverythingElseAsItStands) {
    // The hex pairs of the tag become decimal: 0f, ab, 1c are 15, 171, 28.
    const std::string green = "\x1b[38;2;15;171;28m";
    const std::string orange = "\x1b[38;2;255;157;0m";
    const std::string bold = "\x1b[1m";
    // A tag counts only with a known name, a valid value and its matching close; otherwise its
    // characters stay in both outputs. Control characters from the text are spelled out, so the
    // escapes sent are the renderer's own.
    const std::vector<Case> cases = {
        {"no markup", "plain text", "plain text", "plain text"},
        {"colour", "<color=#0fab1c>[RPC:g]</color>Endpoint set", green + "[RPC:g]" + Reset + "Endpoint set",
         "[RPC:g]Endpoint set"},
        {"nested: the outer colour returns after the inner bold",
         "<color=#ff9d00><b>[Resend:b]</b> again</color> end",
         orange + bold + "[Resend:b]" + Reset + orange + " again" + Reset + " end", "[Resend:b] again end"},
        {"named colour, quoted and with alpha", "<color=\"red\">a</color><color=#ffffff80>b</color>",
         "\x1b[38;2;255;0;0ma" + std::string(Reset) + "\x1b[38;2;255;255;255mb" + Reset, "ab"},
        {"italic and size", "03<size=-10>m</size> <i>x</i>", "03m" + std::string(Reset) + " \x1b[3mx" + Reset,
         "03m x"},
        {"unknown tag", "<align=center>x</align>", "<align=center>x</align>", "<align=center>x</align>"},
        {"unknown colour name", "<color=mauve>x</color>", "<color=mauve>x</color>", "<color=mauve>x</color>"},
        {"unclosed tag", "<b>name: x", "<b>name: x", "<b>name: x"},
        {"stray closing", "a</color>b", "a</color>b", "a</color>b"},
        {"unclosed inside a closed pair stays text", "<b>x<i>y</b>z", bold + "x<i>y" + Reset + "z", "x<i>yz"},
        {"crossed tags: the inner one stays text", "<b><i>x</b></i>", bold + "<i>x" + Reset + "</i>",
         "<i>x</i>"},
        {"escape sequence in outside text", "player \x1b[2Jname\x1b]0;t\x07",
         "player \\x1b[2Jname\\x1b]0;t\\x07", "player \\x1b[2Jname\\x1b]0;t\\x07"},
        {"CR inside outside text", "ok\rFAKE", "ok\\rFAKE", "ok\\rFAKE"},
        {"CR LF and LF stay line breaks", "a\r\nb\nc", "a\nb\nc", "a\nb\nc"},
        {"C1 control",
         "a\xc2\x9b"
         "31mb",
         "a\\u009b31mb", "a\\u009b31mb"},
        {"markup around an escape", "<b>\x1b[31m</b>", bold + "\\x1b[31m" + Reset, "\\x1b[31m"},
        {"a '<' before a tag", "1 < 2 <b>x</b>", "1 < 2 " + bold + "x" + Reset, "1 < 2 x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RenderConsoleText(c.text, true), c.coloured);
        // Plain output is not a raw copy: recognised tags vanish and control characters are still
        // spelled out.
        EXPECT_EQ(RenderConsoleText(c.text, false), c.plain);
    }
}

TEST(ConsoleTextTest, ColourModes) {
    // A pipe is no terminal; an explicit mode wins either way; NO_COLOR turns auto off.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    EXPECT_FALSE(ConsoleUsesColour(ConsoleColour::Auto, fds[1]));
    EXPECT_TRUE(ConsoleUsesColour(ConsoleColour::Always, fds[1]));
    EXPECT_FALSE(ConsoleUsesColour(ConsoleColour::Never, fds[1]));
    ::close(fds[0]);
    ::close(fds[1]);

    const char* before = std::getenv("NO_COLOR");
    // Copied because setenv may invalidate the pointer that getenv returned.
    const std::string saved = before != nullptr ? before : "";
    ::setenv("NO_COLOR", "1", 1);
    // The expected result is the same whether or not the tests run in a terminal.
    EXPECT_FALSE(ConsoleUsesColour(ConsoleColour::Auto, STDOUT_FILENO));
    EXPECT_TRUE(ConsoleUsesColour(ConsoleColour::Always, STDOUT_FILENO));
    // Tests the pointer rather than the copy, since a variable set to an empty string differs from
    // one that is unset.
    if (before != nullptr) {
        ::setenv("NO_COLOR", saved.c_str(), 1);
    } else {
        ::unsetenv("NO_COLOR");
    }
}

} // namespace
} // namespace mirelon::platform
