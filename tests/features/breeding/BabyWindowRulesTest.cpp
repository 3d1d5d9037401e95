/*
 * Checks the pure rules behind the baby window: where badges and models stand for a litter size,
 * how large a model is drawn, and which model, material and sound names belong to an animal. The
 * functions take plain values and return plain or optional ones, so no scene or service is needed.
 * An empty optional means there is nothing to show or name.
 */
#include "features/breeding/ui/BabyWindowRules.h"

#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::features {
namespace {

TEST(BabyWindowRulesTest, BadgesAndModelsStandWhereTheLitterSizePutsThem) {
    struct Case {
        std::int32_t count;
        std::int32_t index;
        BabySpot badge;
        BabyModelPlacement model;
    };
    // Case lists the count first, whereas the functions take the index first. Two badges mirror
    // each other at 360 and -360; with three, the outer two move to 535 and -535 and the last
    // stands lower in the middle.
    const Case cases[] = {
        {1, 0, {0, 0}, {-6, 11, 0}},         {2, 0, {360, 0}, {100, 32, -60}},
        {2, 1, {-360, 0}, {-112, -10, 15}},  {3, 0, {535, 125}, {151, 74, -60}},
        {3, 1, {-535, 125}, {-162, 12, 15}}, {3, 2, {0, -50}, {-6, -2, -25}},
    };
    for (const Case& c : cases) {
        const auto badge = BabyBadgePosition(c.index, c.count);
        const auto model = BabyModelPosition(c.index, c.count);
        // Stops the test here when a position is missing, since the lines below dereference both.
        ASSERT_TRUE(badge && model) << c.count << "/" << c.index;
        EXPECT_EQ(badge->X, c.badge.X) << c.count << "/" << c.index;
        EXPECT_EQ(badge->Y, c.badge.Y) << c.count << "/" << c.index;
        EXPECT_EQ(model->X, c.model.X) << c.count << "/" << c.index;
        EXPECT_EQ(model->Y, c.model.Y) << c.count << "/" << c.index;
        EXPECT_EQ(model->YRotation, c.model.YRotation) << c.count << "/" << c.index;
    }
    EXPECT_FALSE(BabyBadgePosition(2, 2)) << "a third badge of twins hides";
    EXPECT_FALSE(BabyBadgePosition(0, 4));
    ASSERT_TRUE(BabyModelPosition(0, 0)) << "the grow window's one animal";
    EXPECT_EQ(BabyModelPosition(0, 0)->X, -6.0f);
}

TEST(BabyWindowRulesTest, TheScaleFollowsTheSkeletonAndTheBabyScale) {
    // A fixture skeleton: root bone 2 high under a parent of 0.5, bounds 1.5 high, so h = 1.5.
    const float h = 1.5f;
    // With a = 0.6 and h = 1.5 the exponent is 0.45, 75 / 2^0.45 is about 54.9, and (115 - 54.9) /
    // 1.5 gives a scale of about 40.1.
    const auto expected = [h](float a) {
        return std::fabs(115.0f - 75.0f / std::pow(2.0f, a * h * 0.5f)) / h;
    };
    // The three flags are baby, water and grow window in that order. They decide a: a baby uses
    // its own 0.6, which drops to 0.4 in water and 0.3 in the grow window, while an adult uses 1
    // whatever scale is passed.
    EXPECT_FLOAT_EQ(BabyModelScale(0.6f, true, false, false, 2.0f, 0.5f, 1.5f), expected(0.6f));
    EXPECT_FLOAT_EQ(BabyModelScale(0.6f, true, true, false, 2.0f, 0.5f, 1.5f), expected(0.4f)) << "water";
    EXPECT_FLOAT_EQ(BabyModelScale(0.6f, true, false, true, 2.0f, 0.5f, 1.5f), expected(0.3f))
        << "grow window";
    EXPECT_FLOAT_EQ(BabyModelScale(0.6f, false, false, false, 2.0f, 0.5f, 1.5f), expected(1.0f))
        << "an adult";
    // An adult in the grow window keeps a = 1, and the finished scale is multiplied by 1.5.
    EXPECT_FLOAT_EQ(BabyModelScale(0.6f, false, false, true, 2.0f, 0.5f, 1.5f), expected(1.0f) * 1.5f);
    // A flat skeleton is read as 0.2 high, not as nothing.
    EXPECT_FLOAT_EQ(BabyModelScale(1.0f, true, false, false, 0.0f, 1.0f, 1.0f),
                    std::fabs(115.0f - 75.0f / std::pow(2.0f, 0.1f)) / 0.2f);
}

// The variant's id is matched against the known suffixes, and the name is put together as species,
// suffix, "_baby", "_low". Without a match the model falls back to the plain species, but the
// material has no name at all.
TEST(BabyWindowRulesTest, ModelAndMaterialNamesComeFromTheSuffixThatNamesTheVariant) {
    const std::vector<std::string> models{"_spiky", "_long"};
    const std::vector<std::string> colours{"_red", "_blue"};
    EXPECT_EQ(BabyModelName("stego", std::nullopt, models, true, false), "stego_baby");
    EXPECT_EQ(BabyModelName("stego", "animal_stego_long", models, true, true), "stego_long_baby_low");
    EXPECT_EQ(BabyModelName("stego", "animal_stego_red", models, false, false), "stego")
        << "a colour variant keeps the model";
    EXPECT_EQ(BabyMaterialName("stego", "animal_stego_red", colours, true, false), "stego_red_baby");
    EXPECT_EQ(BabyMaterialName("stego", "animal_stego_long", colours, true, false), std::nullopt);
    EXPECT_EQ(BabyMaterialName("stego", std::nullopt, colours, false, false), std::nullopt);
}

TEST(BabyWindowRulesTest, TheSpeciesSoundIsTheSecondPartOfTheId) {
    EXPECT_EQ(BabySpeciesSound("animal_stego"), "stego_sound");
    // Just the part between the first two underscores counts, so "t_rex" gives "t".
    EXPECT_EQ(BabySpeciesSound("animal_t_rex"), "t_sound");
    EXPECT_EQ(BabySpeciesSound("stego"), std::nullopt);
}

} // namespace
} // namespace mirelon::features
