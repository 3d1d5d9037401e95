#pragma once

#include "localserver/handlers/SimulationHandlers.h"

#include <cstdint>
#include <functional>

namespace mirelon::localserver {

class RpcDispatcher;

// The server's breeding roll: a whole number from 0 to 99; a breeding succeeds when it is below
// the chance.
using BreedingRoll = std::function<std::int32_t()>;

// Breeding as an authoritative server runs it. "breeding"."getSlots" answers the breeding
// building template's slot templates. The nine commands act on the slots of the player's own
// breeding building and check them against the server's own state and prices ("price_payed"
// must be the server's price, else a payment fault): "startBreeding" (parents adult, male and
// female, idle, not cooling down, both in the named enclosure, the slot free, end time and bonus
// computed here), "accelerateBreeding", "accelerateBreedingSlotCleaning", "useBreedingFodder"
// (normal once, either only below a chance of 100), "unlockBreedingSlot" (a fresh client-made id,
// a template not yet unlocked, its level-adjusted price), "breedingFinished" (decided here with
// the server's roll, chance and pity; babies are placed in the parents' enclosure unless it has a
// due need or no room, else kept in the warehouse), "extendBabyTime", "refreshAnimal" and
// "transgenderAnimal". The animal commands: "growAnimal" (a baby of the player whose youth is
// over), "instantGrowUp" (a baby, the buy option's price), "petAnimal" (the player's animal; the
// petting counters) and "freeAnimal" (units of the player's own stack of that product, the XP
// worked out here, the product's buy count lowered, not below 0). Without a clock the system
// clock; without a roll a random one.
void RegisterBreedingHandlers(RpcDispatcher& rpc, ServerClock clock = {}, BreedingRoll roll = {});

} // namespace mirelon::localserver
