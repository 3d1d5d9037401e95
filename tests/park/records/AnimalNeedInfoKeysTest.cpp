#include "park/records/AnimalNeedInfo.h"
#include "platform/json/Reader.h"

#include <gtest/gtest.h>

namespace mirelon::park {
namespace {

// The needs info's duration and XP carry the field names as keys, in whatever letter case the
// server writes them; an exact key wins over one that differs only in case.
TEST(AnimalNeedInfoKeysTest, DurationAndXpAreReadInAnyLetterCase) {
    struct Case {
        const char* text;
        std::int32_t duration;
        std::int32_t xp;
    };
    const Case cases[] = {
        {R"({"need_type":"food","Duration":60,"Xp":4})", 60, 4},
        {R"({"need_type":"food","duration":61,"XP":5})", 61, 5},
        {R"({"need_type":"food","DURATION":62,"xp":6})", 62, 6},
        {R"({"need_type":"food","duration":1,"Duration":63,"Xp":7})", 63, 7},
    };
    for (const Case& c : cases) {
        const auto info = platform::json::ReadText<AnimalNeedInfo>(c.text);
        EXPECT_EQ(info.Duration, c.duration) << c.text;
        EXPECT_EQ(info.Xp, c.xp) << c.text;
    }
}

} // namespace
} // namespace mirelon::park
