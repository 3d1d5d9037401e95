/*
 * Decides what the Buy button of a placed object does and what raising a used-up buy limit costs.
 * The functions keep no state and work only on the values passed in, apart from the level
 * callback. DecideBuyAgain turns to CheckExtendability only once the limit is used up and no copy
 * is stored; the extend price reaches it ready-made in the query.
 */
#include "park/offline/BuyAgain.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace mirelon::park {

namespace {

// A constant cut to a whole unsigned number; negative and non-finite values count as 0.
std::uint64_t Whole(float value) {
    if (!std::isfinite(value) || value <= 0) {
        return 0;
    }
    // Capped as a double because a float cannot hold the largest 32-bit value exactly; the cast
    // then drops the fraction, so 2.9 becomes 2.
    return static_cast<std::uint64_t>(std::min<double>(value, std::numeric_limits<std::uint32_t>::max()));
}

} // namespace

bool CheckExtendability(const BuyLimitInfo& product, const WarehouseCounts& stack,
                        std::int32_t productBuyCount, std::int32_t currentLevel) {
    const std::int32_t limit = world::BuyLimit(product, currentLevel);
    // The sum is formed in 64 bits so that it cannot overflow. With a limit of 5 and 2 raises, 7
    // purchases are needed.
    return product.Extendable &&
           productBuyCount >= static_cast<std::int64_t>(stack.ExtendedBuyCount) + limit &&
           currentLevel >= product.MinLevel;
}

std::uint32_t CalculateExtendPrice(std::int32_t extendedBuyCount, float basePrice, float increaseFactor) {
    const std::uint64_t extended = extendedBuyCount > 0 ? static_cast<std::uint64_t>(extendedBuyCount) : 0;
    // Each constant is cut before multiplying: base 10.9, factor 2.5 and 3 raises give 10 + 3 × 2
    // = 16.
    const std::uint64_t price = Whole(basePrice) + extended * Whole(increaseFactor);
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(price, std::numeric_limits<std::uint32_t>::max()));
}

BuyAgainStep DecideBuyAgain(const BuyAgainQuery& query) {
    if (!query.Product.InShop) {
        return BuyAgainStep::Nothing;
    }
    // Asked after the shop test, so a product outside the shop never triggers the callback; an
    // empty callback counts as reached.
    if (query.ReachedShopLevel && !query.ReachedShopLevel()) {
        return BuyAgainStep::Nothing;
    }
    if (!query.Stack) {
        return BuyAgainStep::BuyAndPlace;
    }
    const WarehouseCounts& stack = *query.Stack;
    const std::int32_t limit = world::BuyLimit(query.Product, query.CurrentLevel);
    // With a limit of 5, no raises and 5 bought, an empty stack ends here, while one stored copy
    // is placed instead.
    if (stack.BuyCount >= static_cast<std::int64_t>(stack.ExtendedBuyCount) + limit && stack.Count <= 0) {
        const bool extendable =
            CheckExtendability(query.Product, stack, query.ProductBuyCount, query.CurrentLevel);
        // A balance equal to the price is enough; a smaller one gives CannotBuyMore even for an
        // extendable product.
        return extendable && query.PremiumBalance >= query.ExtendPrice ? BuyAgainStep::OfferLimitExtension
                                                                       : BuyAgainStep::CannotBuyMore;
    }
    return stack.Count > 0 ? BuyAgainStep::PlaceStoredCopy : BuyAgainStep::BuyAndPlace;
}

BuyAgainStep DecidePathTileBuyAgain(const world::BuyLimits& limits,
                                    const std::optional<WarehouseCounts>& stack, std::int32_t currentLevel,
                                    const std::function<bool()>& reachedShopLevel) {
    if (reachedShopLevel && !reachedShopLevel()) {
        return BuyAgainStep::Nothing;
    }
    if (stack && stack->Count >= 1) {
        return BuyAgainStep::PlaceStoredCopy;
    }
    // Without a stack there are no counts to judge, so the limit is not checked and the tile is
    // bought.
    if (stack && world::PurchasesLeft(limits, currentLevel, stack->BuyCount, stack->ExtendedBuyCount) < 1) {
        return BuyAgainStep::CannotBuyMore;
    }
    return BuyAgainStep::BuyAndPlace;
}

} // namespace mirelon::park
