#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace mirelon::localserver {

struct ServerState;

// What a premium account's balance bonus adds to: the source numbers of the templates.
enum class BalanceBonusSource : std::int32_t { Store = 0, TicketOffice = 1, HelpAllFriends = 2 };

// The percent of the player's active balance bonus of that source, as the client finds it: the
// account has a tier and the feature is unlocked; its active level is its level capped at its
// tier's top (one below the next tier's first level, the last level for the highest tier); of
// the "bonus_templates" steps up to that level, the highest step of the first line holding a
// bonus of that source. None without one. A broken template faults the call (InternalError).
std::optional<std::int32_t> ActiveBalanceBonusPercent(const nlohmann::json& record, const ServerState& state,
                                                      BalanceBonusSource source);

// The bonus part of an amount: amount × (percent + 100) / 100 − amount, truncated toward zero.
std::int64_t BalanceBonusAmount(std::int64_t amount, std::int32_t percent);

} // namespace mirelon::localserver
