#include "store/manager/StorePaymentRecords.h"

#include <cmath>

namespace mirelon::store {

std::int32_t VOPaymentConfig::CoinsWithoutDiscount() const {
    const float divisor = static_cast<float>(Bonus) + 100.0f;
    if (divisor == 0.0f) {
        return 0;
    }
    const float coins = 100.0f / divisor * static_cast<float>(Coins);
    return static_cast<std::int32_t>(std::nearbyint(coins));
}

} // namespace mirelon::store
