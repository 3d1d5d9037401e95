#pragma once

namespace mirelon::localserver {

class RpcDispatcher;

// The batch commands of the wallet ("exchangeDiamonds"), checked as an authoritative server does,
// and the wallet's "payment" methods.
void RegisterCommandHandlers(RpcDispatcher& rpc);

} // namespace mirelon::localserver
