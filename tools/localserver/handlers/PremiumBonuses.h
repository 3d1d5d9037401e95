#pragma once

#include "localserver/ServerState.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace mirelon::localserver {

// The level whose bonuses an account with that tier enjoys: its own level in the highest tier, else
// at most the level below the next tier's first level; 0 for an unknown tier.
std::int64_t ActivePremiumLevel(const nlohmann::json& tiers, const std::string& tier, std::int64_t level,
                                std::int64_t maxLevel);

// The premium account's bonus as the client applies it. While the player's account has a tier and
// the "premiumaccount" feature is unlocked, each line of "premium_account_templates" gives its
// highest step at or below the active level (a step of level 0 or less always counts); of those,
// the first of that bonus `type` whose "source" is the source (its number or lower-case name) and,
// with a non-empty `enclosureType`, whose "enclosure_type" is that ground. Null without one.
const nlohmann::json* ActivePremiumBonus(const ServerState& state, const nlohmann::json& player,
                                         std::string_view type, std::int64_t sourceNumber,
                                         std::string_view sourceName, const std::string& enclosureType = "");

// The bonus part of a base at a percent: base × (percent + 100) / 100 − base, truncated toward zero.
std::int64_t PercentBonusPart(std::int64_t base, std::int64_t percent);

} // namespace mirelon::localserver
