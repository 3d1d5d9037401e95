#pragma once

#include "kernel/services/ServiceManager.h"
#include "server/transport/BaseService.h"
#include "server/transport/CorvaneJsonCall.h"
#include "server/wallet/VOBuyOption.h"
#include "server/wallet/VOPromoRewardTemplate.h"

#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::server {

// The remote service "payment": the wallet's server calls. Every call object shows the waiting
// cursor.
class MirelonInternalPaymentService : public BaseService {
public:
    using Inject = kernel::Inject<IRemoteServices>;
    explicit MirelonInternalPaymentService(IRemoteServices& remoting);

    using BuyOptionsCallback = std::function<void(const std::vector<VOBuyOption>&)>;
    using ErrorCallback = std::function<void(const WebError&)>;

    // A call object of its own per request, sent once with the one parameter `option`
    // (null when empty).
    void GetBuyOptions(const std::optional<std::string>& option, BuyOptionsCallback resultCallback,
                       ErrorCallback errorCallback);

    // Sent without parameters; handlers are added to the call objects below.
    void GetSpecialOffers();
    void GetPromoRewards();
    void GetPaymentEvent();

    // Special-offer templates of the offers area.
    CorvaneJsonCall<std::vector<nlohmann::json>> getSpecialOffers;
    CorvaneJsonCall<std::vector<VOPromoRewardTemplate>> getPromoRewards;
    // The store's payment event record.
    CorvaneJsonCall<nlohmann::json> getPaymentEvent;

private:
    std::list<std::unique_ptr<CorvaneJsonCall<std::vector<VOBuyOption>>>> _buyOptionCalls;
};

} // namespace mirelon::server
