#pragma once

#include "kernel/services/ServiceManager.h"
#include "server/transport/BaseService.h"
#include "server/transport/CorvaneJsonCall.h"
#include "store/manager/StorePaymentRecords.h"

#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>

namespace mirelon::store {

// The remote service "Payment" of the real-money store. Each request has a call object of its
// own and sends the one parameter `option` (null when none).
class StorePaymentService : public server::BaseService {
public:
    using Inject = kernel::Inject<server::IRemoteServices>;
    explicit StorePaymentService(server::IRemoteServices& remoting);

    using ErrorCallback = std::function<void(const server::WebError&)>;
    void GetPaymentPrototypes(const std::optional<std::string>& option,
                              std::function<void(const GetPaymentPrototypesResponse&)> onResult,
                              ErrorCallback onError);
    void GetStarterPackage(const std::optional<std::string>& option,
                           std::function<void(const VOPaymentConfig&)> onResult, ErrorCallback onError);

private:
    // Answered calls are kept: a reply may still refer to its call object.
    std::list<std::unique_ptr<server::CorvaneJsonCall<GetPaymentPrototypesResponse>>> _prototypeCalls;
    std::list<std::unique_ptr<server::CorvaneJsonCall<VOPaymentConfig>>> _starterpackCalls;
};

} // namespace mirelon::store
