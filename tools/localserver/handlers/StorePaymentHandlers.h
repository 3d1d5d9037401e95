#pragma once

namespace mirelon::localserver {

class RpcDispatcher;

// The game server's "Payment" service of the real-money store: getPaymentPrototypes answers the
// packages, items and item rules of payment_prototypes.json; getStarterpack the player's starter
// pack (null when none).
void RegisterStorePaymentHandlers(RpcDispatcher& rpc);

} // namespace mirelon::localserver
