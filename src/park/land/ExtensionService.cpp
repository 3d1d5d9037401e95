/*
 * Binds the call object to this service under its remote name, so GetExtensions only has to pass
 * it to the shared request helper.
 */
#include "park/land/ExtensionService.h"

#include "server/transport/CorvaneJsonCallImpl.h"
#include "server/transport/IRemoteServices.h"

namespace mirelon::park {

ExtensionService::ExtensionService(server::IRemoteServices& remoting)
    : BaseService(remoting, "extension"), getExtensions(*this, "getExtensions") {}

ExtensionService::~ExtensionService() = default;

void ExtensionService::GetExtensions() {
    server::SendRequest(getExtensions);
}

} // namespace mirelon::park
