/*
 * Sells one step of a product's buy limit. The stack is looked up before the charge, so that a
 * missing one refuses the purchase while nothing is paid yet, and again when the paid effect
 * raises its count. Since charge and raise happen locally before the server answers, both ways of
 * failing afterwards end in a fresh read of the player record.
 */
#include "server/wallet/ExtendBuyLimitCommand.h"

#include "kernel/services/ServiceLocator.h"
#include "server/account/IUserManager.h"
#include "server/seams/IProductManager.h"
#include "server/wallet/PaymentResponse.h"
#include "server/wallet/RefusedPayment.h"

#include <memory>

namespace mirelon::server {

// Copies the price and keeps the product's id as text, so neither argument has to outlive the
// constructor.
ExtendBuyLimitCommand::ExtendBuyLimitCommand(const IProduct& product, const VOPrice& price,
                                             std::int32_t increaseAmount)
    : BasePaymentRequest(std::make_unique<VOPrice>(price), 1), _productId(product.Id().ToString()),
      _increaseAmount(increaseAmount) {
    if (auto* locator = kernel::ServiceLocator::Instance()) {
        _products = locator->GetService<IProductManager>();
        _users = locator->GetService<IUserManager>();
    }
}

// Searches anew on each call and keeps no pointer between check and effect. The cast gives nullptr
// both for a product that was not found and for one that is no extendable stack.
IExtendableStack* ExtendBuyLimitCommand::LimitStack() const {
    if (_products == nullptr) {
        return nullptr;
    }
    return dynamic_cast<IExtendableStack*>(
        _products->GetWarehouseProductByTemplateId(kernel::MongoId(_productId), nullptr, false, true));
}

CommandResult ExtendBuyLimitCommand::ValidatePaidCommand() const {
    if (LimitStack() == nullptr) {
        return CommandResult::Refused("no warehouse stack of " + _productId + " to raise the buy limit on",
                                      static_cast<std::int32_t>(PaymentFailure::Invalid));
    }
    return CommandResult::Passed();
}

// Needs no null test because ValidatePaidCommand found the stack first. The step is added to what
// was bought before: 10 extensions and a step of 5 make 15.
void ExtendBuyLimitCommand::ExecutePaidCommand() {
    IExtendableStack* stack = LimitStack();
    stack->ExtendedBuyCount(stack->ExtendedBuyCount() + _increaseAmount);
    _products->UpdateWarehouseProduct(*stack);
}

void ExtendBuyLimitCommand::ActionDone(const ExecutionBatchResult& result) {
    // The base has to run first, as it reads the payment answer that Response() gives below.
    PaymentRequestBase::ActionDone(result);
    if (Response() && Response()->Result() == PaymentResultIdent::Fault) {
        RereadPlayerRecord(_users, CommandName());
    }
}

// A failed call brings no payment result to examine, so the record is read again in each case.
void ExtendBuyLimitCommand::ActionFailed(const ExecutionBatchResult& result) {
    PaymentRequestBase::ActionFailed(result);
    RereadPlayerRecord(_users, CommandName());
}

} // namespace mirelon::server
