/*
 * Checks two small text conversions with fixed inputs: cutting a version down to its release, and
 * writing a colour as six upper-case hex digits.
 */
#include "kernel/values/ColorExtensions.h"
#include "kernel/values/GameVersionUtilities.h"

#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace mirelon::kernel {
namespace {

TEST(GameVersionUtilities, ReleaseIsTheFirstTwoFields) {
    struct Case {
        const char* version;
        const char* release;
    };
    // The cut falls at the second dot, whatever stands between the dots, so "2..3" keeps its first
    // dot. With fewer than two dots the text comes back whole.
    for (const auto& c : std::vector<Case>{{"2.14.3", "2.14"},
                                           {"2.14", "2.14"},
                                           {"1.23.0.7", "1.23"},
                                           {"2..3", "2."},
                                           {"7", "7"},
                                           {"", ""}}) {
        SCOPED_TRACE(c.version);
        EXPECT_EQ(GameVersionUtilities::GetGameRelease(c.version), c.release);
    }
}

TEST(ColorExtensions, HexClampsScalesAndRounds) {
    struct Color {
        float r, g, b;
    };
    EXPECT_EQ(ColorExtensions::Hex(Color{1, 0, 0}), "FF0000");
    // Each channel is scaled by 255: 0.2 gives 51, which is 33 in hex, and 0.4 and 0.6 give 66 and
    // 99.
    EXPECT_EQ(ColorExtensions::Hex(Color{0.2f, 0.4f, 0.6f}), "336699");
    // 1.5 clamps to 1 and -0.5 to 0, while 0.5 × 255 = 127.5 rounds up to 128, hex 80. NaN below
    // counts as 0.
    EXPECT_EQ(ColorExtensions::Hex(1.5f, -0.5f, 0.5f), "FF0080");
    EXPECT_EQ(ColorExtensions::Hex(std::numeric_limits<float>::quiet_NaN(), 1, 1), "00FFFF");
}

} // namespace
} // namespace mirelon::kernel
