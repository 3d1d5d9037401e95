#pragma once

#include "localserver/handlers/SimulationHandlers.h"

namespace mirelon::localserver {

class RpcDispatcher;

// The till collections "collectMoneyFromStore" and "collectTicketOffice". The server keeps each
// till on its own clock, from what the park record held when it first saw the till (as of a day
// before, the longest absence one catch-up covers): a store
// gains its template's "money_increase" every "buy_duration" seconds, a ticket office
// "office_money_per_second_per_visitor" times the park's visitor maximum every second, each up
// to its cap. A collection is booked on the till it names (a ticket office by
// "building_instance_id"; without one, the park's only office). A claim above what the till can
// hold, or a bonus other than the one the server computes, is refused: a store's claim may add the
// premium account's store bonus to the till's part, a ticket office's bonus is the premium
// account's ticket-office bonus on the collected money plus, only with a valid video proof,
// floor("ticket_office_bonus_multiplier" × both). An accepted claim is credited to the player's
// coins. The waste bins' "addWasteToBin" and "collectWasteBin": the server keeps each
// bin's fill, refuses units beyond its cap and experience other than its units times
// "xp_per_collected_waste". The visitors' "performPurchase" and "purchaseExpired": the server
// accrues each store type's purchase value itself (from the park record's "purchase_info" as of a
// day before it first sees the type, at the rate constant times the most visitors a level brings), refuses a
// "purchase_value" above that or a building that is no store of the type, and takes a unit off
// each accepted one; a sale's "money_increase" goes into the server's till of that store. Without
// a clock, the system clock.
void RegisterMoneyHandlers(RpcDispatcher& rpc, ServerClock clock = {});

} // namespace mirelon::localserver
