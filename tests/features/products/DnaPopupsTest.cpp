/*
 * Checks the calculations behind the DNA popups as plain function calls, with no services, bus or
 * wallet involved. A hand-built part supplies the rates for the completion choice: both prices are
 * computed first, then one is picked from them and the amber balance. The other tests cover the
 * trade count's parsing and limits, the sale badge and the full item's amount text.
 */
#include "features/products/VOProduct.h"
#include "features/products/dna/DnaNotification.h"
#include "features/products/dna/DnaParts.h"
#include "features/products/dna/DnaTradeNotification.h"

#include <gtest/gtest.h>

namespace mirelon::features {
namespace {

// A part needing 10, at 20 amber or 4 premium per missing part.
VOProduct Part() {
    VOProduct part;
    ConvertibleInfo convertible;
    convertible.RequiredAmount = 10;
    convertible.Result = "product_animal_trex";
    part.ConvertibleData(convertible);
    CraftingInfo crafting;
    crafting.RequiredAmber = 20;
    crafting.AmberGain = 5;
    crafting.AlternativePrice = 4;
    part.CraftingData(crafting);
    return part;
}

TEST(DnaPopupsTest, CompletionIsFreeWithEveryPartElseAmberWhenTheBalanceCoversItElsePremium) {
    const VOProduct part = Part();
    struct Case {
        const char* name;
        std::int32_t count;
        std::int64_t amber;
        DnaCompletionPath path;
        std::uint32_t price;
        server::Currency currency;
    };
    // With 3 parts missing the prices are 3 * 20 = 60 amber and 3 * 4 = 12 premium. A balance of
    // exactly 60 still chooses amber. Premium is the fallback, and its own balance is not asked
    // for.
    const Case cases[] = {
        {"10 of 10: free", 10, 0, DnaCompletionPath::AllParts, 0, server::Currency::Default},
        {"7 of 10 with 100 amber", 7, 100, DnaCompletionPath::Amber, 60, server::Currency::Amber},
        {"7 of 10 with 60 amber, just enough", 7, 60, DnaCompletionPath::Amber, 60, server::Currency::Amber},
        {"7 of 10 with 50 amber", 7, 50, DnaCompletionPath::Premium, 12, server::Currency::Premium},
    };
    for (const Case& c : cases) {
        const DnaCompletionChoice choice =
            ChooseDnaCompletion(DnaCompletionPrice(part, c.count, false, nullptr),
                                DnaCompletionPrice(part, c.count, true, nullptr), c.amber);
        EXPECT_EQ(choice.Path, c.path) << c.name;
        EXPECT_EQ(choice.Price.Price(), c.price) << c.name;
        // For a free completion only the path and the price of 0 count, so its currency is left
        // unchecked.
        if (c.path != DnaCompletionPath::AllParts) {
            EXPECT_EQ(choice.Price.Currency(), c.currency) << c.name;
        }
    }
}

TEST(DnaPopupsTest, TheTradeCountIsAWholeNumberKeptWithinOneAndTheStack) {
    EXPECT_EQ(ClampDnaTradeCount(9, 5), 5);
    EXPECT_EQ(ClampDnaTradeCount(0, 5), 1);
    EXPECT_EQ(ClampDnaTradeCount(-3, 5), 1);
    EXPECT_EQ(ClampDnaTradeCount(3, 5), 3);
    // Parsing and limiting are separate steps: "0" parses to 0, and the clamp then lifts it to 1.
    // Text that is not a number throughout, or is too large, gives no value instead of a partial
    // or wrapped one.
    EXPECT_EQ(ParseDnaCount("9"), 9);
    EXPECT_EQ(ParseDnaCount("0"), 0);
    for (const char* text : {"", "9a", "x", " 9", "4.5", "99999999999999999999"}) {
        EXPECT_FALSE(ParseDnaCount(text).has_value()) << '"' << text << '"';
    }
}

TEST(DnaPopupsTest, TheSaleBadgeNamesTheEventsAmberBonus) {
    const DnaBoosterEventRules event(80, 150);
    // The badge shows what exceeds 100 %: 150 - 100 = 50. The event's other figure, 80, does not
    // appear in it.
    EXPECT_EQ(DnaSaleBadgeText(&event), "+ 50%");
    EXPECT_EQ(DnaSaleBadgeText(nullptr), "");
}

// The full item's amount counts the player's boosters of the result's template for a booster part,
// else the result product's buy count.
TEST(DnaPopupsTest, TheFullItemAmountCountsWhatThePartBuilds) {
    // Two entries share the gold template but differ in both flags, and both count, so the flags
    // play no part in the amount.
    const std::vector<server::BoosterState> boosters{
        {"booster_gold", false, false}, {"booster_silver", true, false}, {"booster_gold", true, true}};
    EXPECT_EQ(DnaFullItemAmount(true, "booster_gold", boosters, 7), "2x");
    EXPECT_EQ(DnaFullItemAmount(true, "booster_bronze", boosters, 7), "0x");
    EXPECT_EQ(DnaFullItemAmount(false, "booster_gold", boosters, 7), "7x")
        << "a product part counts purchases";
    EXPECT_EQ(DnaRarityIndex(ProductRarity::Legendary), 3u);
    EXPECT_FALSE(DnaRarityIndex(ProductRarity::None).has_value()) << "no rarity keeps the template's look";
}

} // namespace
} // namespace mirelon::features
