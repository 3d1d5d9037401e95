/*
 * Sends a portal token pair to the game server, either to log in or to link accounts. Both
 * requests only start the call; callers get the typed replies through the public call members.
 */
#include "services/portal/MirelonBackendPortalService.h"

#include "server/account/UserService.h"
#include "server/transport/CorvaneJsonCallImpl.h"
#include "services/portal/PortalRecords.h"

namespace mirelon::services::portal {

MirelonBackendPortalService::MirelonBackendPortalService(server::IRemoteServices& remoting,
                                                         server::UserService& users)
    : BaseService(remoting, "loginPortal"), loginPortal(*this, "login", {.ShowWaitingCursor = true}),
      validatePortal(*this, "validate", {.ShowWaitingCursor = true}), _users(users) {}

void MirelonBackendPortalService::LoginPortal(const PortalLoginResponse& response) {
    // The arguments are positional: token, secret, then the client description.
    server::SendRequest(loginPortal, response.AccessToken, response.Secret,
                        _users.GetClientInfo(response.Language));
}

void MirelonBackendPortalService::ValidatePortal(const PortalLoginResponse& response) {
    // Sends the same pair in the same order, but without a client description.
    server::SendRequest(validatePortal, response.AccessToken, response.Secret);
}

} // namespace mirelon::services::portal
