/*
 * Fixes three rules behind placing another copy of a park object: how many a player may buy at a
 * level, what raising that limit costs, and which step follows from shop state, stock and balance.
 * The limit tests vary the product that Decoration() builds, and the decision table feeds the same
 * product into a query whose level check is a callback.
 */
#include "park/offline/BuyAgain.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace mirelon::park {
namespace {

// Limit 2 at level 10, one more every 5 levels, at most 4.
BuyLimitInfo Decoration() {
    BuyLimitInfo info;
    info.InShop = true;
    info.MinLevel = 10;
    info.BuyLimitStart = 2;
    info.BuyLimitIncrease = 5;
    info.BuyLimitIncreaseAmount = 1;
    info.BuyLimitMax = 4;
    info.Extendable = true;
    return info;
}

TEST(BuyAgainLimits, BothRulesOfTheLimit) {
    struct Case {
        std::int32_t start, increase, amount, max, minLevel, level;
        std::int32_t buyLimit;
        bool extendableAtThatCount; // bought exactly buyLimit items
    };
    const Case cases[] = {
        {2, 5, 1, 4, 10, 21, 4, true},  // 2 + 1 × (11 / 5)
        {2, 5, 1, 9, 10, 21, 4, true},  // below the maximum
        {2, 5, 1, 3, 10, 21, 3, true},  // capped by the maximum
        {2, 5, 1, 4, 10, 5, 1, false},  // below the product's level: a negative step, at least 1
        {-3, 5, 1, 4, 10, 10, 1, true}, // a start below 1 still allows one
        {1, 0, 1, 10, 1, 5, 1, true},   // an increase of 0: the limit does not grow, for either rule
        {1, 1, 2, 10, 1, 5, 9, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " / " + std::to_string(c.increase));
        BuyLimitInfo info = Decoration();
        info.BuyLimitStart = c.start;
        info.BuyLimitIncrease = c.increase;
        info.BuyLimitIncreaseAmount = c.amount;
        info.BuyLimitMax = c.max;
        info.MinLevel = c.minLevel;
        EXPECT_EQ(world::BuyLimit(info, c.level), c.buyLimit);
        // Nothing is stored and the purchases equal the level's limit, the point where raising it
        // becomes a question. At level 5 the limit is 2 + 1 × (-5 / 5) = 1, yet no raise is
        // allowed, because the product starts at level 10.
        const WarehouseCounts stack{0, c.buyLimit, 0};
        EXPECT_EQ(CheckExtendability(info, stack, c.buyLimit, c.level), c.extendableAtThatCount);
    }
}

TEST(BuyAgainLimits, RaisingTheLimitCostsMoreEachTime) {
    EXPECT_EQ(CalculateExtendPrice(0, 10.9f, 5.5f), 10u);
    // The constants lose their fractions before the sum: 10 + 3 × 5 = 25, whereas 10.9 + 3 × 5.5 =
    // 27.4 would give 27.
    EXPECT_EQ(CalculateExtendPrice(3, 10.9f, 5.5f), 25u);
    EXPECT_EQ(CalculateExtendPrice(3, -1, -5), 0u); // broken constants give no negative price
}

TEST(BuyAgain, DecisionTable) {
    struct Case {
        const char* what;
        bool inShop, levelReached, extendable;
        std::optional<WarehouseCounts> stack;
        std::int64_t balance;
        BuyAgainStep expected;
        bool levelAsked;
    };
    // Player level 21: limit 4; the raise costs 25.
    const Case cases[] = {
        {"not in the shop", false, true, true, WarehouseCounts{3, 0, 0}, 100, BuyAgainStep::Nothing, false},
        {"shop level not reached", true, false, true, WarehouseCounts{3, 0, 0}, 100, BuyAgainStep::Nothing,
         true},
        {"no stack", true, true, true, std::nullopt, 100, BuyAgainStep::BuyAndPlace, true},
        {"stored copies", true, true, true, WarehouseCounts{3, 1, 0}, 100, BuyAgainStep::PlaceStoredCopy,
         true},
        {"stored copies, limit used up", true, true, true, WarehouseCounts{3, 4, 0}, 100,
         BuyAgainStep::PlaceStoredCopy, true},
        {"nothing stored, limit left", true, true, true, WarehouseCounts{0, 3, 0}, 100,
         BuyAgainStep::BuyAndPlace, true},
        {"limit raised before", true, true, true, WarehouseCounts{0, 5, 2}, 100, BuyAgainStep::BuyAndPlace,
         true},
        {"used up, affordable decoration", true, true, true, WarehouseCounts{0, 4, 0}, 25,
         BuyAgainStep::OfferLimitExtension, true},
        {"used up, too expensive", true, true, true, WarehouseCounts{0, 4, 0}, 24,
         BuyAgainStep::CannotBuyMore, true},
        {"used up, a building", true, true, false, WarehouseCounts{0, 4, 0}, 100, BuyAgainStep::CannotBuyMore,
         true},
    };
    // The rows also fix which rule wins. Three stored copies do not help while the product is
    // outside the shop or its level is not reached, but they are placed even when the limit of 4
    // is used up. With nothing stored, 5 bought copies still pass, because two raises lift the
    // limit above 5.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BuyAgainQuery query;
        query.Product = Decoration();
        query.Product.InShop = c.inShop;
        query.Product.Extendable = c.extendable;
        query.Stack = c.stack;
        query.CurrentLevel = 21;
        bool asked = false;
        // The flag shows whether the decision called back at all: a product outside the shop is
        // settled without asking for the level.
        query.ReachedShopLevel = [&] {
            asked = true;
            return c.levelReached;
        };
        query.ProductBuyCount = c.stack ? c.stack->BuyCount : 0;
        query.PremiumBalance = c.balance;
        // The used-up rows have balances of 25 and 24, so they show that a balance equal to the
        // price is enough.
        query.ExtendPrice = 25;
        EXPECT_EQ(DecideBuyAgain(query), c.expected);
        EXPECT_EQ(asked, c.levelAsked);
    }
}

} // namespace
} // namespace mirelon::park
