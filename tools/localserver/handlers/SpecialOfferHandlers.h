#pragma once

#include "localserver/handlers/SimulationHandlers.h"

namespace mirelon::localserver {

class RpcDispatcher;

// The player's special offers over the templates of special_offers.json, kept in the player
// record's "special_offers". "getCurrentOffers" hands out every template the player has not bought
// as a unique offer, once, ending "duration" seconds later, and answers the offers still running.
// "buySpecialOffer" sells a running offer at its template's price ("price_payed" must match and be
// affordable), grants its currency rewards (the only rewards this server grants) and retires a
// unique offer for good. "specialOfferExpired" drops the reported offers that have ended. Each
// answers "new_offers". Without a clock, the system clock.
void RegisterSpecialOfferHandlers(RpcDispatcher& rpc, ServerClock clock = {});

} // namespace mirelon::localserver
