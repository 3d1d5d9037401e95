/*
 * Reads JSON values under strict type and range rules and turns each mismatch into an RpcFault
 * that names the value. The number readers let the caller choose the fault code, which separates
 * bad input from bad server data. The experience pair is used in two steps, reading first and
 * adding later, so a caller can fail before it changes anything.
 */
#include "localserver/handlers/Numbers.h"

#include <cmath>
#include <string>

namespace mirelon::localserver {

// A member holding null counts as present. The reference points into the object and must not
// outlive it.
const nlohmann::json& Member(const nlohmann::json& object, const char* key) {
    const auto it = object.is_object() ? object.find(key) : object.end();
    if (it == object.end()) {
        throw RpcFault(RpcFault::InvalidParams, std::string("missing \"") + key + "\"");
    }
    return *it;
}

const std::string& StringMember(const nlohmann::json& object, const char* key) {
    const nlohmann::json& value = Member(object, key);
    if (!value.is_string()) {
        throw RpcFault(RpcFault::InvalidParams, std::string(key) + " must be a string");
    }
    return value.get_ref<const std::string&>();
}

std::int64_t WholeNumber(const nlohmann::json& value, std::string_view what, std::int64_t min,
                         std::int64_t max, int faultCode) {
    bool whole = true;
    std::int64_t number = 0;
    if (value.is_number_unsigned()) {
        // Checked before the cast, since a larger value would turn negative.
        const auto u = value.get<std::uint64_t>();
        whole = u <= static_cast<std::uint64_t>(INT64_MAX);
        number = whole ? static_cast<std::int64_t>(u) : 0;
    } else if (value.is_number_integer()) {
        number = value.get<std::int64_t>();
    } else if (value.is_number_float()) {
        // -2^63 is exactly representable; 2^63 is the first double above the signed range.
        const double d = value.get<double>();
        // A float passes if it has no fraction: 3.0 becomes 3, while 3.5 is refused.
        whole = std::trunc(d) == d && d >= -9223372036854775808.0 && d < 9223372036854775808.0;
        number = whole ? static_cast<std::int64_t>(d) : 0;
    } else {
        whole = false;
    }
    if (!whole || number < min || number > max) {
        throw RpcFault(faultCode, std::string(what) + " must be a whole number from " + std::to_string(min) +
                                      " to " + std::to_string(max));
    }
    return number;
}

double Number(const nlohmann::json& value, std::string_view what, int faultCode) {
    if (!value.is_number()) {
        throw RpcFault(faultCode, std::string(what) + " must be a number");
    }
    return value.get<double>();
}

void ExpectParams(const nlohmann::json& params, std::size_t count, const char* method) {
    // Null has size 0, so it passes where no parameters are expected.
    if (params.size() != count) {
        throw RpcFault(RpcFault::InvalidParams, std::string(method) + " expects " + std::to_string(count) +
                                                    " parameters, got " + std::to_string(params.size()));
    }
}

std::string ExpectString(const nlohmann::json& value, const char* what) {
    if (!value.is_string()) {
        throw RpcFault(RpcFault::InvalidParams, std::string(what) + " must be a string");
    }
    return value.get<std::string>();
}

double HeldPlayerXp(const nlohmann::json& player) {
    return player.is_object() && player.contains("current_xp")
               ? Number(player["current_xp"], "current_xp", RpcFault::InternalError)
               : 0.0;
}

void AddPlayerXp(nlohmann::json& player, double held, std::int64_t granted) {
    // The limit leaves room below 2^63 for the granted amount. A held 100.0 plus 5 is stored as
    // the integer 105, while 100.5 keeps its fraction and becomes 105.5.
    if (std::trunc(held) == held && std::abs(held) < 4.0e18) {
        player["current_xp"] = static_cast<std::int64_t>(held) + granted;
    } else {
        player["current_xp"] = held + static_cast<double>(granted);
    }
}

} // namespace mirelon::localserver
