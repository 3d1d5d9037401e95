#pragma once

#include "platform/json/FieldRule.h"
#include "server/wallet/Currency.h"
#include "server/wallet/IBalance.h"
#include "server/wallet/VOPrice.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace mirelon::server {

// The amount of each currency. All six are always held (a negative amount is kept, so an
// overspent currency stays visible); the player record's "balance" member.
class Balance : public IBalance {
public:
    Balance() = default;
    Balance(std::int64_t balanceDefault, std::int64_t balancePremium, std::int64_t balanceAmber,
            std::int64_t balanceFriendPoint, std::int64_t balanceEvent, std::int64_t balanceFuel);

    // An amount that cannot be read keeps the one held before (0 in a new record) with a
    // warning, and the other currencies are read.
    template <class V> void Visit(V& v) {
        using platform::json::OrDefault;
        v("balance_default", _amounts[0], OrDefault);
        v("balance_premium", _amounts[1], OrDefault);
        v("balance_amber", _amounts[2], OrDefault);
        v("balance_friend_point", _amounts[3], OrDefault);
        v("balance_event", _amounts[4], OrDefault);
        v("balance_fuel", _amounts[5], OrDefault);
    }

    // A value outside the six members logs "[Payment:r]No balance for currency available: " and
    // answers 0.
    std::int64_t GetBalance(Currency currency) const override;
    bool IsSufficient(Currency currency, std::int64_t amount) const override;
    bool IsSufficient(const VOPrice& price, std::uint32_t amount) const override;
    bool IsSufficientCheckWithPopup(Currency currency, std::int64_t amount) override;
    bool IsSufficientCheckWithPopup(const VOPrice& price) override;
    // A value outside the six members is ignored with a warning.
    void UpdateBalance(Currency currency, std::int64_t newAmount);

    // The price of the last failed popup check.
    const std::optional<VOPrice>& InsufficientPrice() const { return _insufficientPrice; }

    std::int64_t BalanceDefault() const { return GetBalance(Currency::Default); }
    void BalanceDefault(std::int64_t v) { UpdateBalance(Currency::Default, v); }
    std::int64_t BalancePremium() const { return GetBalance(Currency::Premium); }
    void BalancePremium(std::int64_t v) { UpdateBalance(Currency::Premium, v); }
    std::int64_t BalanceAmber() const { return GetBalance(Currency::Amber); }
    void BalanceAmber(std::int64_t v) { UpdateBalance(Currency::Amber, v); }
    std::int64_t BalanceFriendPoint() const { return GetBalance(Currency::Friend_point); }
    void BalanceFriendPoint(std::int64_t v) { UpdateBalance(Currency::Friend_point, v); }
    std::int64_t BalanceEvent() const { return GetBalance(Currency::Event); }
    void BalanceEvent(std::int64_t v) { UpdateBalance(Currency::Event, v); }
    std::int64_t BalanceFuel() const { return GetBalance(Currency::Fuel); }
    void BalanceFuel(std::int64_t v) { UpdateBalance(Currency::Fuel, v); }

    // "Default: 10\nPremium: 0\n..." in currency order.
    std::string ToString() const;

    friend bool operator==(const Balance& a, const Balance& b) { return a._amounts == b._amounts; }

private:
    std::array<std::int64_t, CurrencyCount> _amounts{};
    std::optional<VOPrice> _insufficientPrice;
};

} // namespace mirelon::server
