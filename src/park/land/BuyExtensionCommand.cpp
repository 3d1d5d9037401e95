/*
 * Pays for a park extension and undoes the purchase when the payment is refused. The constructor
 * copies the id and price and works out the centre cell, so the extension object isn't needed
 * afterwards. Execution counts the purchase and shows the price as floating text; the server's
 * answer then arrives in ActionDone or ActionFailed, and a refusal in either leads to Revoke.
 */
#include "park/land/BuyExtensionCommand.h"

#include "kernel/services/IMessageBus.h"
#include "kernel/services/ServiceLocator.h"
#include "park/land/IExtensionManager.h"
#include "park/land/VOParkExtension.h"
#include "park/placement/PlacementCommandSeams.h"
#include "park/placement/ShowTextEffectMessageMessage.h"
#include "platform/core/Log.h"
#include "server/account/IStatistics.h"
#include "server/account/IUserManager.h"
#include "server/account/UserService.h"
#include "server/wallet/PaymentResponse.h"

#include <memory>

namespace mirelon::park {

// The centre uses integer division: CellX 10 with Width 5 gives 10 + 2 = 12. The sums are formed
// in 64 bits. An extension id without a value becomes an empty string.
BuyExtensionCommand::BuyExtensionCommand(const IParkExtension& extension, const server::VOPrice& price)
    : BasePaymentRequest(std::make_unique<server::VOPrice>(price), 1),
      _extensionId(extension.id().Value().value_or("")), _price(price),
      _centre(world::Cell::GetCell(std::int64_t{extension.CellX()} + extension.Width() / 2,
                                   std::int64_t{extension.CellY()} + extension.Height() / 2)) {
    if (auto* locator = kernel::ServiceLocator::Instance()) {
        _extensions = locator->GetService<IExtensionManager>();
    }
}

void BuyExtensionCommand::ExecutePaidCommand() {
    if (_statistics != nullptr) {
        _statistics->IncrementStat("park_extended", 1);
    }
}

// A price of 500 shows as "-500" over the centre cell. shared_from_this requires the command to be
// held by a shared_ptr.
void BuyExtensionCommand::PublishExecutionMessages() {
    if (_messageBus == nullptr) {
        return;
    }
    _messageBus->Publish(ShowTextEffectMessageMessage(shared_from_this(),
                                                      "-" + std::to_string(_price.Price()), {1, 0, 0, 1},
                                                      _centre, _price.GetIcon(), true));
}

// An answer that arrived can still carry a refusal, so the result is checked for Fault once the
// base has handled it. Without a response nothing is revoked.
void BuyExtensionCommand::ActionDone(const server::ExecutionBatchResult& result) {
    PaymentRequestBase::ActionDone(result);
    if (Response() && Response()->Result() == server::PaymentResultIdent::Fault) {
        Revoke();
    }
}

void BuyExtensionCommand::ActionFailed(const server::ExecutionBatchResult& result) {
    PaymentRequestBase::ActionFailed(result);
    Revoke();
}

// Both steps are independent: the wallet is read again even when there is no extension manager.
void BuyExtensionCommand::Revoke() {
    if (_extensions != nullptr) {
        _extensions->RevokeExtension(_extensionId);
    }
    // The price was taken locally; the server's record says what the player really holds.
    auto* locator = kernel::ServiceLocator::Instance();
    auto* users = locator != nullptr ? locator->GetService<server::IUserManager>() : nullptr;
    if (users != nullptr) {
        users->GetUserService().GetUser();
    } else {
        platform::EngineLog::Error(
            "[Payment:r]buyExtension failed and no player service can re-read the wallet");
    }
}

} // namespace mirelon::park
