#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvane::payment {

// The fixed lookups of the payment package: an ISO 4217 code to the symbol printed after a store
// price, and a three-letter language-and-region key to its culture name. Keys match exactly.
struct CurrencyList {
    // "missing" for a code the table does not hold.
    static std::string GetSymbol(std::string_view isoCode);
    static std::string GetCountryCode(std::string_view isoCode);
    static std::size_t CurrencyCount();
    static std::size_t CountryCount();
};

} // namespace corvane::payment
