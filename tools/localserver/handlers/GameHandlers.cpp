#include "localserver/handlers/GameHandlers.h"

#include "localserver/RpcDispatcher.h"

namespace mirelon::localserver {

void RegisterGameHandlers(RpcDispatcher& rpc) {
    (void)rpc;
}

} // namespace mirelon::localserver
