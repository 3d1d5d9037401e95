#include "localserver/handlers/GameHandlers.h"

#include "localserver/RpcDispatcher.h"
#include "localserver/handlers/CommandHandlers.h"
#include "localserver/handlers/ConstructionHandlers.h"
#include "localserver/handlers/LocalisationHandlers.h"
#include "localserver/handlers/ParkHandlers.h"
#include "localserver/handlers/ParkObjectHandlers.h"
#include "localserver/handlers/SimulationHandlers.h"
#include "localserver/handlers/UserHandlers.h"
#include "localserver/handlers/UtilHandlers.h"

namespace mirelon::localserver {

void RegisterGameHandlers(RpcDispatcher& rpc) {
    RegisterUserHandlers(rpc);
    RegisterUtilHandlers(rpc);
    RegisterLocalisationHandlers(rpc); // replaces util's text methods
    RegisterCommandHandlers(rpc);
    RegisterParkHandlers(rpc);
    RegisterParkObjectHandlers(rpc);
    RegisterConstructionHandlers(rpc);
    RegisterSimulationHandlers(rpc);
}

} // namespace mirelon::localserver
