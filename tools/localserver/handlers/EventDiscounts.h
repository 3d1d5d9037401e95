#pragma once

#include "localserver/ServerState.h"

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace mirelon::localserver {

// The percent still paid under the first running discount of a kind ("BreedingFodderDiscount")
// in the player's "user_events": discount events first, then breeding events, each in list
// order, as the client picks it. Nothing when no running event carries one.
// `accept` narrows the discounts of the kind (a park-unlock discount's park type).
std::optional<std::int32_t>
RunningDiscountPercent(const ServerState& state, std::string_view kind, std::int64_t now,
                       const std::function<bool(const nlohmann::json&)>& accept = {});

// max(1, floor(percent × amount / 100)); the amount itself without a discount.
std::int64_t DiscountedAmount(std::int64_t amount, std::optional<std::int32_t> percent);

} // namespace mirelon::localserver
