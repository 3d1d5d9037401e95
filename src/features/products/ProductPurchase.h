#pragma once

#include "input/placement/ProductPlacementSeams.h"

namespace mirelon::server {
class IPaymentManager;
}

namespace mirelon::features {

class IPurchaseWarehouse;

// The buy-and-place mode's purchase: a BuyItemCommand at the product's shop price, run through
// the payment manager.
class ProductPurchase : public input::IProductPurchase {
public:
    ProductPurchase(server::IPaymentManager& payments, IPurchaseWarehouse& warehouse)
        : _payments(payments), _warehouse(warehouse) {}

    void BuyItem(const input::IPlacementShopProduct& product, std::uint32_t amount, world::GameEntity* entity,
                 bool addToWarehouse) override;

private:
    server::IPaymentManager& _payments;
    IPurchaseWarehouse& _warehouse;
};

} // namespace mirelon::features
