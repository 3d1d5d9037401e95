#pragma once

#include "world/factories/placement/BuyLimit.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace mirelon::park {

// The shop values of a product that buying one more of it reads.
struct BuyLimitInfo : world::BuyLimits {
    // The product's IncludeCategory has include_shop.
    bool InShop = false;
    // Only decorations (shop category) and enclosure decorations (construction type) may have
    // their limit raised.
    bool Extendable = false;
};

// The product's warehouse stack.
struct WarehouseCounts {
    std::int32_t Count = 0;
    std::int32_t BuyCount = 0;
    std::int32_t ExtendedBuyCount = 0;
};

// What the Buy button of a placed object does.
enum class BuyAgainStep {
    Nothing,             // not in the shop, or the shop level is not reached
    PlaceStoredCopy,     // a copy from the warehouse, even when the limit is used up
    BuyAndPlace,         // buy one in the shop
    OfferLimitExtension, // the limit is used up and the player can afford to raise it
    CannotBuyMore,       // the limit is used up for good
};

struct BuyAgainQuery {
    BuyLimitInfo Product;
    // Null when the warehouse has no stack of the product.
    std::optional<WarehouseCounts> Stack;
    std::int32_t CurrentLevel = 0;
    // Asked only for a shop product; it shows the level popup itself when the level is too low.
    std::function<bool()> ReachedShopLevel;
    // How many of the product the player has bought (the product service's count).
    std::int32_t ProductBuyCount = 0;
    std::int64_t PremiumBalance = 0;
    std::uint32_t ExtendPrice = 0;
};

// The limit Buy checks is the shop's one rule, world::BuyLimit.
// Whether the player may raise the limit: an extendable product, bought up to the raised limit,
// and the product's level reached. Unlike world::BuyLimit an increase below 1 adds nothing.
bool CheckExtendability(const BuyLimitInfo& product, const WarehouseCounts& stack,
                        std::int32_t productBuyCount, std::int32_t currentLevel);
// Premium price of the next raise: base + ExtendedBuyCount × factor, each cut to a whole number.
std::uint32_t CalculateExtendPrice(std::int32_t extendedBuyCount, float basePrice, float increaseFactor);
BuyAgainStep DecideBuyAgain(const BuyAgainQuery& query);
// The Buy button of a path tile: asked for the shop level first; stored tiles are placed whatever
// was bought; an empty stack whose purchases reached the limit gets the refusal (the shop's one
// rule, as the buy mode judges it); otherwise buy. Path tiles have no raise and no shop test.
BuyAgainStep DecidePathTileBuyAgain(const world::BuyLimits& limits,
                                    const std::optional<WarehouseCounts>& stack, std::int32_t currentLevel,
                                    const std::function<bool()>& reachedShopLevel);

} // namespace mirelon::park
