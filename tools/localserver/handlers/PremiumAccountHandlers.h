#pragma once

#include "localserver/handlers/SimulationHandlers.h"

#include <cstdint>
#include <nlohmann/json.hpp>

namespace mirelon::localserver {

class RpcDispatcher;
struct ServerState;

// The premium account. "premiumaccount"."getPremiumAccountTemplates" answers the fixture
// "premium_account_templates". The player's "premium_account" record changes only as this
// server's own clock allows: "expirePremiumAccount" once "expire_time" has passed (the grace
// period of two hours starts), "disablePremiumAccount" once "extend_time_limit" has passed (the
// tier goes). "generatePmaTask" answers a task of the fixture "premium_account_tasks" as its data
// when the feature is unlocked, the player holds no premium-account task and "next_quest_time" has
// passed; otherwise no data. "levelUpPremiumAccount" takes a level above the record's that
// "client_xp" reaches under the templates, one action list per level gained, and credits the
// levels' currency rewards; "buyPMALevel" sells the XP missing to the next level for exactly
// "premium_account_levelup_price_factor" × that XP; "collectPremiumDailyBonus" is taken once per
// server day by an account with a tier, at its own level. Without a clock, the system clock.
void RegisterPremiumAccountHandlers(RpcDispatcher& rpc, ServerClock clock = {});

// The task of "generatePmaTask" for the simulation reply's "premium_account_task", or null; a
// task handed out joins the player's "Tasks" and sets the next quest time a cooldown later.
nlohmann::json TakePremiumAccountTask(nlohmann::json& record, const ServerState& state, std::int64_t now);

// Seconds from an ended premium-account quest to the next ("premium_account_task_cooldown").
std::int64_t PremiumQuestCooldown(const ServerState& state);

} // namespace mirelon::localserver
