#pragma once

#include "kernel/values/MongoId.h"
#include "server/wallet/BasePaymentRequest.h"
#include "server/wallet/VOPrice.h"

#include <string>

namespace mirelon::server {

class IProduct;

// Pays for a larger buy limit of a product ("extendBuyLimit", paid, amount 1). Locally it only
// pays: the caller raises the stack's extended buy count once the command has been accepted.
class ExtendBuyLimitCommand : public BasePaymentRequest<ExtendBuyLimitCommand> {
public:
    ExtendBuyLimitCommand(const IProduct& product, const VOPrice& price);

    std::string CommandName() const override { return "extendBuyLimit"; }
    template <class V> void Visit(V& v) { v("product_id", _productId); }

    const std::string& ProductId() const { return _productId; }

private:
    std::string _productId;
};

} // namespace mirelon::server
