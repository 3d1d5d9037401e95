#include "features/breeding/ui/BabyWindowRules.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace mirelon::features {
namespace {

TEST(BabyWindowRulesTest, BadgesStandWhereTheLitterSizePutsThem) {
    struct Case {
        std::int32_t count;
        std::int32_t index;
        BabySpot badge;
    };
    const Case cases[] = {
        {1, 0, {0, 0}},     {2, 0, {360, 0}},    {2, 1, {-360, 0}},
        {3, 0, {535, 125}}, {3, 1, {-535, 125}}, {3, 2, {0, -50}},
    };
    for (const Case& c : cases) {
        const auto badge = BabyBadgePosition(c.index, c.count);
        ASSERT_TRUE(badge) << c.count << "/" << c.index;
        EXPECT_EQ(badge->X, c.badge.X) << c.count << "/" << c.index;
        EXPECT_EQ(badge->Y, c.badge.Y) << c.count << "/" << c.index;
    }
    EXPECT_FALSE(BabyBadgePosition(2, 2)) << "a third badge of twins hides";
    EXPECT_FALSE(BabyBadgePosition(0, 4));
}

TEST(BabyWindowRulesTest, TheSpeciesSoundIsTheSecondPartOfTheId) {
    EXPECT_EQ(BabySpeciesSound("animal_stego"), "stego_sound");
    EXPECT_EQ(BabySpeciesSound("animal_t_rex"), "t_sound");
    EXPECT_EQ(BabySpeciesSound("stego"), std::nullopt);
}

} // namespace
} // namespace mirelon::features
