#pragma once

#include "localserver/handlers/SimulationHandlers.h"

namespace mirelon::localserver {

class RpcDispatcher;

// The enclosure objects' need commands, on the player's own park, each for a water hole ("Type"
// Drinking, the care need), trough (Feeding, food) or toy (Toy, play) standing in an enclosure:
// - "enclosureObjectUsed": the object has a charge and its enclosure's need of its type is due;
//   "granted_xp" must be the use's XP (b = the first animal's need XP x the animals x the object's
//   "xp_factor", plus floor of "bonus_xp_factor" percent of b); the object stores it and loses a
//   charge, and the need is due again after the need's duration;
// - "collectEnclosureObjectXp": "client_xp" must be the stored XP plus the first animal's
//   native-park bonus and the premium account's "PlayCareFood" bonus for the object's ground (each
//   taken from the stored XP); the player gains it and the running events' need bonus of the first
//   species (not part of "client_xp"), and the store empties;
// - "chargeEnclosureObject" (water hole, toy): exactly the template's "charge_price" paid, from
//   that currency's balance; the object gets the constant "enclosure_object_charge_gain" charges;
// - "chargeFeedingTrough": the price of the food type's bucket paid (the constant
//   "feeding_trough_price_<type>"); the factor and charges of the food type's constants, the
//   enclosure's first species charged.
void RegisterEnclosureObjectHandlers(RpcDispatcher& rpc, ServerClock clock = {});

} // namespace mirelon::localserver
