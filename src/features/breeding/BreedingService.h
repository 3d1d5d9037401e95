#pragma once

#include "kernel/services/ServiceManager.h"
#include "park/records/BreedingRecords.h"
#include "server/transport/BaseService.h"
#include "server/transport/CorvaneJsonCall.h"

#include <vector>

namespace mirelon::server {
class IRemoteServices;
}

namespace mirelon::features {

// The remote service "breeding".
class BreedingService : public server::BaseService {
public:
    using Inject = kernel::Inject<server::IRemoteServices>;
    explicit BreedingService(server::IRemoteServices& remoting);
    ~BreedingService() override;

    // Queues "getSlots" without parameters; the answer is the slot templates in display order.
    void GetBreedingSlots();

    server::CorvaneJsonCall<std::vector<park::VOBreedingSlotTemplate>> getBreedingSlots;
};

} // namespace mirelon::features
