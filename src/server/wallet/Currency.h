#pragma once

#include "platform/json/EnumNames.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace mirelon::server {

enum class Currency : std::int32_t {
    Default = 0, // coins
    Premium = 1, // bought with real money
    Amber = 2,
    Friend_point = 3,
    Event = 4, // the running event's currency
    Fuel = 5,  // bulldozer fuel
};

inline constexpr std::size_t CurrencyCount = 6;

// Every currency in its fixed order (the order of sums and of the text forms).
inline constexpr std::array<Currency, CurrencyCount> AllCurrencies = {
    Currency::Default,      Currency::Premium, Currency::Amber,
    Currency::Friend_point, Currency::Event,   Currency::Fuel};

// The member name ("Friend_point"), or "" for a value outside the enumeration.
std::string_view CurrencyName(Currency currency);

// True for the six members; a number read from outside may be anything.
constexpr bool IsKnownCurrency(Currency currency) {
    const auto v = static_cast<std::int32_t>(currency);
    return v >= 0 && v < static_cast<std::int32_t>(CurrencyCount);
}

} // namespace mirelon::server

template <> struct mirelon::platform::json::EnumNames<mirelon::server::Currency> {
    using C = mirelon::server::Currency;
    static constexpr EnumMember<C> Members[] = {{C::Default, "Default"}, {C::Premium, "Premium"},
                                                {C::Amber, "Amber"},     {C::Friend_point, "Friend_point"},
                                                {C::Event, "Event"},     {C::Fuel, "Fuel"}};
};
