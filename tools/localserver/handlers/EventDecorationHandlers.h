#pragma once

#include "localserver/handlers/SimulationHandlers.h"

namespace mirelon::localserver {

class RpcDispatcher;

// The decoration events' commands, against the player's "user_events" and the server's clock:
// - "collectEventDeco": a decoration of the player's park whose template has "event_info", whose
//   event is listed and started and not yet removed, and whose "event_currency_drop_time" has
//   passed; the player gains "drop_amount" in "balance_event" and the next drop is due
//   "drop_duration" seconds later while the event has not ended, else never;
// - "buyEventShopItem": an item of the decoration event "template_id"'s "event_shop_items"; the
//   "price_payed" must be the item's price and within the balance of its currency, and an item
//   with a "buy_limit" above 0 sells that often at most (counted in the record's
//   "event_shop_item_counts"); the item's balance grants are booked.
// Without a clock the system clock is used.
void RegisterEventDecorationHandlers(RpcDispatcher& rpc, ServerClock clock = {});

} // namespace mirelon::localserver
