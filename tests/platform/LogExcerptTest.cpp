/*
 * Checks that a text over the byte limit is cut on a whole character and ends with the number of
 * bytes dropped.
 */
#include "platform/core/LogExcerpt.h"

#include <gtest/gtest.h>
#include <string>

namespace mirelon::platform {
namespace {

TEST(LogExcerptTest, KeepsAShortTextAndCutsALongOneOnAWholeCharacterSayingWhatItLeftOut) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t limit;
        std::string expected;
    };
    // The accented text has 9 bytes. A limit of 5 falls inside the two-byte character, so 4 are
    // kept and 5 reported; a limit of 6 keeps it whole and reports 3.
    const Case cases[] = {
        {"fits", "abcdef", 6, "abcdef"},
        {"empty", "", 0, ""},
        {"one byte over", "abcdefg", 6, "abcdef... (1 more bytes left out)"},
        // "é" is two bytes; a cut between them would leave half a character in the log.
        {"inside a character", "abcd\xC3\xA9xyz", 5, "abcd... (5 more bytes left out)"},
        {"after a character", "abcd\xC3\xA9xyz", 6, "abcd\xC3\xA9... (3 more bytes left out)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LogExcerpt(c.text, c.limit), c.expected) << c.name;
    }
    // One-byte characters, so the default limit is reached exactly.
    const std::string reply(5'000'000, 'x');
    EXPECT_EQ(LogExcerpt(reply), std::string(LogExcerptBytes, 'x') + "... (" +
                                     std::to_string(reply.size() - LogExcerptBytes) +
                                     " more bytes left out)");
}

} // namespace
} // namespace mirelon::platform
