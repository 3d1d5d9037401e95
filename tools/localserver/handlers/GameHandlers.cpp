#include "localserver/handlers/GameHandlers.h"

#include "localserver/RpcDispatcher.h"
#include "localserver/handlers/CommandHandlers.h"

namespace mirelon::localserver {

void RegisterGameHandlers(RpcDispatcher& rpc) {
    (void)rpc;
    RegisterCommandHandlers(rpc);
}

} // namespace mirelon::localserver
