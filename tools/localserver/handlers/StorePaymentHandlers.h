#pragma once

namespace mirelon::localserver {

class RpcDispatcher;

// The game server's "Payment" service of the real-money store: getPaymentPrototypes answers the
// packages, items and item rules of payment_prototypes.json; getStarterpack the player's starter
// pack (null when none). The command "grantStarterPackRewards" books the bought pack's reward
// actions once; before the purchase, or a second time, it is refused.
void RegisterStorePaymentHandlers(RpcDispatcher& rpc);

} // namespace mirelon::localserver
