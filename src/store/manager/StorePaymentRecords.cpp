/*
 * Works out a package's coins before its bonus, and removes from a configuration reply the
 * packages that have no name or repeat an earlier one.
 */
#include "store/manager/StorePaymentRecords.h"

#include "platform/core/Log.h"

#include <cmath>
#include <set>
#include <string>

namespace mirelon::store {

std::int32_t VOPaymentConfig::CoinsWithoutDiscount() const {
    const float divisor = static_cast<float>(Bonus) + 100.0f;
    if (divisor == 0.0f) {
        return 0;
    }
    // With Coins 500 and Bonus 25 the factor is 100 / 125 = 0.8, which gives 400.
    const float coins = 100.0f / divisor * static_cast<float>(Coins);
    return static_cast<std::int32_t>(std::nearbyint(coins));
}

void GetPaymentPrototypesResponse::AfterRead() {
    std::set<std::string> seen;
    std::erase_if(PaymentConfigs, [&](const VOPaymentConfig& config) {
        if (config.ProductIdentifier.empty()) {
            platform::EngineLog::Warning("[Payment] field payment_configs.package_name refused: an empty "
                                         "name; the package is left out");
            return true;
        }
        // The insertion fails for a name already in the set, so of the names A, B, A the first A
        // and B stay.
        if (!seen.insert(config.ProductIdentifier).second) {
            platform::EngineLog::Warning("[Payment] field payment_configs.package_name refused: " +
                                         config.ProductIdentifier.substr(0, 80) +
                                         " is listed before; the later package is left out");
            return true;
        }
        return false;
    });
}

} // namespace mirelon::store
