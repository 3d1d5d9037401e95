/*
 * Checks the breeding value rules that need no running park: rarity bands, free experience points,
 * the parsed server answer and fodder prices. Each test feeds literal inputs to a static method, a
 * free function or the JSON reader and compares the result with numbers worked out by hand. Game
 * constants come from a small map-backed implementation that a test fills before the call. The
 * tests share no state, so their order does not matter.
 */
#include "features/breeding/AnimalCommands.h"
#include "features/breeding/BreedingAnswers.h"
#include "features/breeding/BreedingCommands.h"
#include "features/breeding/BreedingManager.h"
#include "kernel/services/IGameConstants.h"
#include "park/records/VOParkObjectTemplate.h"
#include "platform/json/Reader.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

namespace mirelon::features {
namespace {

// Holds numeric constants only. A key that is not in the map reads as 0, so a test must set each
// factor its calculation uses.
class Constants : public kernel::IGameConstants {
public:
    float GetNumber(std::string_view key) const override {
        // The map is keyed by std::string and has no transparent comparison, so the view has to be
        // turned into a string for the lookup.
        const auto it = values.find(std::string(key));
        return it != values.end() ? it->second : 0.0f;
    }
    const std::string& GetString(std::string_view) const override { return _empty; }
    bool HasConstant(std::string_view key) const override { return values.count(std::string(key)) > 0; }
    bool HasStringConstant(std::string_view) const override { return false; }
    std::map<std::string, float> values;

private:
    // GetString returns a reference, so the string it hands out has to live as long as this
    // object.
    std::string _empty;
};

TEST(BreedingRarity, ASmallerChanceIsNeverMoreCommon) {
    struct Case {
        std::int32_t chance;
        ProductRarity rarity;
    };
    // The cases sit on both sides of each band edge: 9 and 10, 99 and 100, 248 and 249. A negative
    // chance falls into the rarest band instead of being rejected.
    const Case cases[] = {
        {-3, ProductRarity::Legendary}, {5, ProductRarity::Legendary}, {9, ProductRarity::Legendary},
        {10, ProductRarity::Epic},      {50, ProductRarity::Epic},     {99, ProductRarity::Epic},
        {100, ProductRarity::Rare},     {150, ProductRarity::Rare},    {248, ProductRarity::Rare},
        {249, ProductRarity::Common},   {1000, ProductRarity::Common}};
    for (const Case& c : cases) {
        EXPECT_EQ(BreedingManager::RarityByBreedingChance(c.chance), c.rarity) << c.chance;
    }
    // Compares neighbouring chances across the whole range, which relies on the enumerators being
    // ordered from common to rare. Reordering ProductRarity breaks this loop even if the bands
    // stay the same.
    for (std::int32_t chance = -5; chance < 1000; ++chance) {
        EXPECT_GE(static_cast<int>(BreedingManager::RarityByBreedingChance(chance)),
                  static_cast<int>(BreedingManager::RarityByBreedingChance(chance + 1)))
            << chance;
    }
}

TEST(FreeAnimalXp, FloorsTheBaseAndRoundsTheLevelShareHalfToEven) {
    Constants constants;
    // The first factor scales the placement points, and the second is a percentage added per level
    // above 1. Level 6 therefore adds 5 × 10 = 50 percent of the base.
    constants.values = {{"animal_free_xp_factor", 0.5f}, {"animal_level_free_xp_factor", 10.0f}};
    struct Case {
        std::int32_t level;
        std::int32_t placementXp;
        std::int32_t xp;
    };
    // The level 3 case shows that the floor comes before the level share: without it, 12.5 × 1.2
    // would give 15 and not 14.
    const Case cases[] = {
        {1, 25, 12}, // floor(12.5)
        {3, 25, 14}, // 12 + 0.2 × 12 = 14.4
        {6, 50, 38}, // 25 + 0.5 × 25 = 37.5, to the even 38
        {6, 10, 8},  // 5 + 0.5 × 5 = 7.5, to the even 8
        {2, 50, 28}, // 25 + 0.1 × 25 = 27.5, to the even 28
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CalcFreeXp(c.level, c.placementXp, constants), c.xp) << c.level << " " << c.placementXp;
    }
}

TEST(BreedingAnswer, ReadsBabiesAndTakesAnEmptyVariantAsNone) {
    // The two babies cover both outcomes: one placed with a gender, and one with an enclosure
    // message and a null gender, which must read as no value and not fail the parse.
    const auto answer = platform::json::ReadText<BreedingFinishedResponse>(R"({
        "breedingSucceeded": true, "product_id": "product_animal_stego", "variant_id": "",
        "cleaning_time_cooldown": 1800,
        "babies": [
            {"enclosure_message": "", "baby_animal_id": "65a000000000000000000009", "baby_gender": "female",
             "level": 1, "user_product_id": "65a00000000000000000000a", "shiny": true},
            {"enclosure_message": "not enough space", "baby_animal_id": "65a00000000000000000000b",
             "baby_gender": null, "level": 2, "user_product_id": "65a00000000000000000000a", "shiny": false}]})");
    EXPECT_TRUE(answer.Succeeded);
    EXPECT_FALSE(answer.Variant());
    EXPECT_EQ(answer.CleaningCooldownTime, 1800);
    ASSERT_EQ(answer.Babies.size(), 2u);
    EXPECT_TRUE(answer.Babies[0].Placed());
    EXPECT_TRUE(answer.Babies[0].Shiny);
    EXPECT_FALSE(answer.Babies[1].Placed());
    EXPECT_FALSE(answer.Babies[1].Gender);
    EXPECT_EQ(answer.Babies[1].Level, 2);

    const auto colour = platform::json::ReadText<BreedingFinishedResponse>(
        R"({"breedingSucceeded": false, "variant_id": "animal_stego_green", "babies": []})");
    EXPECT_EQ(colour.Variant(), "animal_stego_green");
}

TEST(BreedingFodder, PremiumDoublesPerPortionUpToTheCapThenTheDiscountApplies) {
    park::VOAnimalTemplate species;
    species.PremiumFodderPrice = 5;
    species.BreedingPrice = server::VOPrice(120, server::Currency::Default);
    struct Case {
        std::int32_t used;
        std::optional<std::int32_t> discount;
        std::uint32_t price;
    };
    // The price is 5 × 2^used, capped at 30: 2 portions give 20, and 3 would give 40 but stop at
    // 30. The case with 40 portions also guards against overflow, since 5 × 2^40 does not fit into
    // 32 bits. The discount is the percentage still to be paid, so 10 percent of 5 is 0.5 and is
    // charged as 1.
    const Case cases[] = {{0, std::nullopt, 5},   {2, std::nullopt, 20}, {3, std::nullopt, 30},
                          {40, std::nullopt, 30}, {2, 50, 10},           {0, 10, 1}};
    for (const Case& c : cases) {
        const server::VOPrice price =
            UseBreedingFodderCommand::PremiumFodderPrice(species, c.used, 30, c.discount);
        EXPECT_EQ(price.Price(), c.price) << c.used;
        EXPECT_EQ(price.Currency(), server::Currency::Premium);
    }
    EXPECT_EQ(UseBreedingFodderCommand::NormalFodderPrice(species, std::nullopt).Price(), 120u);
    // Here too the discount is the share that remains: 25 percent of 120 is 30. The currency comes
    // from the species' own breeding price and not from the premium fodder.
    EXPECT_EQ(UseBreedingFodderCommand::NormalFodderPrice(species, 25).Price(), 30u);
    EXPECT_EQ(UseBreedingFodderCommand::NormalFodderPrice(species, 25).Currency(), server::Currency::Default);
}

} // namespace
} // namespace mirelon::features
