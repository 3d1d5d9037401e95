/*
 * Finds the price's product through the global service locator and scales its amount by a
 * percentage.
 */
#include "server/wallet/VOProductPrice.h"

#include "kernel/services/ServiceLocator.h"
#include "server/seams/IProductManager.h"

#include <algorithm>
#include <cmath>

namespace mirelon::server {

const IProduct* VOProductPrice::Product() const {
    // Only a found product is kept; after a failed lookup the next call tries again.
    if (_product == nullptr && !_productId.IsNull()) {
        if (auto* locator = kernel::ServiceLocator::Instance()) {
            if (auto* products = locator->GetService<IProductManager>()) {
                _product = products->GetProduct(_productId);
            }
        }
    }
    return _product;
}

std::string VOProductPrice::GetIcon() const {
    const IProduct* product = Product();
    return product != nullptr ? product->Skin() : std::string();
}

std::unique_ptr<IBasePrice> VOProductPrice::Clone(float factor, bool /*bonus*/) const {
    // Rounds up: 3 at 50 percent is 1.5 and becomes 2.
    const float scaled = std::ceil(static_cast<float>(_price) * factor / 100.0f);
    // The upper bound is the largest float below 2^32, so the cast stays in range. The lower bound
    // turns a scaled 0 into 1.
    const auto amount = static_cast<std::uint32_t>(std::clamp(scaled, 1.0f, 4294967040.0f));
    return std::make_unique<VOProductPrice>(_productId, amount, _minLevel, factor < 100.0f);
}

} // namespace mirelon::server
