#pragma once

namespace mirelon::localserver {

class RpcDispatcher;

// The "payment" service from fixtures: getBuyOptions (buy_options.json), getPromoRewards
// (promo_rewards.json) and getPaymentEvent (payment_event.json).
void RegisterWalletHandlers(RpcDispatcher& rpc);

} // namespace mirelon::localserver
