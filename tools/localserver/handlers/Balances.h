#pragma once

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>

namespace mirelon::localserver {

// The player record's balance keys, indexed as the client numbers its currencies.
inline constexpr std::array<const char*, 6> BalanceKeys = {"balance_default", "balance_premium",
                                                           "balance_amber",   "balance_friend_point",
                                                           "balance_event",   "balance_fuel"};

// A currency as the fixtures write it, by number or by name (any case); -1 for an unknown one.
std::int64_t CurrencyIndex(const nlohmann::json& currency);

// The record's "balance" object, made one when it is missing or not an object.
nlohmann::json& BalanceOf(nlohmann::json& record);

} // namespace mirelon::localserver
