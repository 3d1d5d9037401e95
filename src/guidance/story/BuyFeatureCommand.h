#pragma once

#include "server/seams/IUnlockManager.h"
#include "server/wallet/BasePaymentRequest.h"
#include "server/wallet/VOPrice.h"

#include <string>

namespace mirelon::guidance {

// Buys a locked feature with one of its buy options ("buyFeature"): a paid command, so the price
// is checked before anything changes, charged as its first local step and sent as "price_payed";
// the feature then unlocks at once.
class BuyFeatureCommand : public server::BasePaymentRequest<BuyFeatureCommand> {
public:
    BuyFeatureCommand(server::UnlockFeature feature, std::string buyOptionId, const server::VOPrice& price,
                      server::IUnlockManager& unlocks);

    std::string CommandName() const override { return "buyFeature"; }
    template <class V> void Visit(V& v) {
        v("feature", _feature);
        v("buy_option_id", _buyOptionId);
    }

    server::UnlockFeature Feature() const { return _feature; }

protected:
    void ExecutePaidCommand() override;
    void PublishExecutionMessages() override;

private:
    server::UnlockFeature _feature;
    std::string _buyOptionId;
    server::IUnlockManager& _unlocks;
};

} // namespace mirelon::guidance
