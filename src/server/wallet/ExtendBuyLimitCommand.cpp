#include "server/wallet/ExtendBuyLimitCommand.h"

#include "server/seams/IProductManager.h"

#include <memory>

namespace mirelon::server {

ExtendBuyLimitCommand::ExtendBuyLimitCommand(const IProduct& product, const VOPrice& price)
    : BasePaymentRequest(std::make_unique<VOPrice>(price), 1), _productId(product.Id().ToString()) {}

} // namespace mirelon::server
