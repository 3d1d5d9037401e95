/*
 * Sends the wallet's requests to the remote "payment" service in two ways. Special offers,
 * promotion rewards and the payment event each have one lasting call object, whose handlers must
 * be added before the request is sent. Buy options get a new call object and their own callbacks
 * with each request.
 */
#include "server/wallet/MirelonInternalPaymentService.h"

#include "platform/core/Log.h"
#include "server/transport/CorvaneJsonCallImpl.h"
#include "server/transport/IRemoteServices.h"

namespace mirelon::server {

MirelonInternalPaymentService::MirelonInternalPaymentService(IRemoteServices& remoting)
    : BaseService(remoting, "payment"),
      getSpecialOffers(*this, "getSpecialOffers", {.ShowWaitingCursor = true}),
      getPromoRewards(*this, "getPromoRewards", {.ShowWaitingCursor = true}),
      getPaymentEvent(*this, "getPaymentEvent", {.ShowWaitingCursor = true}) {}

// Takes no callback: the answer reaches whoever added a handler to getSpecialOffers. The two
// methods below work alike.
void MirelonInternalPaymentService::GetSpecialOffers() {
    SendRequest(getSpecialOffers);
}
void MirelonInternalPaymentService::GetPromoRewards() {
    SendRequest(getPromoRewards);
}
void MirelonInternalPaymentService::GetPaymentEvent() {
    SendRequest(getPaymentEvent);
}

void MirelonInternalPaymentService::GetBuyOptions(const std::optional<std::string>& option,
                                                  BuyOptionsCallback resultCallback,
                                                  ErrorCallback errorCallback) {
    // Answered calls are kept: a reply may still refer to its call object.
    auto& call = _buyOptionCalls.emplace_back(std::make_unique<CorvaneJsonCall<std::vector<VOBuyOption>>>(
        *this, "getBuyOptions", CallOptions{.ShowWaitingCursor = true}));
    // The callbacks belong to this one call, so two requests under way at once cannot receive each
    // other's answers.
    call->Call(std::move(resultCallback), std::move(errorCallback), option);
}

} // namespace mirelon::server
