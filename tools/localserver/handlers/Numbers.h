#pragma once

#include "localserver/RpcFault.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace mirelon::localserver {

// Numbers from requests and fixtures are read range-checked: a value outside the type it is
// read into faults the call (or, for the server's own data, reports a broken fixture) instead of
// converting with undefined behaviour.

// `object[key]`; throws RpcFault(InvalidParams) naming the key when it is missing.
const nlohmann::json& Member(const nlohmann::json& object, const char* key);
// `object[key]` as text; throws RpcFault(InvalidParams) naming the key when it is missing or not
// a string.
const std::string& StringMember(const nlohmann::json& object, const char* key);

// A whole number in [min, max]: a JSON integer, or a number without a fraction ("3.0").
// Anything else throws RpcFault(faultCode) naming `what`.
std::int64_t WholeNumber(const nlohmann::json& value, std::string_view what, std::int64_t min,
                         std::int64_t max, int faultCode = RpcFault::InvalidParams);

// Any number; the JSON reader already refuses those beyond the double range.
double Number(const nlohmann::json& value, std::string_view what, int faultCode = RpcFault::InvalidParams);

// The player record's "current_xp" (0 when absent). Experience may hold fractions (percentage
// bonuses grant them), so any number is read; anything else throws RpcFault(InternalError), so
// a handler reading it before it changes anything fails with nothing changed.
double HeldPlayerXp(const nlohmann::json& player);
// Sets "current_xp" to held + granted; a whole experience stays a whole number, a fraction is kept.
void AddPlayerXp(nlohmann::json& player, double held, std::int64_t granted);

// Throws RpcFault(InvalidParams) unless the call has exactly `count` parameters.
void ExpectParams(const nlohmann::json& params, std::size_t count, const char* method);
// The value as text; throws RpcFault(InvalidParams) naming `what` when it is not a string.
std::string ExpectString(const nlohmann::json& value, const char* what);

} // namespace mirelon::localserver
