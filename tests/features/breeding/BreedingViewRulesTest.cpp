/*
 * Checks the decisions behind the breeding screens as plain functions, without building any view.
 * Slot cards, slider and preview chances, baby levels, variant cells, enclosure icons, lair
 * requirements and paging each get literal inputs and an expected result. The records are built
 * inside the tests, and optional values stand for a missing record, timer or level. Variant
 * chances are passed on to BreedingManager, so that test also ties the cell rule to the rarity
 * bands.
 */
#include "features/breeding/BreedingManager.h"
#include "features/breeding/ui/BreedingInfoPopups.h"
#include "features/breeding/ui/BreedingRules.h"
#include "features/breeding/ui/BreedingSelectionView.h"
#include "park/records/VOParkObjectTemplate.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::features {
namespace {

// With priced false, UnlockPrice keeps its default, which gives the table a slot that has no price
// to sell it for.
park::VOBreedingSlotTemplate Template(std::int32_t minLevel, bool initiallyUnlocked, bool priced) {
    park::VOBreedingSlotTemplate slotTemplate;
    slotTemplate.Id = "breeding_slot_2";
    slotTemplate.MinLevel = minLevel;
    slotTemplate.InitiallyUnlocked = initiallyUnlocked;
    if (priced) {
        slotTemplate.UnlockPrice = server::VOPrice(20, server::Currency::Premium);
    }
    return slotTemplate;
}

TEST(BreedingSlotStateTest, TheCardFollowsTemplateRecordAndCleaning) {
    park::VOBreedingSlot free;
    park::VOBreedingSlot breeding;
    // An engaged CurrentBreeding is what marks a slot as busy; the other record leaves it empty
    // and so counts as free.
    breeding.CurrentBreeding = park::VOBreedingProcess{};
    struct Case {
        const char* name;
        park::VOBreedingSlotTemplate slotTemplate;
        const park::VOBreedingSlot* slot;
        bool eventInfo;
        std::optional<std::int64_t> cleaning;
        std::optional<BreedingSlotState> expected;
    };
    // The player level is 20 in each case, so a minimum of 30 is out of reach and 10 is reached.
    // The order of the decisions matters: the event card wins over the level lock, and a running
    // breeding wins over 500 seconds of cleaning. A free slot is on cooldown only while the
    // cleaning time is above 0; zero, a negative rest and no time at all mean ready.
    const Case cases[] = {
        {"event card", Template(30, false, true), nullptr, true, std::nullopt, BreedingSlotState::EventInfo},
        {"above the level", Template(30, false, true), nullptr, false, std::nullopt,
         BreedingSlotState::Locked},
        {"above the level but initially unlocked", Template(30, true, true), nullptr, false, std::nullopt,
         BreedingSlotState::Buyable},
        {"reached, priced", Template(10, false, true), nullptr, false, std::nullopt,
         BreedingSlotState::Buyable},
        {"no price, no record: left as it was", Template(10, false, false), nullptr, false, std::nullopt,
         std::nullopt},
        {"running breeding", Template(10, false, true), &breeding, false, 500, BreedingSlotState::Breeding},
        {"never cleaned", Template(10, false, true), &free, false, std::nullopt,
         BreedingSlotState::BreedingReady},
        {"cleaning ends this second", Template(10, false, true), &free, false, 0,
         BreedingSlotState::BreedingReady},
        {"cleaning over", Template(10, false, true), &free, false, -40, BreedingSlotState::BreedingReady},
        {"cleaning one second away", Template(10, false, true), &free, false, 1, BreedingSlotState::Cooldown},
    };
    for (const Case& c : cases) {
        // An empty result means that the card keeps its present state, so callers have to handle
        // it apart from the real states.
        EXPECT_EQ(DecideBreedingSlotState(c.slotTemplate, c.slot, c.eventInfo, 20, c.cleaning), c.expected)
            << c.name;
    }
}

TEST(BreedingDetailRulesTest, TheSliderNamesTheBaseShareOnlyUpTo100) {
    // The bonuses 10 + 5 + 5 lift a base of 100 to a total of 120, so the base is shown as 80,
    // which is what they leave of 100. With a total of 80 the base of 60 is shown unchanged, and a
    // total of exactly 100 needs no cut either.
    EXPECT_EQ(ShownSliderChance(100, 10, 5, 5, 120), 80);
    EXPECT_EQ(ShownSliderChance(60, 10, 5, 5, 80), 60);
    EXPECT_EQ(ShownSliderChance(90, 10, 0, 0, 100), 90);
}

TEST(BreedingDetailRulesTest, FodderAddsTheBaseTimesTheTruncatedFactorLessTheBase) {
    EXPECT_EQ(FodderChanceGain(40, 2.0f), 40);
    // The factor loses its fraction before the multiplication: 2.9 counts as 2, so the gain is 40
    // × 2 − 40 = 40. Multiplying first would give 76.
    EXPECT_EQ(FodderChanceGain(40, 2.9f), 40);
    EXPECT_EQ(FodderChanceGain(30, 3.0f), 60);
    // The gain has no lower limit, so a factor of 0 takes the whole base away again.
    EXPECT_EQ(FodderChanceGain(30, 0.0f), -30);
}

TEST(BreedingSlotStateTest, TheLevelPopupSellsTheSlotOnlyWithinTheUnlockRange) {
    struct Case {
        std::int32_t minLevel;
        std::int32_t playerLevel;
        bool buy;
    };
    // With a range of 5, the gap between slot and player level must lie from 1 to 5. A gap of 6 is
    // too far, and a level already reached is not sold through this popup.
    const Case cases[] = {{15, 10, true}, {16, 10, false}, {11, 10, true}, {10, 10, false}, {8, 10, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(LevelGapAllowsPurchase(c.minLevel, c.playerLevel, 5), c.buy)
            << c.minLevel << " at level " << c.playerLevel;
    }
}

TEST(StartBreedingRulesTest, TheBabyLevelIsTheParentsMeanPlusOneCappedAndOneForALevelZeroFather) {
    // The mean of 3 and 4 is 3.5, and adding 1 and dropping the fraction gives 4. The third
    // argument is the cap.
    EXPECT_EQ(BreedingBabyLevel(3, 4, 20), 4);
    // The father is the first argument. Without the special case for his level 0, the mean rule
    // would give 6 + 1 = 7.
    EXPECT_EQ(BreedingBabyLevel(0, 12, 20), 1);
    EXPECT_EQ(BreedingBabyLevel(20, 20, 20), 20);
    EXPECT_EQ(BreedingBabyLevel(19, 20, 15), 15);
}

TEST(StartBreedingRulesTest, TheBonusesComeOnTopOfTheCappedBase) {
    // The second argument joins the base before the cap, and the remaining ones are added after
    // it: 95 + 10 is cut to 100, then 5 makes 105. A preview can therefore exceed 100.
    EXPECT_EQ(PreviewBreedingChance(95, 10, 5, 0, 0), 105);
    EXPECT_EQ(PreviewBreedingChance(40, 10, 5, 3, 2), 60);
    EXPECT_EQ(PreviewBreedingChance(100, 30, 0, 0, 0), 100);
}

TEST(BreedingVariantRulesTest, ACellsChanceComesFromItsParentsAndTheEvent) {
    struct Case {
        const char* name;
        bool male;
        bool female;
        std::int32_t random;
        std::int32_t eventBreeding;
        std::int32_t eventRandom;
        std::int32_t chance;
        ProductRarity rarity;
    };
    // Two carrying parents give the full 1000 whatever the other chances are. One parent gives the
    // larger of the cell's own chance and the event's breeding chance. With no parent the event's
    // breeding chance plays no part: 120 is passed in, yet the result is 60.
    const Case cases[] = {
        {"both parents carry it", true, true, 5, 0, 0, 1000, ProductRarity::Common},
        {"one parent, the event's breeding chance wins", true, false, 5, 120, 0, 120, ProductRarity::Rare},
        {"one parent, its own chance wins", false, true, 300, 120, 0, 300, ProductRarity::Common},
        {"no parent, the event's random chance", false, false, 5, 120, 60, 60, ProductRarity::Epic},
        // Without an event the same rule runs with the event's chances as 0.
        {"no event, one parent", true, false, 40, 0, 0, 40, ProductRarity::Epic},
        {"no event, no parent, nothing random", false, false, 0, 0, 0, 0, ProductRarity::Legendary},
    };
    for (const Case& c : cases) {
        const std::int32_t chance =
            VariantCellChance(c.male, c.female, c.random, c.eventBreeding, c.eventRandom);
        EXPECT_EQ(chance, c.chance) << c.name;
        EXPECT_EQ(BreedingManager::RarityByBreedingChance(chance), c.rarity) << c.name;
    }
}

TEST(BreedingSelectionRulesTest, CategoriesNameTheirEnclosureIcons) {
    // A category without an icon of its own, such as 64, falls back to the same icon as −1.
    const std::pair<std::int32_t, const char*> cases[] = {
        {1, "icon_enclosure_grass"},    {2, "icon_enclosure_forest_steppe"}, {4, "icon_enclosure_sand"},
        {8, "icon_enclosure_fire"},     {16, "icon_enclosure_tropical"},     {32768, "icon_enclosure_forest"},
        {131072, "icon_enclosure_ice"}, {-1, "icon_enclosure_all"},          {64, "icon_enclosure_all"}};
    for (const auto& [category, icon] : cases) {
        EXPECT_EQ(EnclosureCategoryIcon(category), icon) << category;
    }
}

TEST(BreedingImpossibleRulesTest, TheLairRowWaitsForTheLevelOfTheNeededStage) {
    park::VOUpgradeTemplate first;
    first.Stage = 1;
    first.MinLevel = 5;
    park::VOUpgradeTemplate second;
    second.Stage = 2;
    second.MinLevel = 12;
    const std::vector<park::VOUpgradeTemplate> upgrades{first, second};
    struct Case {
        const char* name;
        std::optional<std::int32_t> lairStage;
        std::int32_t playerLevel;
        const char* image;
        std::optional<std::int32_t> level;
    };
    // Stage 2 is needed, and its upgrade asks for level 12. Only a lair below that stage with a
    // player below that level shows the lock and the level. Once the stage is reached the player
    // level no longer counts, and without a lair no level is named even at level 10.
    const Case cases[] = {
        {"stage 1 of 2 at level 10", 1, 10, "lock_icn_transparent", 12},
        {"stage 1 of 2 at level 12", 1, 12, "icon_check_inactive", std::nullopt},
        {"stage 2 reached", 2, 1, "icon_check", std::nullopt},
        {"no lair", std::nullopt, 10, "icon_check_inactive", std::nullopt},
    };
    for (const Case& c : cases) {
        const LairStageReason reason = DecideLairStageReason(c.lairStage, 2, upgrades, c.playerLevel);
        EXPECT_EQ(reason.Image, c.image) << c.name;
        EXPECT_EQ(reason.Level, c.level) << c.name;
    }
    EXPECT_EQ(DecideLairStageReason(0, 3, upgrades, 1).Image, "icon_check_inactive")
        << "no upgrade of that stage: no level lock";
}

TEST(BreedingSlotStateTest, AnItemsPageIsItsIndexOverThePageSize) {
    EXPECT_EQ(PageOfItem(7, 3), 2);
    EXPECT_EQ(PageOfItem(2, 3), 0);
    // A page size of 0 must give page 0 and not divide by zero.
    EXPECT_EQ(PageOfItem(5, 0), 0);
}

} // namespace
} // namespace mirelon::features
