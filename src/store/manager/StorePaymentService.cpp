/*
 * Sends the two requests of the "Payment" service, each through a new call object that the service
 * keeps in a list.
 */
#include "store/manager/StorePaymentService.h"

#include "server/transport/CorvaneJsonCallImpl.h"
#include "server/transport/IRemoteServices.h"

namespace mirelon::store {

StorePaymentService::StorePaymentService(server::IRemoteServices& remoting)
    : BaseService(remoting, "Payment") {}

void StorePaymentService::GetPaymentPrototypes(
    const std::optional<std::string>& option,
    std::function<void(const GetPaymentPrototypesResponse&)> onResult, ErrorCallback onError) {
    // The call is stored before it is started, so it is alive however early the reply comes.
    // Overlapping requests get separate objects and keep their callbacks apart.
    auto& call =
        _prototypeCalls.emplace_back(std::make_unique<server::CorvaneJsonCall<GetPaymentPrototypesResponse>>(
            *this, "getPaymentPrototypes"));
    call->Call(std::move(onResult), std::move(onError), option);
}

void StorePaymentService::GetStarterPackage(const std::optional<std::string>& option,
                                            std::function<void(const VOPaymentConfig&)> onResult,
                                            ErrorCallback onError) {
    // The list owns the call, and adding later ones does not move it.
    auto& call = _starterpackCalls.emplace_back(
        std::make_unique<server::CorvaneJsonCall<VOPaymentConfig>>(*this, "getStarterpack"));
    call->Call(std::move(onResult), std::move(onError), option);
}

} // namespace mirelon::store
