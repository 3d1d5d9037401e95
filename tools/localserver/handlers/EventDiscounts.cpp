/*
 * Finds which discount applies to a player at a given moment and works out the reduced price.
 * RunningDiscountPercent goes through the state's "user_events" by event type, and its result is
 * meant to be passed to DiscountedAmount, where an empty optional leaves the price alone. Nothing
 * here writes to the state.
 */
#include "localserver/handlers/EventDiscounts.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::localserver {

namespace {

using nlohmann::json;

// A fixture date as Unix seconds: a number (fractions truncated) or a numeric text; anything
// else reads as `fallback`.
std::int64_t DateOf(const json& event, const char* key, std::int64_t fallback) {
    const auto found = event.find(key);
    if (found == event.end()) {
        return fallback;
    }
    if (found->is_number()) {
        return static_cast<std::int64_t>(found->get<double>());
    }
    // stoll reads the leading digits and ignores what follows, so "1700000000.5" gives 1700000000.
    // Text without digits, or a number too large, throws and ends up as the fallback.
    if (found->is_string()) {
        try {
            return std::stoll(found->get<std::string>());
        } catch (const std::exception&) {
            return fallback;
        }
    }
    return fallback;
}

// The fallbacks are chosen so that an event lacking either date does not run: a missing start lies
// in the far future, a missing end in the far past. Both ends are inclusive, so dates 100 and 200
// cover 200 but not 201.
bool Running(const json& event, std::int64_t now) {
    return DateOf(event, "start_date", std::numeric_limits<std::int64_t>::max()) <= now &&
           now <= DateOf(event, "end_date", std::numeric_limits<std::int64_t>::min());
}

std::optional<std::int32_t> FirstOfKind(const json& events, std::string_view eventType, std::string_view kind,
                                        std::int64_t now, const std::function<bool(const json&)>& accept) {
    for (const json& event : events) {
        if (!event.is_object() || event.value("type", "") != eventType || !Running(event, now)) {
            continue;
        }
        const auto discounts = event.find("discounts");
        if (discounts == event.end() || !discounts->is_array()) {
            continue;
        }
        for (const json& discount : *discounts) {
            const auto percent = discount.is_object() ? discount.find("percent") : discount.end();
            // The object test comes first because value() throws on anything else. A percent
            // written as 50.0 is no integer and is skipped, and the search goes on to the next
            // discount.
            if (discount.is_object() && discount.value("type", "") == kind && percent != discount.end() &&
                percent->is_number_integer() && (!accept || accept(discount))) {
                return static_cast<std::int32_t>(std::clamp<std::int64_t>(
                    percent->get<std::int64_t>(), std::numeric_limits<std::int32_t>::min(),
                    std::numeric_limits<std::int32_t>::max()));
            }
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<std::int32_t> RunningDiscountPercent(const ServerState& state, std::string_view kind,
                                                   std::int64_t now,
                                                   const std::function<bool(const json&)>& accept) {
    const auto events = state.documents.find("user_events");
    if (events == state.documents.end() || !events->is_array()) {
        return std::nullopt;
    }
    // The test is for presence, not for the number, so a percent of 0 is returned too. A breeding
    // event is not consulted then, even if its percent is lower.
    if (auto percent = FirstOfKind(*events, "DiscountEvent", kind, now, accept)) {
        return percent;
    }
    return FirstOfKind(*events, "BreedingEvent", kind, now, accept);
}

std::int64_t DiscountedAmount(std::int64_t amount, std::optional<std::int32_t> percent) {
    if (!percent) {
        return amount;
    }
    // Multiplying before dividing keeps whole results exact: 100 at 29 percent gives 2900 / 100 =
    // 29, while 100 * 0.29 falls just below 29 and would be floored to 28. An amount of 1 at 50
    // percent floors to 0 and is raised to 1.
    return std::max<std::int64_t>(
        1, static_cast<std::int64_t>(std::floor(static_cast<double>(amount) * *percent / 100.0)));
}

} // namespace mirelon::localserver
