/*
 * Checks how boosters and their templates are read from JSON, together with two functions that
 * work on templates alone: the price for a player's level and the looks for a template id. No
 * manager or server fake takes part; each test builds its record, reads or adjusts it, and
 * compares the result.
 */
#include "boosters/BoosterRecords.h"

#include "platform/json/Reader.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace mirelon::boosters {
namespace {

using json = nlohmann::json;

// Sets both price flags, gain and discounted, so the test can tell a price that was rebuilt from
// one that was passed through.
VOBoosterTemplate Priced(std::uint32_t amount, server::Currency currency) {
    VOBoosterTemplate boosterTemplate;
    boosterTemplate.Price = server::VOPrice(amount, currency, true, true);
    return boosterTemplate;
}

TEST(BoosterRecordsTest, OnlyADefaultPriceGrowsWithThePlayersLevel) {
    struct Case {
        VOBoosterTemplate boosterTemplate;
        std::int32_t level;
        std::optional<server::VOPrice> expected;
    };
    // A Default price is multiplied by the level, so 40 at level 10 gives 400, and its flags are
    // dropped even at level 1, where the amount stays 40. The other currencies keep amount and
    // flags at any of these levels. A template without a price gives no price rather than zero.
    const Case cases[] = {
        // Neither a gain nor discounted once adjusted.
        {Priced(40, server::Currency::Default), 10, server::VOPrice(400, server::Currency::Default)},
        {Priced(40, server::Currency::Default), 1, server::VOPrice(40, server::Currency::Default)},
        {Priced(30, server::Currency::Premium), 10,
         server::VOPrice(30, server::Currency::Premium, true, true)},
        {Priced(10, server::Currency::Friend_point), 7,
         server::VOPrice(10, server::Currency::Friend_point, true, true)},
        {VOBoosterTemplate{}, 10, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetLevelAdjustedPrice(c.boosterTemplate, c.level), c.expected) << "level " << c.level;
    }
}

TEST(BoosterRecordsTest, ARecordKeepsEachCardsTurnedStateWhateverTheKeysLetterCase) {
    const auto booster =
        platform::json::Read<VOBooster>(json{{"_id", "5f1a2b3c4d5e6f7a8b9c0f01"},
                                             {"template_id", "booster_ingame"},
                                             {"level", 3},
                                             {"opened", true},
                                             {"items",
                                              {{{"_id", "c1"}, {"product_id", "dna_rex"}, {"Opened", true}},
                                               {{"_id", "c2"}, {"product_id", "dna_rex"}, {"opened", true}},
                                               {{"_id", "c3"}, {"product_id", "hay"}, {"OPENED", false}},
                                               {{"_id", "c4"}, {"product_id", "hay"}}}}});
    EXPECT_TRUE(booster.Opened);
    EXPECT_EQ(booster.Level, 3);
    ASSERT_TRUE(booster.Items.has_value());
    ASSERT_EQ(booster.Items->size(), 4u);
    // Cards c1 and c2 count despite their different spelling of the key; c3 is false, and c4 has
    // no such key and counts as face down.
    EXPECT_EQ(booster.OpenedItemCount(), 2);
    EXPECT_EQ((*booster.Items)[2].ProductId.ToString(), "hay");
    // The record has no entry for this, so an absent value reads as false.
    EXPECT_FALSE(booster.Redeemed);
}

TEST(BoosterRecordsTest, ATemplateWithoutBoostedItemsReadsWithNone) {
    const auto boosterTemplate = platform::json::Read<VOBoosterTemplate>(
        json{{"_id", "booster_premium"},
             {"base_price", {{"price", 30}, {"Currency", "Premium"}}},
             {"rarities", {{{"rarity", "Epic"}, {"chance", 5.5}, {"fixed_amount", 1}}}}});
    // An absent list reads as an empty one and does not make the template unreadable.
    EXPECT_TRUE(boosterTemplate.BoostedItems.empty());
    ASSERT_EQ(boosterTemplate.Rarities.size(), 1u);
    EXPECT_EQ(boosterTemplate.Rarities[0].Rarity, features::ProductRarity::Epic);
    // A chance may have a fraction, so the value must not pass through a whole number.
    EXPECT_FLOAT_EQ(boosterTemplate.Rarities[0].Chance, 5.5f);
}

TEST(BoosterRecordsTest, FiveTemplateIdsHaveLooksOfTheirOwnAndOthersNone) {
    EXPECT_EQ(LooksOfTemplate("booster_retro").Include, features::IncludeCategory::include_booster_retro);
    EXPECT_EQ(LooksOfTemplate("booster_friend").Colour, (BoosterColour{78, 255, 112}));
    EXPECT_EQ(LooksOfTemplate("booster_premium").HeaderOutline, "OutlineMaterialEpic");
    // An unknown id still gets a usable result: no include category, white, and an empty outline
    // name that callers have to expect.
    const BoosterTemplateLooks other = LooksOfTemplate("booster_summer");
    EXPECT_EQ(other.Include, features::IncludeCategory::none);
    EXPECT_EQ(other.Colour, (BoosterColour{255, 255, 255}));
    EXPECT_TRUE(other.HeaderOutline.empty());
}

} // namespace
} // namespace mirelon::boosters
