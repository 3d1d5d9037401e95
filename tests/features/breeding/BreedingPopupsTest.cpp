#include "features/breeding/ui/BreedingBonusPopup.h"
#include "features/breeding/ui/BreedingVariantsPopup.h"

#include <gtest/gtest.h>
#include <string>

namespace mirelon::features {
namespace {

// Keys stand for their texts, so the test reads which texts were put together.
std::string Key(const std::string& key) {
    return key == "breeding_variants_description" ? "a %%RARITY%% baby" : key;
}

TEST(BreedingVariantCellTest, TheRarityFollowsTheParentsAndTheRandomChance) {
    struct Case {
        const char* name;
        bool variant;
        const char* male;
        const char* female;
        std::int32_t random;
        ProductRarity rarity;
        const char* description;
    };
    const Case cases[] = {
        {"the plain species", false, "animal_trex_blue", "animal_trex_blue", 0, ProductRarity::Common,
         "a <color=#9E9E9E>common</color> baby"},
        {"both parents carry it", true, "animal_trex_blue", "animal_trex_blue", 10, ProductRarity::Common,
         "a <color=#9E9E9E>common</color> baby"},
        {"one parent carries it", true, "animal_trex_blue", "", 10, ProductRarity::Epic,
         "a <color=#9B59B6>epic</color> baby"},
        {"neither, a random chance", true, "", "animal_trex_red", 150, ProductRarity::Rare,
         "a <color=#3498DB>rare</color> baby"},
        {"neither, no random chance", true, "", "", 0, ProductRarity::Legendary,
         "a <color=#F39C12>legendary</color> baby<br>breeding_variants_random_chance_description"},
    };
    for (const Case& c : cases) {
        VOBreedingVariantInformation info;
        if (c.variant) {
            info.Variant = park::AnimalVariant{"animal_trex_blue", c.random, 5};
        }
        info.MaleVariantId = c.male;
        info.FemaleVariantId = c.female;
        const BreedingVariantCellLook look = DescribeBreedingVariantCell(info, Key);
        EXPECT_EQ(look.Rarity, c.rarity) << c.name;
        EXPECT_EQ(look.Description, c.description) << c.name;
    }
    VOBreedingVariantInformation legendary;
    legendary.Variant = park::AnimalVariant{"animal_trex_blue", 0, 0};
    EXPECT_EQ(DescribeBreedingVariantCell(legendary, Key).Frame, "cardimage_parts_bg_legendary");
    EXPECT_EQ(DescribeBreedingVariantCell({}, Key).Frame, "cardimage_parts_bg_common");
}

BreedingBonusViewmodelData Row(std::int32_t chance) {
    BreedingBonusViewmodelData row;
    row.Type = BreedingBonusType::PremiumAccountBreedingBonus;
    row.ChancePercent = chance;
    return row;
}

TEST(BreedingBonusRowsTest, ActiveRowsFillWholePagesAndTheInactiveOnesStartANewPage) {
    const BreedingBonusRows five =
        LayOutBreedingBonusRows({Row(1), Row(2), Row(3), Row(4), Row(5)}, {Row(10), Row(11)});
    ASSERT_EQ(five.Rows.size(), 10u);
    EXPECT_EQ(five.ActivePages, 2);
    for (std::size_t i = 5; i < 8; ++i) {
        EXPECT_TRUE(five.Rows[i].Placeholder) << i;
    }
    EXPECT_FALSE(five.Rows[4].Placeholder);
    EXPECT_EQ(five.Rows[8].ChancePercent, 10) << "the first inactive row opens the third page";

    const BreedingBonusRows four = LayOutBreedingBonusRows({Row(1), Row(2), Row(3), Row(4)}, {Row(10)});
    EXPECT_EQ(four.ActivePages, 1);
    EXPECT_EQ(four.Rows.size(), 5u) << "a full page needs no padding";

    const BreedingBonusRows none = LayOutBreedingBonusRows({}, {Row(10)});
    EXPECT_EQ(none.ActivePages, 0) << "the first page is already the inactive one";
    ASSERT_EQ(none.Rows.size(), 1u);
    EXPECT_FALSE(none.Rows[0].Placeholder);
}

TEST(BreedingBonusRowsTest, PremiumRowsListBreedingBonusesThenDurationThenCooldown) {
    server::PremiumAccountBreedingBonus twins;
    twins.ChancePercent = 15;
    twins.ChanceSource = server::PremiumBreedingBonusType::Twins;
    server::PremiumAccountDurationBonus cooldown;
    cooldown.DurationPercent = 20;
    const auto rows = PremiumBreedingBonusRows({twins}, std::nullopt, cooldown);
    ASSERT_EQ(rows.size(), 2u) << "an absent duration bonus is skipped";
    EXPECT_EQ(rows[0].Type, BreedingBonusType::PremiumAccountBreedingBonus);
    EXPECT_EQ(rows[0].Source, server::PremiumBreedingBonusType::Twins);
    EXPECT_EQ(rows[0].ChancePercent, 15);
    EXPECT_EQ(rows[1].Type, BreedingBonusType::PremiumAccountDurationBonusBreedingCooldown);
    EXPECT_EQ(rows[1].ChancePercent, 20);
}

} // namespace
} // namespace mirelon::features
