/*
 * Checks how the wish pool turns a visitor count and the built share of each kind into a number of
 * wishes, and how it hands them out, drops them and takes them back. The tests edit templates in
 * place on a bare pool, then call RefreshVisitorWishes to have the wishes follow the new numbers.
 * The last two tests cover how a pair of category numbers is matched to a kind.
 */
#include "features/visitors/VisitorWishes.h"

#include "world/entities/GameEntity.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>

namespace mirelon::features {
namespace {

// Each value is a single bit. The first two serve as the first number of a pair, the last two as
// the second.
constexpr std::int32_t Building = 4;
constexpr std::int32_t Decoration = 8;
constexpr std::int32_t Shop = 32;
constexpr std::int32_t Toilet = 128;

std::size_t CountOf(const VisitorWishPool& pool, VisitorWishType type) {
    const auto& wishes = pool.Wishes();
    return static_cast<std::size_t>(std::count_if(
        wishes.begin(), wishes.end(), [type](const auto& wish) { return wish->Template->WishType == type; }));
}

// Returns a reference into the pool, so writes through it change what the next refresh sees. A
// missing kind throws and fails the test at once.
VisitorWishTemplate& TemplateOf(VisitorWishPool& pool, VisitorWishType type) {
    for (VisitorWishTemplate& t : pool.Templates()) {
        if (t.WishType == type) {
            return t;
        }
    }
    throw std::logic_error("no template");
}

TEST(VisitorWishPoolTest, EachKindWantsAShareOfTheVisitorsLessWhatIsBuilt) {
    struct Case {
        const char* name;
        std::int32_t visitors;
        float storesBuilt;
        std::size_t stores;
    };
    // The full share is one wish per 16 visitors, rounded up, then scaled by the part still
    // missing below the threshold and rounded up again. For 100 visitors, 6.25 becomes 7; with 0.1
    // built of 0.2 half is missing, so 3.5 becomes 4. At 0.199 only 0.035 is left, which still
    // makes one wish.
    const Case cases[] = {
        {"15 visitors: ceil(0.9375)", 15, 0, 1},
        {"16 visitors: exactly 1", 16, 0, 1},
        {"17 visitors: ceil(1.0625)", 17, 0, 2},
        {"100 visitors, stores at 0.1 of 0.2: ceil(3.5)", 100, 0.1f, 4},
        {"at the threshold none", 100, 0.2f, 0},
        {"just below it one", 100, 0.199f, 1},
        {"above it none", 100, 0.5f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VisitorWishPool pool;
        TemplateOf(pool, VisitorWishType::Stores).BuiltPercentage = c.storesBuilt;
        pool.RefreshVisitorWishes(c.visitors);
        EXPECT_EQ(CountOf(pool, VisitorWishType::Stores), c.stores);
        // Nothing of the other kinds is built: each wants the full share.
        EXPECT_EQ(CountOf(pool, VisitorWishType::Animals),
                  static_cast<std::size_t>(VisitorWishPool::MaxWishesPerKind(c.visitors)));
    }
}

TEST(VisitorWishPoolTest, AShrinkingPoolDropsTheOldestWishesOfTheKindAndHandsOutTheRestInOrder) {
    VisitorWishPool pool;
    pool.RefreshVisitorWishes(100); // 7 of each kind, kind after kind
    auto visitor = world::GameEntity::Create();
    const auto first = pool.AssignWish(*visitor);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Template->WishType, VisitorWishType::Animals);
    EXPECT_EQ(pool.GetAssignedWishes().size(), 1u);

    TemplateOf(pool, VisitorWishType::Animals).BuiltPercentage = 0.4f; // ceil(7 × 0.2) = 2
    // Animals fall from 7 wishes to 2, so the five oldest go. The assigned wish was the first
    // handed out and is among them.
    pool.RefreshVisitorWishes(100);
    EXPECT_TRUE(first->Removing);
    EXPECT_EQ(CountOf(pool, VisitorWishType::Animals), 2u);
    EXPECT_TRUE(pool.GetAssignedWishes().empty());

    // The dropped wish no longer ties up the visitor, so the same one can be given another without
    // an UnassignWish in between.
    const auto next = pool.AssignWish(*visitor);
    ASSERT_NE(next, nullptr);
    pool.UnassignWish(*visitor);
    EXPECT_TRUE(next->Visitor.expired());
    EXPECT_FALSE(next->Removing);
}

TEST(VisitorWishPoolTest, TheCountCorrectionTakesTheFirstKindAndStaysWithinZeroAndTheCatalogue) {
    VisitorWishPool pool;
    VisitorWishTemplate& stores = TemplateOf(pool, VisitorWishType::Stores);
    stores.AvailableItems = 10;
    stores.BuiltItems = 1;

    EXPECT_TRUE(pool.CorrectCount({Building, Shop}, 1));
    EXPECT_EQ(stores.BuiltItems, 2);
    EXPECT_FLOAT_EQ(stores.BuiltPercentage, 0.2f);
    // Two removals bring the count from 2 to 0, and the other three must leave it there.
    for (int i = 0; i < 5; ++i) {
        pool.CorrectCount({Building, Shop}, -1);
    }
    // A removal the count never saw stays at 0, so the kind never wants more than its share.
    EXPECT_EQ(stores.BuiltItems, 0);
    pool.RefreshVisitorWishes(100);
    // A count of -3 out of 10 would be a share of -0.3, and against the threshold of 0.2 that
    // would ask for ceil(7 × 2.5) = 18 wishes.
    EXPECT_EQ(CountOf(pool, VisitorWishType::Stores), 7u);

    // A toilet counts for decorations, the first kind it matches, not for toilets.
    TemplateOf(pool, VisitorWishType::Decorations).AvailableItems = 4;
    EXPECT_TRUE(pool.CorrectCount({Decoration, Toilet}, 1));
    EXPECT_EQ(TemplateOf(pool, VisitorWishType::Decorations).BuiltItems, 1);
    EXPECT_EQ(TemplateOf(pool, VisitorWishType::Toilets).BuiltItems, 0);
    // The second number alone is not enough: paired with Building, Toilet fits no kind, and the
    // call reports that with false.
    EXPECT_FALSE(pool.CorrectCount({Building, Toilet}, 1));
}

TEST(VisitorWishPoolTest, TheRecountAndTheCorrectionDifferOnlyForASignBitSubcategory) {
    const VisitorWishPool pool;
    const VisitorWishTemplate& animals = pool.Templates()[0]; // animal, all (-1)
    // INT32_MIN & -1 is INT32_MIN, which is nonzero but negative, so a test for nonzero accepts it
    // and a test for positive does not. 2 & -1 is 2 and passes both.
    const WishShopPair signBit{1, INT32_MIN};
    EXPECT_TRUE(animals.MatchesForRecount(signBit));
    EXPECT_FALSE(animals.MatchesForCorrection(signBit));
    EXPECT_TRUE(animals.MatchesForRecount({1, 2}));
    EXPECT_TRUE(animals.MatchesForCorrection({1, 2}));
    EXPECT_FALSE(animals.MatchesForRecount({Building, 2}));
}

} // namespace
} // namespace mirelon::features
