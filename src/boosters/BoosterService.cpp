/*
 * Binds two calls to the remote service "booster", both showing the waiting cursor. The Get
 * methods return no data themselves: they hand their call object to SendRequest and come back at
 * once.
 */
#include "boosters/BoosterService.h"

#include "server/transport/CorvaneJsonCallImpl.h"
#include "server/transport/IRemoteServices.h"

namespace mirelon::boosters {

BoosterService::BoosterService(server::IRemoteServices& remoting)
    : BaseService(remoting, "booster"),
      getBoosterTemplates(*this, "getBoosterTemplates", {.ShowWaitingCursor = true}),
      getBoosterConfig(*this, "getBoosterConfig", {.ShowWaitingCursor = true}) {}

BoosterService::~BoosterService() = default;

void BoosterService::GetBoosterTemplates() {
    server::SendRequest(getBoosterTemplates);
}

void BoosterService::GetBoosterConfig() {
    server::SendRequest(getBoosterConfig);
}

} // namespace mirelon::boosters
