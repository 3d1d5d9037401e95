#include "guidance/story/BuyFeatureCommand.h"

#include "kernel/services/IMessageBus.h"
#include "ui/hud/UnlockMessages.h"

#include <memory>
#include <utility>

namespace mirelon::guidance {

BuyFeatureCommand::BuyFeatureCommand(server::UnlockFeature feature, std::string buyOptionId,
                                     const server::VOPrice& price, server::IUnlockManager& unlocks)
    : BasePaymentRequest(std::make_unique<server::VOPrice>(price), 1), _feature(feature),
      _buyOptionId(std::move(buyOptionId)), _unlocks(unlocks) {}

void BuyFeatureCommand::ExecutePaidCommand() {
    _unlocks.UnlockFeature(_feature);
}

void BuyFeatureCommand::PublishExecutionMessages() {
    // Announced again although the unlock already did: the bought feature's listeners (a popup
    // that offered it) hear of the purchase even when the feature was open already.
    if (_messageBus != nullptr) {
        _messageBus->Publish(ui::UnlockedNewFeatureMessage(shared_from_this(), _feature));
    }
}

} // namespace mirelon::guidance
