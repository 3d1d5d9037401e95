#include "server/wallet/VOPrice.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace mirelon::server {

std::string VOPrice::GetIcon() const {
    return _currency == server::Currency::Default ? "coin_big" : "ammonit_big";
}

std::unique_ptr<IBasePrice> VOPrice::Clone(float factor, bool bonus) const {
    // Single precision on purpose: the server computes event prices the same way.
    const float p = factor * static_cast<float>(_price);
    const float r = std::fmod(p, 100.0f);
    float result = 0;
    if (bonus) {
        // An exact multiple of 100 still gains one: the server's rule, kept so prices agree.
        result = std::nearbyint((p + (100.0f - r)) / 100.0f);
    } else {
        result = std::trunc((p - r) / 100.0f);
    }
    const auto newPrice = static_cast<std::uint32_t>(std::clamp(result, 1.0f, 4294967040.0f));
    return std::make_unique<VOPrice>(newPrice, _currency, false, factor < 100.0f);
}

} // namespace mirelon::server
