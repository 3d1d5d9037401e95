/*
 * Sets up the "getPremiumAccountTemplates" call of the remote service "premiumaccount" once, with
 * a waiting cursor, and sends that same call object again for each request.
 */
#include "store/premium/PremiumAccountService.h"

#include "server/transport/CorvaneJsonCallImpl.h"
#include "server/transport/IRemoteServices.h"

namespace mirelon::store {

PremiumAccountService::PremiumAccountService(server::IRemoteServices& remoting)
    : BaseService(remoting, "premiumaccount"),
      getPremiumAccountTemplates(*this, "getPremiumAccountTemplates", {.ShowWaitingCursor = true}) {}

PremiumAccountService::~PremiumAccountService() = default;

void PremiumAccountService::GetPremiumAccountTemplates() {
    server::SendRequest(getPremiumAccountTemplates);
}

} // namespace mirelon::store
