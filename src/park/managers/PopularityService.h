#pragma once

#include "kernel/services/ServiceManager.h"
#include "park/records/SeamRecords.h"
#include "server/transport/BaseService.h"
#include "server/transport/CorvaneJsonCall.h"

#include <vector>

namespace mirelon::server {
class IRemoteServices;
}

namespace mirelon::park {

// The popularity-level table of the remote service "park".
class PopularityService : public server::BaseService {
public:
    using Inject = kernel::Inject<server::IRemoteServices>;
    explicit PopularityService(server::IRemoteServices& remoting);
    ~PopularityService() override;

    // Queues the request; the answer reaches every handler of the call object's events.
    void GetPopularityTemplates();

    server::CorvaneJsonCall<std::vector<VOPopularityLevelTemplate>> getPopularityTemplates;
};

} // namespace mirelon::park
