#include "server/wallet/MirelonInternalPaymentService.h"

#include "platform/core/Log.h"
#include "server/transport/CorvaneJsonCallImpl.h"
#include "server/transport/IRemoteServices.h"

namespace mirelon::server {

namespace {

template <class T> void Send(CorvaneJsonCall<T>& call) {
    IRemoteServices* remoting = call.Service().RemoteServices();
    if (remoting == nullptr) {
        platform::EngineLog::Error("[Payment:r] no remote services for \"" + call.Method() + "\"");
        return;
    }
    auto message = remoting->CreateMessage();
    call.PrepareMessage(*message);
    remoting->QueueMessage(call, message);
}

} // namespace

MirelonInternalPaymentService::MirelonInternalPaymentService(IRemoteServices* remoting)
    : BaseService(remoting, "payment"),
      getSpecialOffers(*this, "getSpecialOffers", {.ShowWaitingCursor = true}),
      getPromoRewards(*this, "getPromoRewards", {.ShowWaitingCursor = true}),
      getPaymentEvent(*this, "getPaymentEvent", {.ShowWaitingCursor = true}) {}

void MirelonInternalPaymentService::GetSpecialOffers() {
    Send(getSpecialOffers);
}
void MirelonInternalPaymentService::GetPromoRewards() {
    Send(getPromoRewards);
}
void MirelonInternalPaymentService::GetPaymentEvent() {
    Send(getPaymentEvent);
}

void MirelonInternalPaymentService::GetBuyOptions(const std::optional<std::string>& option,
                                                  BuyOptionsCallback resultCallback,
                                                  ErrorCallback errorCallback) {
    IRemoteServices* remoting = RemoteServices();
    if (remoting == nullptr) {
        platform::EngineLog::Error("[Payment:r] no remote services for \"getBuyOptions\"");
        return;
    }
    // Answered calls are kept: a reply may still refer to its call object.
    auto& call = _buyOptionCalls.emplace_back(std::make_unique<CorvaneJsonCall<std::vector<VOBuyOption>>>(
        *this, "getBuyOptions", CallOptions{.ShowWaitingCursor = true}));
    call->Call(std::move(resultCallback), std::move(errorCallback), option);
}

} // namespace mirelon::server
