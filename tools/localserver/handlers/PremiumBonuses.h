#pragma once

#include "localserver/ServerState.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace mirelon::localserver {

// The level whose bonuses an account with that tier enjoys: its own level in the highest tier, else
// at most the level below the next tier's first level; 0 for an unknown tier.
std::int64_t ActivePremiumLevel(const nlohmann::json& tiers, const std::string& tier, std::int64_t level,
                                std::int64_t maxLevel);

// The premium account's bonus as the client applies it. While the player's account has a tier and
// the "premiumaccount" feature is unlocked: of the steps of "premium_account_templates" at or below
// the active level (a step of level 0 or less always counts), line by line and each line's from its
// highest level down, the first of that bonus `type` whose "source" is the source (its number or
// lower-case name) and, with a non-empty `enclosureType`, whose "enclosure_type" is that ground.
// Null without one.
const nlohmann::json* ActivePremiumBonus(const ServerState& state, const nlohmann::json& player,
                                         std::string_view type, std::int64_t sourceNumber,
                                         std::string_view sourceName, const std::string& enclosureType = "");

// The bonus part of a base at a percent: base × (percent + 100) / 100 − base, truncated toward zero.
std::int64_t PercentBonusPart(std::int64_t base, std::int64_t percent);

// What a premium account's balance bonus adds to: the source numbers of the templates.
enum class BalanceBonusSource : std::int32_t { Store = 0, TicketOffice = 1, HelpAllFriends = 2 };

// The percent of the player's active balance bonus ("PremiumAccountBalanceBonus") of that source;
// none without one. A bonus whose "balance_percent" is not a whole number faults the call.
std::optional<std::int32_t> ActiveBalanceBonusPercent(const nlohmann::json& record, const ServerState& state,
                                                      BalanceBonusSource source);

// The bonus part of an amount at a balance bonus's percent.
inline std::int64_t BalanceBonusAmount(std::int64_t amount, std::int32_t percent) {
    return PercentBonusPart(amount, percent);
}

} // namespace mirelon::localserver
