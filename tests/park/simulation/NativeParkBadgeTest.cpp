/*
 * Sets park types on the view model and checks the badge built from them: image key, tooltip key
 * and tooltip replacements.
 */
#include "park/simulation/NativeParkViewModel.h"
#include "support/FakeGameConstants.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::park {
namespace {

using Replacements = std::vector<std::pair<std::string, std::string>>;

// The enumerator's odd spelling is part of the keys, so correcting it in one place would break the
// match with the images and texts.
TEST(NativeParkBadgeTest, BuildsItsKeysFromTheMemberNameAsSpelled) {
    mirelon::testing::FakeGameConstants constants;
    constants.factor = 12.5f;
    NativeParkViewModel badge(&constants);
    badge.SetParkType(ParkType::quarternary);
    EXPECT_EQ(badge.GetParkType(), ParkType::quarternary);
    EXPECT_EQ(badge.Badge().Image, "icon_park_quarternary_small");
    EXPECT_EQ(badge.Badge().ToolTipKey, "animal_buffed_park_tooltip");
    // Without a text table the key stands for its text.
    EXPECT_EQ(badge.Badge().ToolTipReplacements,
              (Replacements{{"park", "park_quarternary_name"}, {"xp", "12.5"}, {"chance", "12.5"}}));

    // The factor changes before the type is set, so the new badge picks it up; a whole number is
    // written without decimals.
    constants.factor = 10;
    badge.SetParkType(ParkType::cretaceous_late);
    EXPECT_EQ(badge.Badge().Image, "icon_park_cretaceous_late_small");
    EXPECT_EQ(badge.Badge().ToolTipReplacements.at(0).second, "park_cretaceous_late_name");
    EXPECT_EQ(badge.Badge().ToolTipReplacements.at(1).second, "10");
}

} // namespace
} // namespace mirelon::park
