/*
 * Turns a buy-and-place request into a BuyItemCommand, priced at the moment of the call, and hands
 * it to the payment manager.
 */
#include "features/products/ProductPurchase.h"

#include "features/products/BuyItemCommand.h"
#include "server/wallet/IPaymentManager.h"

#include <memory>

namespace mirelon::features {

void ProductPurchase::BuyItem(const input::IPlacementShopProduct& product, std::uint32_t amount,
                              world::GameEntity* entity, bool addToWarehouse) {
    auto command = std::make_shared<BuyItemCommand>(product, product.ShopPrice(), amount, entity,
                                                    std::nullopt, addToWarehouse, &_warehouse);
    // Passed by reference; this function's own share ends on return.
    _payments.ExecuteRequest(*command);
}

} // namespace mirelon::features
