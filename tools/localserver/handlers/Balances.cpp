/*
 * Turns a currency written as a number or a name into an index of BalanceKeys, and hands out a
 * player record's balance object ready for writing.
 */
#include "localserver/handlers/Balances.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace mirelon::localserver {
namespace {

// Must keep the order of BalanceKeys, because a name's position is returned as the index: "Amber"
// is lowered to "amber", matches entry 2 and so means "balance_amber".
constexpr std::array<const char*, 6> CurrencyNames = {"default",      "premium", "amber",
                                                      "friend_point", "event",   "fuel"};

} // namespace

std::int64_t CurrencyIndex(const nlohmann::json& currency) {
    if (currency.is_number_integer()) {
        // Numbers 0 to 5 pass unchanged; 6 or -3 gives -1.
        const auto value = currency.get<std::int64_t>();
        return value >= 0 && value < static_cast<std::int64_t>(BalanceKeys.size()) ? value : -1;
    }
    if (currency.is_string()) {
        std::string name = currency.get<std::string>();
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        for (std::size_t i = 0; i < CurrencyNames.size(); ++i) {
            if (name == CurrencyNames[i]) {
                return static_cast<std::int64_t>(i);
            }
        }
    }
    return -1;
}

nlohmann::json& BalanceOf(nlohmann::json& record) {
    nlohmann::json& balance = record["balance"];
    if (!balance.is_object()) {
        balance = nlohmann::json::object();
    }
    return balance;
}

} // namespace mirelon::localserver
