/*
 * Keeps one signed delta per currency, indexed by the currency's numeric value. Both accessors
 * test the currency first: an unknown one is logged and then read as 0 or ignored on update.
 */
#include "server/wallet/BalanceChange.h"

#include "kernel/services/Logger.h"
#include "platform/core/Log.h"

#include <string>

namespace mirelon::server {

// Five arguments fill six slots, and the last one, fuel, starts at 0. BalanceChange(5, -2) holds
// 5, -2, 0, 0, 0, 0.
BalanceChange::BalanceChange(std::int64_t changeDefault, std::int64_t changePremium, std::int64_t changeAmber,
                             std::int64_t changeFriendPoint, std::int64_t changeEvent)
    : _deltas{changeDefault, changePremium, changeAmber, changeFriendPoint, changeEvent, 0} {}

std::int64_t BalanceChange::GetBalanceChange(Currency currency) const {
    if (!IsKnownCurrency(currency)) {
        kernel::Logger::Log("[Payment:r]No balance for currency available: " +
                                std::to_string(static_cast<std::int32_t>(currency)),
                            kernel::LogLevel::Log);
        return 0;
    }
    return _deltas[static_cast<std::size_t>(currency)];
}

void BalanceChange::UpdateBalanceChange(Currency currency, std::int64_t newAmount) {
    if (!IsKnownCurrency(currency)) {
        platform::EngineLog::Warning("[Payment:r]Ignored a change for unknown currency " +
                                     std::to_string(static_cast<std::int32_t>(currency)));
        return;
    }
    // Overwrites the delta and does not accumulate: 5 followed by 3 leaves 3.
    _deltas[static_cast<std::size_t>(currency)] = newAmount;
}

std::string BalanceChange::ToString() const {
    std::string text;
    for (const Currency c : AllCurrencies) {
        // Currencies with a delta of 0 are listed too.
        text +=
            std::string(CurrencyName(c)) + ": " + std::to_string(_deltas[static_cast<std::size_t>(c)]) + "\n";
    }
    return text;
}

} // namespace mirelon::server
