#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace mirelon::localserver {

// The player record's "statistics": one number per key. Each is raised by the handler of the
// command whose play changes it, with what the server itself saw, so a task's check reads the play
// the server answered rather than a count the client claims.

// The statistic's value; 0 when it is absent or no number.
double StatisticValue(const nlohmann::json& record, const std::string& key);
// Adds `amount`; a whole total is kept as a whole number.
void RaiseStatistic(nlohmann::json& record, const std::string& key, double amount = 1);
void SetStatistic(nlohmann::json& record, const std::string& key, double value);
// Back to 0 where the key is kept; a key never counted stays absent, as the client's reset leaves it.
void ResetStatistic(nlohmann::json& record, const std::string& key);

// A met animal need: "animal_need_<need>_complete" ("care", "food" or "play") and
// "animal_need_complete".
void RaiseNeedStatistics(nlohmann::json& record, const std::string& need);

// A payment of `amount` from the balance `balanceKey`: premium spent counts as
// "cashback_premium_count", as the client counts each premium payment; coins spent go into the
// record's piggy bank while it is not opened.
void CountPayment(nlohmann::json& record, std::string_view balanceKey, double amount);

// A construction finished: "<template_id>_finished".
void RaiseFinishedStatistic(nlohmann::json& record, const std::string& templateId);

// The statistic a task or achievement condition counts, keyed as the client keys it; nullopt for a
// condition that counts no statistic.
std::optional<std::string> ConditionStatistic(const nlohmann::json& condition);

} // namespace mirelon::localserver
