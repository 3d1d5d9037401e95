#pragma once

#include "park/objects/PlacementSeams.h"
#include "park/objects/ProductSeams.h"
#include "server/wallet/VOPrice.h"
#include "world/factories/placement/BuyLimit.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::world {
class GameEntity;
}

// What product placement needs of the products, warehouse, guild and popup areas, which are built
// elsewhere (or above this layer).

namespace mirelon::input {

// A shop product as the product placements read it; the products area implements it.
class IPlacementShopProduct : public virtual park::IConstructionProduct,
                              public virtual park::IPlaceableProduct {
public:
    // The shop info's price (the discount price when one is set).
    virtual server::VOPrice ShopPrice() const = 0;
    virtual world::BuyLimits ShopBuyLimits() const = 0;
    // The building kind of a building product ("store", "employee", "breeding", …); empty otherwise.
    virtual std::string BuildingType() const = 0;
};

// A warehouse stack with the purchase counts the buy limit reads.
class IPlacementStack : public virtual park::IWarehouseStack {
public:
    virtual std::int32_t BuyCount() const = 0;
    // Purchases added to the buy limit by limit extensions.
    virtual std::int32_t ExtendedBuyCount() const = 0;
    // An enclosure stored with its shape: the shape's bytes as hexadecimal text.
    virtual std::optional<std::string> InfoCells() const = 0;
};

// The warehouse as the placements use it.
class IPlacementWarehouse {
public:
    virtual ~IPlacementWarehouse() = default;
    // The product's stack without info; with ignoreCount also an empty one. Null when none.
    virtual IPlacementStack* GetWarehouseProductByTemplateId(const kernel::MongoId& productId,
                                                             bool ignoreCount) = 0;
    // Adds items of fresh product to its stack (made when missing) and returns the stack.
    virtual IPlacementStack* AddWarehouseProduct(const kernel::MongoId& productId, std::int32_t amount,
                                                 bool increaseXpCount, bool fromPlacement) = 0;
    virtual void RemoveWarehouseProduct(const kernel::MongoId& stackId, std::int32_t amount, bool used) = 0;
};

// The shop's purchase command ("buyItem"), paid through the wallet at the shop price; it raises
// the booked stack's buy count by the amount.
class IProductPurchase {
public:
    virtual ~IProductPurchase() = default;
    virtual void BuyItem(const IPlacementShopProduct& product, std::uint32_t amount,
                         world::GameEntity* entity, bool addToWarehouse) = 0;
};

// The player's guild.
class IGuildManager {
public:
    virtual ~IGuildManager() = default;
    virtual bool InGuild() const = 0;
    // The player's member level in the guild (meaningful only in a guild).
    virtual std::int32_t UserMemberLevel() const = 0;
};

// The enclosure module that rebuilds the enclosure's shape from its stored bytes; false (and
// nothing changed) for bytes it cannot read.
class IEnclosureShapeModule : public virtual world::EntityModule {
public:
    virtual bool Deserialize(const std::vector<std::uint8_t>& bytes) = 0;
};

// The two popups of a purchase, drawn by the UI layer (priority 90 both).
struct PremiumBuyPopup {
    std::string Title;
    std::string Text;
    server::VOPrice Price;
    std::string Image;
    std::function<void()> OnBuy;
    std::function<void()> OnDecline;
};
struct InsufficientCurrencyPopup {
    std::string Title;
    std::string Text;
    std::string ButtonLabel;
    server::VOPrice Price;
    std::function<void()> OnButton;
};
class IPlacementPopups {
public:
    virtual ~IPlacementPopups() = default;
    virtual void ShowPremiumBuy(PremiumBuyPopup popup) = 0;
    virtual void ShowInsufficientCurrency(InsufficientCurrencyPopup popup) = 0;
};

// Hexadecimal text to bytes: an even number of hex digits, at most maxBytes bytes; none otherwise.
std::optional<std::vector<std::uint8_t>> HexToBytes(const std::string& text, std::size_t maxBytes);

} // namespace mirelon::input
