#pragma once

#include "server/wallet/BasePaymentRequest.h"
#include "server/wallet/VOPrice.h"

#include <cstdint>
#include <string>

namespace mirelon::server {

class IExtendableStack;
class IProduct;
class IProductManager;
class IUserManager;

// Pays for one more step of a product's buy limit ("extendBuyLimit", paid once) and raises the
// paid extensions of the product's stack without extra data by that step (the shop's
// buy_limit_increase_amount) as its local effect, so no caller can raise the limit after a
// refused payment. Refused, changing nothing, without the warehouse or that stack. A refusal by
// the server re-reads the player record.
class ExtendBuyLimitCommand : public BasePaymentRequest<ExtendBuyLimitCommand> {
public:
    ExtendBuyLimitCommand(const IProduct& product, const VOPrice& price, std::int32_t increaseAmount);

    std::string CommandName() const override { return "extendBuyLimit"; }
    template <class V> void Visit(V& v) { v("product_id", _productId); }

    const std::string& ProductId() const { return _productId; }

    void ActionDone(const ExecutionBatchResult& result) override;
    void ActionFailed(const ExecutionBatchResult& result) override;

protected:
    CommandResult ValidatePaidCommand() const override;
    void ExecutePaidCommand() override;

private:
    IExtendableStack* LimitStack() const;

    std::string _productId;
    std::int32_t _increaseAmount;
    IProductManager* _products = nullptr;
    IUserManager* _users = nullptr;
};

} // namespace mirelon::server
