#pragma once

#include "server/seams/IProductManager.h"
#include "server/wallet/BasePaymentRequest.h"
#include "server/wallet/VOPrice.h"

#include <cstdint>
#include <optional>
#include <string>

namespace mirelon::server {
class IUserManager;
}
namespace mirelon::world {
class GameEntity;
}

namespace mirelon::features {

// A warehouse stack as a purchase books on it.
class IPurchaseStack : public virtual server::IWarehouseProduct {
public:
    virtual void Count(std::int32_t value) = 0;
    using server::IWarehouseProduct::Count;
    virtual std::int32_t BuyCount() const = 0;
    virtual void BuyCount(std::int32_t value) = 0;
};

// The warehouse as purchases book into it (the products area implements it).
class IPurchaseWarehouse {
public:
    virtual ~IPurchaseWarehouse() = default;
    // The product's stack without extra data, whatever its count; null when there is none.
    virtual IPurchaseStack* GetWarehouseProductByTemplateId(const kernel::MongoId& productId) = 0;
    // Adds fresh items to the product's stack without extra data (made when missing).
    virtual IPurchaseStack* AddWarehouseProduct(const kernel::MongoId& productId, std::int32_t amount,
                                                bool increaseXpCount, bool fromPlacement) = 0;
    // Stores the stack's changes and announces them.
    virtual void UpdateWarehouseProduct(IPurchaseStack& stack) = 0;
};

// Buys units of a catalogue product ("buyItem", paid: price × amount). The price is the given
// modified price, else the shop's (its discount price when one is set). Locally the purchase is
// booked on the product's stack without extra data: with addToWarehouse the units go into it;
// placed straight into the park, an existing stack is booked unchanged and a missing one is made
// with no units (one never placed); the booked stack's buy count grows by the amount. The buy
// limit and the guild level are the callers' checks. Refused, changing nothing, without a
// warehouse or for an amount of 0. A refusal by the server re-reads the player record.
class BuyItemCommand : public server::BasePaymentRequest<BuyItemCommand> {
public:
    BuyItemCommand(const server::IProduct& item, const server::VOPrice& shopPrice, std::uint32_t amount,
                   world::GameEntity* entity, std::optional<server::VOPrice> modifiedPrice,
                   bool addToWarehouse, IPurchaseWarehouse* warehouse);

    std::string CommandName() const override { return "buyItem"; }
    template <class V> void Visit(V& v) {
        v("id", _productId);
        v("amount", _amount);
        v("shop_type", _shopType);
        v("user_product_id", _stackId);
    }

    void ActionDone(const server::ExecutionBatchResult& result) override;
    void ActionFailed(const server::ExecutionBatchResult& result) override;

    const server::VOPrice& UnitPrice() const { return _shopPrice; }
    // The stack the purchase was booked on; empty before the command ran.
    const std::string& StackId() const { return _stackId; }

protected:
    server::CommandResult ValidatePaidCommand() const override;
    void ExecutePaidCommand() override;
    void PublishExecutionMessages() override;

private:
    const server::IProduct& _item;
    server::VOPrice _shopPrice;
    IPurchaseWarehouse* _warehouse;
    world::GameEntity* _entity;
    bool _addToWarehouse;
    std::string _productId;
    std::uint32_t _amount;
    std::string _shopType = "product";
    std::string _stackId;
    server::IUserManager* _users = nullptr;
};

} // namespace mirelon::features
