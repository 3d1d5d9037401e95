#pragma once

#include "boosters/BoosterRecords.h"
#include "kernel/services/ServiceManager.h"
#include "server/transport/BaseService.h"
#include "server/transport/CorvaneJsonCall.h"

#include <nlohmann/json.hpp>
#include <vector>

namespace mirelon::server {
class IRemoteServices;
}

namespace mirelon::boosters {

// The remote service "booster". Each call shows the waiting cursor.
class BoosterService : public server::BaseService {
public:
    using Inject = kernel::Inject<server::IRemoteServices>;
    explicit BoosterService(server::IRemoteServices& remoting);
    ~BoosterService() override;

    // Queues "getBoosterTemplates" without parameters; the reply lists every template. It is kept
    // as JSON, so that one bad template is left out alone (ReadBoosterTemplates).
    void GetBoosterTemplates();
    // Queues "getBoosterConfig" without parameters; the reply lists the timed configurations.
    void GetBoosterConfig();

    server::CorvaneJsonCall<nlohmann::json> getBoosterTemplates;
    server::CorvaneJsonCall<std::vector<VOBoosterConfigTemplate>> getBoosterConfig;
};

} // namespace mirelon::boosters
