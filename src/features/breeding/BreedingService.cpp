/*
 * Binds the typed "getSlots" call to the remote service "breeding"; GetBreedingSlots only sends
 * the request, and the slot templates come back through the public call object.
 */
#include "features/breeding/BreedingService.h"

#include "server/transport/CorvaneJsonCallImpl.h"
#include "server/transport/IRemoteServices.h"

namespace mirelon::features {

BreedingService::BreedingService(server::IRemoteServices& remoting)
    : BaseService(remoting, "breeding"), getBreedingSlots(*this, "getSlots", {.ShowWaitingCursor = true}) {}

BreedingService::~BreedingService() = default;

void BreedingService::GetBreedingSlots() {
    server::SendRequest(getBreedingSlots);
}

} // namespace mirelon::features
