#pragma once

#include "features/products/BuyItemCommand.h"
#include "features/products/VOWarehouseProduct.h"
#include "input/placement/ProductPlacementSeams.h"
#include "park/objects/BuyAgainSeams.h"
#include "park/objects/PlacementSeams.h"
#include "park/placement/PlacementCommandSeams.h"
#include "ui/hud/HudSeams.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::kernel {
class ServiceCatalog;
}

namespace mirelon::features {

class ProductManager;

// The product manager as the lower layers' seams see it: removals put objects back, placements
// take and book units, purchases book on the product's stack, the sale of a placed object and the
// HUD's counter of new stacks. One object per seam family, so that seams whose operations share a
// name keep their own meaning (IBuyAgainShop below).
class ProductWarehouseSeams final : public park::IWarehouseReturns,
                                    public park::IParkObjectSale,
                                    public input::IPlacementWarehouse,
                                    public IPurchaseWarehouse,
                                    public ui::IWarehouseStacks {
public:
    explicit ProductWarehouseSeams(ProductManager& manager) : _manager(manager) {}

    // park::IWarehouseReturns
    const server::IProduct*
    GetProductByObjectTemplateId(const std::string& templateId,
                                 const std::optional<std::string>& variantId) const override;
    server::IWarehouseProduct* AddWarehouseProduct(const kernel::MongoId& productId, std::int32_t amount,
                                                   bool increaseXpCount,
                                                   const park::WarehouseProductInfo* info) override;

    // park::IParkObjectSale
    const server::IProduct* GetProductByObjectTemplateId(const std::string& templateId) const override;
    std::uint32_t SellPrice(const server::IProduct& product) const override;
    // Runs a SellItemCommand on the stack; refused (and logged) for a stack that is not one of the
    // warehouse's own.
    void SellItem(server::IWarehouseProduct& stack, std::int32_t amount,
                  std::optional<world::Cell> cell) override;

    // input::IPlacementWarehouse and IPurchaseWarehouse: the product's stack without extra data.
    input::IPlacementStack* GetWarehouseProductByTemplateId(const kernel::MongoId& productId,
                                                            bool ignoreCount) override;
    IPurchaseStack* GetWarehouseProductByTemplateId(const kernel::MongoId& productId) override;
    VOWarehouseProduct* AddWarehouseProduct(const kernel::MongoId& productId, std::int32_t amount,
                                            bool increaseXpCount, bool fromPlacement) override;
    void RemoveWarehouseProduct(const kernel::MongoId& stackId, std::int32_t amount, bool used) override;
    void UpdateWarehouseProduct(IPurchaseStack& stack) override;

    // ui::IWarehouseStacks
    std::vector<ui::WarehouseStackState> GetWarehouseProducts() const override;

private:
    ProductManager& _manager;
};

// Buying one more of a placed object: here the flag of the stack look-up is ignoreInfoMatch (any
// count), where the placements' is ignoreCount.
class ProductBuyAgainShop final : public park::IBuyAgainShop {
public:
    explicit ProductBuyAgainShop(ProductManager& manager) : _manager(manager) {}

    const park::IBuyAgainProduct* GetProductByObjectTemplateId(const std::string& templateId) const override;
    park::IBuyAgainStack* GetWarehouseProductByTemplateId(const kernel::MongoId& productId,
                                                          bool ignoreInfoMatch) override;
    std::int32_t GetWarehouseProductBuyCount(const kernel::MongoId& productId) const override;
    void UpdateWarehouseProduct(park::IBuyAgainStack& stack) override;

private:
    ProductManager& _manager;
};

// Registers "ProductService" and "IProductManager", and the seams above and the buy-and-place
// purchase as views of the manager.
void AddProductServices(kernel::ServiceCatalog& catalog);

} // namespace mirelon::features
