#pragma once

#include "localserver/handlers/SimulationHandlers.h"

#include <cstdint>
#include <nlohmann/json.hpp>

namespace mirelon::localserver {

class RpcDispatcher;

// The door calendar's commands, against the player's "user_events" and the server's clock. The
// door's day must be one of the listed, started and not yet removed calendar event "event_id"'s
// "rewards" and not among the record's "event_calendar_days"; the day joins that list and the
// door's first action, when it grants a balance, is booked:
// - "redeemCalendarEventReward": only today's door (floor((now - start) / 86400) + 1), for free;
// - "buyCalendarEventReward": only a missed door (an earlier day), for the "price_payed" of the
//   buy option "buy_calendar_event_reward_price", within the balance of its currency.
// Without a clock the system clock is used.
void RegisterCalendarHandlers(RpcDispatcher& rpc, ServerClock clock = {});

// The player's events as served at `now`. A fixture event may give its dates relative to the day
// it is served on: "start_days_ago" (its start at that many midnights before now, UTC) with
// "end_days" and "remove_days" (its end and removal that many days after its start); such an event
// gets its "start_date", "end_date" and "remove_date" from them, so a door calendar always has
// today's door. Other events are served as they are.
nlohmann::json EventsAsOf(const nlohmann::json& events, std::int64_t now);

} // namespace mirelon::localserver
