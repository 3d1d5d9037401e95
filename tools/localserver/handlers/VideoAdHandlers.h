#pragma once

#include "localserver/handlers/SimulationHandlers.h"

namespace mirelon::localserver {

class RpcDispatcher;

// The billboard's videos. "receiveVideoRewards": a user video proven (ConsumeVideoProof, against
// "videoads_daily") earns one point ("video_ad_points") and joins the player's "video_ads" of the
// last 24 hours. "redeemVideoPoints": every "videos_per_premium" points become one premium unit,
// the rest stays, and the store's bonus items for that many units (the first option of the
// first "payment_item_configs" rule running now whose coin range holds it) are booked under the
// client's "action_params", one record a piece; without such a rule "action_params" must be null
// or empty. Each refuses a malformed or unprovable entry before it changes anything. Without a
// clock, the system clock.
void RegisterVideoAdHandlers(RpcDispatcher& rpc, ServerClock clock = {});

} // namespace mirelon::localserver
