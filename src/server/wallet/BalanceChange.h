#pragma once

#include "server/wallet/Currency.h"
#include "server/wallet/IBalanceChange.h"

#include <array>
#include <cstdint>
#include <string>

namespace mirelon::server {

// A delta per currency; every currency starts at 0, so a change that names one currency leaves
// the others alone without a missing-entry log line. Server replies report gains with it.
class BalanceChange : public IBalanceChange {
public:
    BalanceChange() = default;
    // A negative delta is kept: it is a real spend, not "no entry".
    BalanceChange(std::int64_t changeDefault, std::int64_t changePremium, std::int64_t changeAmber = 0,
                  std::int64_t changeFriendPoint = 0, std::int64_t changeEvent = 0);

    // Fuel has no wire key: it enters a change only through UpdateBalanceChange.
    template <class V> void Visit(V& v) {
        v("balance_default_change", _deltas[0]);
        v("balance_premium_change", _deltas[1]);
        v("balance_amber_change", _deltas[2]);
        v("balance_friend_point_change", _deltas[3]);
        v("balance_event_change", _deltas[4]);
    }

    std::int64_t GetBalanceChange(Currency currency) const override;
    void UpdateBalanceChange(Currency currency, std::int64_t newAmount) override;

    std::string ToString() const;

private:
    std::array<std::int64_t, CurrencyCount> _deltas{};
};

} // namespace mirelon::server
