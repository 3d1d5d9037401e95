/*
 * Holds one amount per currency in an array indexed by the currency's numeric value and answers
 * whether a price can be met. Lookups and updates test the currency before they index. The popup
 * variants of the check also remember the price that failed, for a later InsufficientPrice call.
 */
#include "server/wallet/Balance.h"

#include "kernel/services/Logger.h"
#include "platform/core/Log.h"
#include "server/wallet/PriceTotal.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace mirelon::server {

// An empty view means the value has no name; NameOrNumber relies on that to fall back to digits,
// so 9 is logged as "9".
std::string_view CurrencyName(Currency currency) {
    for (const auto& member : platform::json::EnumNames<Currency>::Members) {
        if (member.value == currency) {
            return member.name;
        }
    }
    return {};
}

namespace {

std::string NameOrNumber(Currency currency) {
    const std::string_view name = CurrencyName(currency);
    return name.empty() ? std::to_string(static_cast<std::int32_t>(currency)) : std::string(name);
}

void LogMissingCurrency(Currency currency) {
    kernel::Logger::Log("[Payment:r]No balance for currency available: " + NameOrNumber(currency),
                        kernel::LogLevel::Log);
}

} // namespace

Balance::Balance(std::int64_t balanceDefault, std::int64_t balancePremium, std::int64_t balanceAmber,
                 std::int64_t balanceFriendPoint, std::int64_t balanceEvent, std::int64_t balanceFuel)
    : _amounts{balanceDefault, balancePremium, balanceAmber, balanceFriendPoint, balanceEvent, balanceFuel} {}

// The test guards the array index below; an unknown currency counts as an amount of 0.
std::int64_t Balance::GetBalance(Currency currency) const {
    if (!IsKnownCurrency(currency)) {
        LogMissingCurrency(currency);
        return 0;
    }
    return _amounts[static_cast<std::size_t>(currency)];
}

bool Balance::IsSufficient(Currency currency, std::int64_t amount) const {
    return GetBalance(currency) >= amount;
}

// When PriceTotal gives no total, the price counts as not affordable.
bool Balance::IsSufficient(const VOPrice& price, std::uint32_t amount) const {
    const auto total = PriceTotal(price.Price(), amount);
    return total && GetBalance(price.Currency()) >= *total;
}

// Only a failed check writes _insufficientPrice; a later success leaves the earlier price in
// place.
bool Balance::IsSufficientCheckWithPopup(Currency currency, std::int64_t amount) {
    if (IsSufficient(currency, amount)) {
        return true;
    }
    // Clamped before the cast so that it cannot wrap: 5000000000 becomes 4294967295. A negative
    // amount gets here when the balance is lower still, such as -10 against -5, and is stored as
    // 0.
    const auto perUnit =
        amount < 0 ? 0 : static_cast<std::uint32_t>(std::min<std::int64_t>(amount, UINT32_MAX));
    _insufficientPrice = VOPrice(perUnit, currency);
    return false;
}

bool Balance::IsSufficientCheckWithPopup(const VOPrice& price) {
    if (IsSufficient(price, 1)) {
        return true;
    }
    _insufficientPrice = price;
    return false;
}

void Balance::UpdateBalance(Currency currency, std::int64_t newAmount) {
    if (!IsKnownCurrency(currency)) {
        platform::EngineLog::Warning("[Payment:r]Ignored an amount for unknown currency " +
                                     NameOrNumber(currency));
        return;
    }
    // Replaces the amount and does not add to it.
    _amounts[static_cast<std::size_t>(currency)] = newAmount;
}

std::string Balance::ToString() const {
    std::string text;
    for (const Currency c : AllCurrencies) {
        // Indexes without a test, so AllCurrencies must hold only values that fit the array.
        text += std::string(CurrencyName(c)) + ": " + std::to_string(_amounts[static_cast<std::size_t>(c)]) +
                "\n";
    }
    return text;
}

} // namespace mirelon::server
