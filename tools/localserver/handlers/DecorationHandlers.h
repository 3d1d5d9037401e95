#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>

namespace mirelon::localserver {

class RpcDispatcher;
struct ServerState;

// The watering XP the server grants: the template's "water_xp" plus the premium account's
// watering bonus, xp × (percent + 100) / 100 − xp, for the strongest "PremiumAccountXpBonus" of
// source WaterPlant (1) among the steps of the "premium_account_templates" fixture at or below the
// player's "premium_account"."current_level". Without that fixture there is no bonus.
std::int64_t WateringXp(const ServerState& state, const nlohmann::json& player, std::int64_t waterXp);

// "buyFuelPackage": the package is a buy option of the "buy_options" fixture, whose price must be
// the "price_payed" and within the player's balance of its currency; the player gains the
// constant package id + "_amount", truncated, in fuel.
void RegisterDecorationHandlers(RpcDispatcher& rpc);

} // namespace mirelon::localserver
