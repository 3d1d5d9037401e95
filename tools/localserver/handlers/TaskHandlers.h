#pragma once

#include <nlohmann/json.hpp>

namespace mirelon::localserver {

class RpcDispatcher;

// The daily tasks the player record holds back ("pending_daily_tasks"), for the next simulation
// reply's "daily_tasks": they join the player's "Tasks", so accepting and declining find them.
nlohmann::json TakeDailyTasks(nlohmann::json& record);

// "Tasks"."getTaskData" (the fixture "task_templates") and the task commands: "acceptTask",
// "redeemTask" (a started task whose conditions the player's own statistics meet; the server
// grants the XP and currency rewards itself), "failedTask", "declineTask", "setTaskRead",
// "toggleFollowTask" and "buyChallengeTime".
void RegisterTaskHandlers(RpcDispatcher& rpc);

} // namespace mirelon::localserver
