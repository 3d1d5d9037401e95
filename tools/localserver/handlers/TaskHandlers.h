#pragma once

namespace mirelon::localserver {

class RpcDispatcher;

// "Tasks"."getTaskData" (the fixture "task_templates") and the task commands: "acceptTask",
// "redeemTask" (a started task whose conditions the player's own statistics meet; the server
// grants the XP and currency rewards itself), "failedTask", "declineTask", "setTaskRead",
// "toggleFollowTask" and "buyChallengeTime".
void RegisterTaskHandlers(RpcDispatcher& rpc);

} // namespace mirelon::localserver
