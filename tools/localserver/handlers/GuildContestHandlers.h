#pragma once

namespace mirelon::localserver {

class RpcDispatcher;

// The guild contests of the "guild" service and the commands "donateToContest" and
// "redeemContestReward". Contests, the guilds' standings and the won rewards live in the document
// "guild_contests" (fixture `guild_contests.json`); a contest is current while its "end_date" is
// ahead. Only a Lead or CoLead enters a guild, into one current contest at a time; donations are
// checked against the caller's warehouse and the animal's shop price.
void RegisterGuildContestHandlers(RpcDispatcher& rpc);

} // namespace mirelon::localserver
