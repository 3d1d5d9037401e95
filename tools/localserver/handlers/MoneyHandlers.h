#pragma once

#include "localserver/handlers/SimulationHandlers.h"

namespace mirelon::localserver {

class RpcDispatcher;

// The till collections "collectMoneyFromStore" and "collectTicketOffice". The server keeps each
// till on its own clock, from what the park record held when it first saw the till (as of a day
// before, the longest absence one catch-up covers): a store
// gains its template's "money_increase" every "buy_duration" seconds, a ticket office
// "office_money_per_second_per_visitor" times the park's visitor maximum every second, each up
// to its cap. A claim above what the till can hold, or a bonus other than the one the server
// computes (no premium account here; the video's floor("ticket_office_bonus_multiplier" ×
// collected) only with a valid video proof), is refused; an accepted one is credited to the
// player's coins. Without a clock, the system clock.
void RegisterMoneyHandlers(RpcDispatcher& rpc, ServerClock clock = {});

} // namespace mirelon::localserver
