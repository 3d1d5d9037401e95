#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

namespace mirelon::features {

// The store's bonus items for premium units redeemed from video points (the store implements
// it).
class IVideoAdBonusItems {
public:
    virtual ~IVideoAdBonusItems() = default;
    // Grants the items a running store rule attaches to `premium` units, one reward a piece,
    // each executed and its effect played. Returns the grants' parameters in order (the server
    // books the same pieces under them), or none when no rule applies.
    virtual std::optional<std::vector<nlohmann::json>> GrantVideoAdRewards(std::int32_t premium) = 0;
};

} // namespace mirelon::features
