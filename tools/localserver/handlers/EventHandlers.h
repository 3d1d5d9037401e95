#pragma once

namespace mirelon::localserver {

class RpcDispatcher;

// The timed events' commands: "buyPiggyBank".
void RegisterEventHandlers(RpcDispatcher& rpc);

} // namespace mirelon::localserver
