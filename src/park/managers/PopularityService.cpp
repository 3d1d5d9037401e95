/*
 * Sends the "park" service's getPopularityTemplates request through one call object, built
 * together with the service, asking for a waiting cursor and reused by each GetPopularityTemplates
 * call.
 */
#include "park/managers/PopularityService.h"

#include "server/transport/CorvaneJsonCallImpl.h"
#include "server/transport/IRemoteServices.h"

namespace mirelon::park {

PopularityService::PopularityService(server::IRemoteServices& remoting)
    : BaseService(remoting, "park"),
      getPopularityTemplates(*this, "getPopularityTemplates", {.ShowWaitingCursor = true}) {}

PopularityService::~PopularityService() = default;

void PopularityService::GetPopularityTemplates() {
    server::SendRequest(getPopularityTemplates);
}

} // namespace mirelon::park
