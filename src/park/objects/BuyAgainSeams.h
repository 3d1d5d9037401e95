#pragma once

#include "park/objects/ProductSeams.h"
#include "world/factories/placement/BuyLimit.h"
#include "world/grid/Cell.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What buying one more of a placed object needs of the products and warehouse areas and of the
// placement modes, which live elsewhere or above this layer.

namespace mirelon::park {

// A catalogue product as the Buy button of a placed object reads it.
class IBuyAgainProduct : public virtual IConstructionProduct {
public:
    // The shop's level, which may differ from the product's own MinLevel.
    virtual std::int32_t ShopMinLevel() const = 0;
    // The shop's limits; their MinLevel is the product's own.
    virtual world::BuyLimits ShopBuyLimits() const = 0;
};

// A warehouse stack with the purchase counts of the buy limit.
class IBuyAgainStack : public virtual server::IWarehouseProduct {
public:
    virtual std::int32_t BuyCount() const = 0;
    // Purchases that raised limits added to the limit.
    virtual std::int32_t ExtendedBuyCount() const = 0;
    virtual void ExtendedBuyCount(std::int32_t value) = 0;
};

class IBuyAgainShop {
public:
    virtual ~IBuyAgainShop() = default;
    // Null when no product builds the template.
    virtual const IBuyAgainProduct* GetProductByObjectTemplateId(const std::string& templateId) const = 0;
    // The product's stack without info, also an empty one (ignoreInfoMatch: a stack with info
    // serves too); null when there is none.
    virtual IBuyAgainStack* GetWarehouseProductByTemplateId(const kernel::MongoId& productId,
                                                            bool ignoreInfoMatch) = 0;
    // How many of the product the player has bought, over all its stacks.
    virtual std::int32_t GetWarehouseProductBuyCount(const kernel::MongoId& productId) const = 0;
    virtual void UpdateWarehouseProduct(IBuyAgainStack& stack) = 0;
};

// How a placement started from a placed object begins.
struct PlacementStart {
    bool Drag = false;
    bool DiscardFirstInvalidMsg = false;
    // [0] the cell the Buy button was pressed on, [1] the one before.
    std::array<std::optional<world::Cell>, 2> PreviousCells;
    std::int32_t PlacementSteps = 1;
    std::int32_t EntityRotation = 180;
    bool FirstPlacement = true;
    // Placing a stored copy: buying goes on once the stack is empty.
    bool RestartWithBuyAllowed = true;
    // Buying: premium prices are confirmed first.
    bool AskForPremiumConfirmation = true;
    // Handed to the factory with the new entity ("shiny" for a shiny stack).
    std::vector<std::string> DataParams;
};

// Starts the input layer's placement modes.
class IProductPlacementStarter {
public:
    virtual ~IProductPlacementStarter() = default;
    // Places an item of the stack.
    virtual void StartWarehousePlacement(const IBuyAgainProduct& product, IBuyAgainStack& stack,
                                         const PlacementStart& start) = 0;
    // Buys the product on commit.
    virtual void StartBuyPlacement(const IBuyAgainProduct& product, const PlacementStart& start) = 0;
};

} // namespace mirelon::park
