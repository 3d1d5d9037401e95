#pragma once

namespace mirelon::localserver {

class RpcDispatcher;

// The "payment" service: getBuyOptions from the fixture buy_options.json.
void RegisterWalletHandlers(RpcDispatcher& rpc);

} // namespace mirelon::localserver
