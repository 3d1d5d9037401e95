/*
 * Checks how a booster's cards are rolled, first one rarity at a time through RollRarity, then as
 * whole sets through RollBoosterCards. Chance is replaced by ScriptedDraw, which hands out
 * prepared numbers and records the bound of each request, so a test can state both which card
 * comes out and how it was drawn. The fixture builds a small catalogue from JSON, wraps rows and
 * boosted items in a template, and rolls against both. A script reads as pairs: a rarity number
 * below 100, then an index into the pool of matching products.
 */
#include "boosters/BoosterManager.h"
#include "features/products/VOProduct.h"
#include "park/records/ParkType.h"
#include "platform/json/Reader.h"

#include <deque>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>

namespace mirelon::boosters {
namespace {

using features::ProductRarity;
using json = nlohmann::json;

// Draws from a script: each call takes the next number (checked against its range).
class ScriptedDraw {
public:
    explicit ScriptedDraw(std::deque<std::int32_t> numbers) : _numbers(std::move(numbers)) {}
    BoosterDraw Draw() {
        // The returned function captures this, so the ScriptedDraw has to outlive every use of it.
        // Scripted numbers and recorded bounds are shared by all functions taken from the same
        // object.
        return [this](std::int32_t max) {
            EXPECT_FALSE(_numbers.empty()) << "an unscripted draw of " << max;
            if (_numbers.empty()) {
                // The failed expectation does not stop the test, so a valid index is returned to
                // let the roll finish. Such a draw leaves no entry in maxes.
                return 0;
            }
            const std::int32_t n = _numbers.front();
            _numbers.pop_front();
            EXPECT_LT(n, max);
            maxes.push_back(max);
            return n;
        };
    }
    // The bound of each scripted draw in call order. Numbers left over in the script raise no
    // failure, so a test that cares how many draws took place has to compare this list.
    std::vector<std::int32_t> maxes;

private:
    std::deque<std::int32_t> _numbers;
};

std::vector<VOBoosterRarities> Table(std::initializer_list<VOBoosterRarities> rows) {
    return rows;
}

// A fixed amount above 0 demands that many cards of this rarity or better, which overrides free
// draws until the demand is met.
VOBoosterRarities Row(ProductRarity rarity, float chance, std::int32_t fixed = 0) {
    return {rarity, chance, fixed};
}

TEST(BoosterRollTest, RollRarityWalksTheRowsByRarityWithIneligibleRowsStillCounting) {
    const auto table =
        Table({Row(ProductRarity::Common, 70), Row(ProductRarity::Rare, 25), Row(ProductRarity::Epic, 5)});
    const auto shuffled =
        Table({Row(ProductRarity::Epic, 5), Row(ProductRarity::Common, 70), Row(ProductRarity::Rare, 25)});
    const VOBoosterRarities epic = Row(ProductRarity::Epic, 5, 1);
    struct Case {
        const char* name;
        std::vector<VOBoosterRarities> rows;
        const VOBoosterRarities* minimum;
        std::int32_t r;
        ProductRarity expected;
    };
    // Chances are summed in rarity order and the first eligible row whose sum is at least r wins.
    // With r = 80 the sums run 70, 95, 100: Rare wins freely, but under an Epic minimum the first
    // two rows only add to the sum and Epic wins at 100.
    const Case cases[] = {
        {"r 80: 70 < 80, 95 >= 80", table, nullptr, 80, ProductRarity::Rare},
        {"r 80 in any table order", shuffled, nullptr, 80, ProductRarity::Rare},
        {"r 80 with an Epic minimum: 100 >= 80", table, &epic, 80, ProductRarity::Epic},
        {"r 70 is reached by the first row", table, nullptr, 70, ProductRarity::Common},
        {"r 0 with a first row of chance 0",
         Table({Row(ProductRarity::Rare, 0), Row(ProductRarity::Epic, 10)}), nullptr, 0, ProductRarity::Rare},
        {"no row reaches r: Common", Table({Row(ProductRarity::Epic, 10)}), nullptr, 99,
         ProductRarity::Common},
        {"an empty table: Common", {}, nullptr, 5, ProductRarity::Common},
    };
    for (const Case& c : cases) {
        ScriptedDraw draw({c.r});
        EXPECT_EQ(RollRarity(c.rows, c.minimum, draw.Draw()), c.expected) << c.name;
        // Exactly one number is drawn, below 100, even when the table is empty.
        EXPECT_EQ(draw.maxes, std::vector<std::int32_t>{100}) << c.name;
    }
}

class BoosterRollCardsTest : public ::testing::Test {
protected:
    void AddProduct(const std::string& id, const std::string& rarity, const std::string& include,
                    int minLevel = 1) {
        // The catalogue holds plain pointers, so each product lives in its own allocation and
        // keeps its address while _products grows. The order of the AddProduct calls sets the
        // index by which a draw picks a product.
        _products.push_back(std::make_unique<features::VOProduct>(platform::json::Read<features::VOProduct>(
            json{{"_id", id}, {"Rarity", rarity}, {"min_level", minLevel}, {"include_category", include}})));
        catalogue.push_back(_products.back().get());
    }
    // A product is within reach when its min_level is no more than level plus range.
    std::vector<VOBoosterItem> Roll(const VOBoosterTemplate& boosterTemplate, ScriptedDraw& draw,
                                    int level = 5, int range = 0) {
        // The counter belongs to the fixture, so ids start at card1 and run on across several
        // rolls in one test.
        return RollBoosterCards(boosterTemplate, level, range, catalogue, draw.Draw(),
                                [this] { return kernel::MongoId("card" + std::to_string(++_ids)); });
    }
    static std::vector<std::string> Products(const std::vector<VOBoosterItem>& cards) {
        std::vector<std::string> ids;
        for (const auto& card : cards) {
            ids.push_back(card.ProductId.ToString());
        }
        return ids;
    }
    static VOBoosterTemplate Ingame(std::vector<VOBoosterRarities> rows,
                                    std::vector<std::string> boosted = {}) {
        VOBoosterTemplate t;
        t.TemplateID = "booster_ingame";
        t.Rarities = std::move(rows);
        for (auto& id : boosted) {
            t.BoostedItems.push_back({kernel::MongoId(id)});
        }
        return t;
    }

    std::vector<const features::VOProduct*> catalogue;

private:
    std::vector<std::unique_ptr<features::VOProduct>> _products;
    int _ids = 0;
};

TEST_F(BoosterRollCardsTest, BoostedItemsComeFirstAndFillUpToEightCards) {
    AddProduct("c1", "Common", "include_booster_ingame");
    AddProduct("c2", "Common", "include_booster_ingame");
    AddProduct("r1", "Rare", "include_booster_ingame");
    const auto rows = Table({Row(ProductRarity::Common, 100)});

    // Two boosted items, then six draws of (rarity, index).
    ScriptedDraw two({0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0});
    // Each rarity number 0 gives Common, whose pool is c1, c2; index 1 then picks c2 and index 0
    // picks c1. The Rare r1 can only come from the boosted list.
    const auto cards = Roll(Ingame(rows, {"r1", "c2"}), two);
    EXPECT_EQ(Products(cards), (std::vector<std::string>{"r1", "c2", "c2", "c1", "c2", "c1", "c2", "c1"}));
    EXPECT_EQ(cards[0].Product, catalogue[2]);
    EXPECT_EQ(cards[0].BoosterItemId.ToString(), "card1");

    // Nine boosted items leave no draw.
    ScriptedDraw none({});
    // The eight cards are a target to fill up to, not a cap: the ninth boosted item is kept.
    EXPECT_EQ(Roll(Ingame(rows, {"c1", "c1", "c1", "c1", "c1", "c1", "c1", "c1", "c1"}), none).size(), 9u);
}

TEST_F(BoosterRollCardsTest, AFixedAmountForcesTheFirstDrawsUnlessABoostedItemCountsAlready) {
    AddProduct("c1", "Common", "include_booster_ingame");
    AddProduct("r1", "Rare", "include_booster_ingame");
    AddProduct("r2", "Rare", "include_booster_friend");
    // With r = 50 a free draw stops at Common, since 90 >= 50. Under the Rare minimum the 90 only
    // counts towards the sum, and Rare wins at 100.
    const auto rows = Table({Row(ProductRarity::Common, 90, 0), Row(ProductRarity::Rare, 10, 1)});

    // r = 50 would be Common; the first draw is forced to Rare or better, the later ones are free.
    ScriptedDraw forced({50, 0, 50, 0, 50, 0, 50, 0, 50, 0, 50, 0, 50, 0, 50, 0});
    EXPECT_EQ(Products(Roll(Ingame(rows), forced)),
              (std::vector<std::string>{"r1", "c1", "c1", "c1", "c1", "c1", "c1", "c1"}));

    // A boosted Rare already counts: nothing is forced.
    ScriptedDraw free({50, 0, 50, 0, 50, 0, 50, 0, 50, 0, 50, 0, 50, 0});
    EXPECT_EQ(Products(Roll(Ingame(rows, {"r1"}), free)),
              (std::vector<std::string>{"r1", "c1", "c1", "c1", "c1", "c1", "c1", "c1"}));
}

TEST_F(BoosterRollCardsTest, AnEmptyPoolLowersTheRarityThenSkipsTheDraw) {
    AddProduct("c1", "Common", "include_booster_ingame");
    AddProduct("r1", "Rare", "include_booster_ingame");
    AddProduct("e_far", "Epic", "include_booster_ingame", 9); // beyond the player's reach
    const auto epicOnly = Table({Row(ProductRarity::Epic, 100)});

    // An Epic draw with no Epic candidate takes a Rare one.
    ScriptedDraw lowered({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // Reach is 5 + 2 = 7, below the Epic product's level 9, so its pool is empty. The search stops
    // at Rare and does not go on to Common.
    const auto cards = Roll(Ingame(epicOnly), lowered, 5, 2);
    EXPECT_EQ(Products(cards), std::vector<std::string>(8, "r1"));
    // Each pick draws within the pool it picks from.
    EXPECT_EQ(lowered.maxes[1], 1);

    // Within reach (level 7 + 2) the Epic product is drawn.
    ScriptedDraw reached({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // Reach is now 7 + 2 = 9, which equals the product's min_level, so the limit is inclusive.
    EXPECT_EQ(Products(Roll(Ingame(epicOnly), reached, 7, 2)), std::vector<std::string>(8, "e_far"));
}

TEST_F(BoosterRollCardsTest, WithoutAnyCandidateOnlyTheBoostedCardsRemain) {
    AddProduct("f1", "Common", "include_booster_friend");
    const auto rows = Table({Row(ProductRarity::Rare, 100)});
    // The draws still roll their rarity, then find no pool and are skipped.
    ScriptedDraw skipped({0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(Products(Roll(Ingame(rows, {"f1"}), skipped)), std::vector<std::string>{"f1"});
    // Seven entries of 100 show that only rarities were drawn: an index draw would have added a
    // bound of its own.
    EXPECT_EQ(skipped.maxes, std::vector<std::int32_t>(7, 100));

    // A template id without an include flag draws nothing either.
    VOBoosterTemplate summer = Ingame(rows);
    // Only the id changes, so the Common product added next, flagged for booster_ingame, must not
    // be picked up by this template.
    summer.TemplateID = "booster_summer";
    AddProduct("c1", "Common", "include_booster_ingame");
    ScriptedDraw none({0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_TRUE(Roll(summer, none).empty());
}

} // namespace
} // namespace mirelon::boosters
