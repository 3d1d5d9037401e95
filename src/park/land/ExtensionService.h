#pragma once

#include "kernel/services/ServiceManager.h"
#include "park/land/VOParkExtension.h"
#include "server/transport/BaseService.h"
#include "server/transport/CorvaneJsonCall.h"

#include <vector>

namespace mirelon::server {
class IRemoteServices;
}

namespace mirelon::park {

// The remote service "extension". The extensions arrive inside the park templates, so nothing
// sends this call; it is kept for the server's protocol.
class ExtensionService : public server::BaseService {
public:
    using Inject = kernel::Inject<server::IRemoteServices>;
    explicit ExtensionService(server::IRemoteServices& remoting);
    ~ExtensionService() override;

    void GetExtensions();

    server::CorvaneJsonCall<std::vector<VOParkExtension>> getExtensions;
};

} // namespace mirelon::park
