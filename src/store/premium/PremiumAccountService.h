#pragma once

#include "kernel/services/ServiceManager.h"
#include "server/transport/BaseService.h"
#include "server/transport/CorvaneJsonCall.h"

#include <nlohmann/json.hpp>

namespace mirelon::server {
class IRemoteServices;
}

namespace mirelon::store {

// The remote service "premiumaccount".
class PremiumAccountService : public server::BaseService {
public:
    using Inject = kernel::Inject<server::IRemoteServices>;
    explicit PremiumAccountService(server::IRemoteServices& remoting);
    ~PremiumAccountService() override;

    // Queues "getPremiumAccountTemplates" without parameters; the manager reads the answer.
    void GetPremiumAccountTemplates();

    server::CorvaneJsonCall<nlohmann::json> getPremiumAccountTemplates;
};

} // namespace mirelon::store
