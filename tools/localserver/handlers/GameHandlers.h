#pragma once

namespace mirelon::localserver {

class RpcDispatcher;

// Registers every game method and command the local server answers. Each area of the game adds
// its own Register…Handlers function (in its own file in this folder) and one call here.
void RegisterGameHandlers(RpcDispatcher& rpc);

} // namespace mirelon::localserver
