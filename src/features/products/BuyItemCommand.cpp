/*
 * Books a paid product purchase on a warehouse stack and then shows the player a matching effect.
 * Execution finds or makes the stack, raises its buy count and records its id, which Visit sends
 * as "user_product_id". Publishing picks between a price text over a placed entity and a collect
 * effect flying to the product area. The item, entity and warehouse are held without ownership, so
 * the caller must keep them alive until the command has finished using them.
 */
#include "features/products/BuyItemCommand.h"

#include "kernel/services/IMessageBus.h"
#include "kernel/services/ServiceLocator.h"
#include "park/placement/PlacementCommandSeams.h"
#include "park/placement/ShowTextEffectMessageMessage.h"
#include "server/account/IUserManager.h"
#include "server/seams/EffectMessage.h"
#include "server/seams/IEffectAnchors.h"
#include "server/seams/IProductManager.h"
#include "server/wallet/PaymentResponse.h"
#include "server/wallet/RefusedPayment.h"
#include "world/entities/GameEntity.h"
#include "world/entities/ISpatialModule.h"

#include <memory>

namespace mirelon::features {

// The payment is built from the modified price when one is given, while _shopPrice keeps the
// shop's price for UnitPrice and the price text. The product id is stored as a string of its own,
// but _item remains a reference that execution and publishing read later.
BuyItemCommand::BuyItemCommand(const server::IProduct& item, const server::VOPrice& shopPrice,
                               std::uint32_t amount, world::GameEntity* entity,
                               std::optional<server::VOPrice> modifiedPrice, bool addToWarehouse,
                               IPurchaseWarehouse* warehouse)
    : BasePaymentRequest(std::make_unique<server::VOPrice>(modifiedPrice.value_or(shopPrice)), amount),
      _item(item), _shopPrice(shopPrice), _warehouse(warehouse), _entity(entity),
      _addToWarehouse(addToWarehouse), _productId(item.Id().ToString()), _amount(amount) {
    if (auto* locator = kernel::ServiceLocator::Instance()) {
        _users = locator->GetService<server::IUserManager>();
    }
}

void BuyItemCommand::ActionDone(const server::ExecutionBatchResult& result) {
    // The base handles the result first; only then is the response looked at, and only a fault
    // triggers the re-read. ActionFailed below re-reads without looking at the response.
    PaymentRequestBase::ActionDone(result);
    if (Response() && Response()->Result() == server::PaymentResultIdent::Fault) {
        server::RereadPlayerRecord(_users, CommandName());
    }
}

void BuyItemCommand::ActionFailed(const server::ExecutionBatchResult& result) {
    PaymentRequestBase::ActionFailed(result);
    server::RereadPlayerRecord(_users, CommandName());
}

server::CommandResult BuyItemCommand::ValidatePaidCommand() const {
    // ExecutePaidCommand uses _warehouse without a check of its own, so this refusal is what
    // protects it.
    if (_warehouse == nullptr) {
        return server::CommandResult::Refused("no warehouse to book the purchase of " + _productId + " on",
                                              static_cast<std::int32_t>(server::PaymentFailure::Invalid));
    }
    if (_amount == 0) {
        return server::CommandResult::Refused("a purchase of no units of " + _productId,
                                              static_cast<std::int32_t>(server::PaymentFailure::Invalid));
    }
    return server::CommandResult::Passed();
}

void BuyItemCommand::ExecutePaidCommand() {
    const kernel::MongoId& id = _item.Id();
    const auto units = static_cast<std::int32_t>(_amount);
    IPurchaseStack* stack = _warehouse->GetWarehouseProductByTemplateId(id);
    if (_addToWarehouse) {
        // The result replaces the stack looked up above, because adding makes a stack when there
        // was none.
        stack = _warehouse->AddWarehouseProduct(id, units, true, false);
    } else if (stack == nullptr) {
        // Placed straight into the park: the stack only carries the purchase (an item never
        // placed, none in the warehouse).
        stack = _warehouse->AddWarehouseProduct(id, 1, true, false);
        if (stack != nullptr) {
            // One unit is added only to get a stack and is taken off again. A new stack thus goes
            // from 1 to 0 units, since the bought item stands in the park and not in the
            // warehouse.
            stack->Count(stack->Count() - 1);
        }
    }
    if (stack == nullptr) {
        return;
    }
    // Set before the buy count changes, so StackId names the stack that was booked.
    _stackId = stack->Id().ToString();
    stack->BuyCount(stack->BuyCount() + units);
    // Comes last so that one update stores both the count and the buy count. Buying 3 on a stack
    // with a buy count of 4 stores 7.
    _warehouse->UpdateWarehouseProduct(*stack);
}

void BuyItemCommand::PublishExecutionMessages() {
    if (_messageBus == nullptr) {
        return;
    }
    const server::IEffectAnchors* anchors = nullptr;
    if (auto* locator = kernel::ServiceLocator::Instance()) {
        anchors = locator->GetService<server::IEffectAnchors>();
    }
    // An entity without a spatial module has no cells to place the text over, so it takes the
    // collect effect instead.
    if (_entity != nullptr && _entity->Spatial() != nullptr) {
        _messageBus->Publish(park::ShowTextEffectMessageMessage(
            shared_from_this(), "-" + std::to_string(_shopPrice.Price()), {1.0f, 0.0f, 0.0f, 1.0f},
            _entity->Spatial()->OccupiedCells().CenterCell(), _shopPrice.GetIcon(), true));
        return;
    }
    server::CollectEffect effect = server::DropCollectEffect(_item.Skin(), _amount);
    // Without anchors the effect keeps the start and target that DropCollectEffect gave it. With
    // them it starts at the middle of the canvas, so an 800 by 600 canvas gives 400, 300.
    if (anchors != nullptr) {
        const server::ScreenPoint canvas = anchors->CanvasMainSize();
        effect.Start = {canvas.X / 2, canvas.Y / 2};
        effect.Target = anchors->ProductDropTarget();
    }
    _messageBus->Publish(server::EffectMessage(shared_from_this(), std::move(effect)));
}

} // namespace mirelon::features
