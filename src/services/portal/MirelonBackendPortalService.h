#pragma once

#include "kernel/services/ServiceManager.h"
#include "server/account/LoginRecords.h"
#include "server/transport/BaseService.h"
#include "server/transport/CorvaneJsonCall.h"

namespace mirelon::server {
class UserService;
}

namespace mirelon::services::portal {

struct PortalLoginResponse;

// The game server's "loginPortal": logging in with a portal token pair, and linking the current
// game account to the portal account behind a pair.
class MirelonBackendPortalService : public server::BaseService {
public:
    using Inject = kernel::Inject<server::IRemoteServices, server::UserService>;
    MirelonBackendPortalService(server::IRemoteServices& remoting, server::UserService& users);

    // The client description goes in the portal account's language, else the device's.
    void LoginPortal(const PortalLoginResponse& response);
    void ValidatePortal(const PortalLoginResponse& response);

    server::CorvaneJsonCall<server::LoginActionResponse> loginPortal;
    server::CorvaneJsonCall<server::ValidatePortalLoginResponse> validatePortal;

private:
    server::UserService& _users;
};

} // namespace mirelon::services::portal
