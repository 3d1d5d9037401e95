#include "server/wallet/MirelonInternalPaymentService.h"

#include "platform/core/Log.h"
#include "server/transport/CorvaneJsonCallImpl.h"
#include "server/transport/IRemoteServices.h"

namespace mirelon::server {

MirelonInternalPaymentService::MirelonInternalPaymentService(IRemoteServices* remoting) : BaseService(remoting, "payment") {}

void MirelonInternalPaymentService::GetBuyOptions(const std::optional<std::string>& option, BuyOptionsCallback resultCallback,
                                                  ErrorCallback errorCallback) {
    IRemoteServices* remoting = RemoteServices();
    if (remoting == nullptr) {
        platform::EngineLog::Error("[Payment:r] no remote services for \"getBuyOptions\"");
        return;
    }
    // Answered calls are kept: a reply may still refer to its call object.
    auto& call = _buyOptionCalls.emplace_back(
        std::make_unique<CorvaneJsonCall<std::vector<VOBuyOption>>>(*this, "getBuyOptions", true));
    call->Call(std::move(resultCallback), std::move(errorCallback), option);
}

} // namespace mirelon::server
