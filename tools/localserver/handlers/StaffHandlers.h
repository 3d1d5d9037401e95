#pragma once

#include "localserver/handlers/SimulationHandlers.h"

namespace mirelon::localserver {

class RpcDispatcher;

// The staff contracts of the player's park: "hireEmployee" (a team template of "employee_teams"
// into an unlocked slot of the player's employee building, at the server's own contract price,
// with fresh forced ids for a new team; a slot that holds a team renews it), "hireFreeEmployee" (the
// same with one unit of a warehouse stack whose product's "employee_info" hires that template, for
// its "hire_duration" days), "extendEmployeeContract"
// and "extendAllEmployeeContracts" (from now when the contract has run out), "fireEmployee" (frees
// the slot), "expireEmployee" (only a contract that has run out, once) and "buyEmployeeSlot" (a
// locked slot at or below the player's level, for the "employee_slot_base_cost" premium).
// Prices: the team's day price times the days, less the percentage of the matching
// "employee_..._discount_..." constant, floored, in single precision as the client computes it.
// The zookeepers' work, each by a zookeeper of the player's team: "employeeSatisfyAnimalNeed" (a due
// need at the server's own XP), "employeeRechargeEnclousreObject" (the spelling the client sends;
// an empty object refilled for free, "work_type" "waste" as nothing is logged) and
// "zookeeperCollectXp" (an object's stored XP with the events', native-park and premium-account
// need bonuses); the XP goes to the zookeeper's work log, which
// "grantEmployeeXP" and "grantEmployeeTypeXP" later pay out.
// Without a clock, the system clock.
void RegisterStaffHandlers(RpcDispatcher& rpc, ServerClock clock = {});

} // namespace mirelon::localserver
