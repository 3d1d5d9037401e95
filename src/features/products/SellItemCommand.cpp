/*
 * Sells units out of a warehouse stack in one command. The constructor fixes the unit price and
 * copies the ids, so the gain stays known after the stack is gone. Validation must pass before
 * execution, which dereferences the wallet, the warehouse and the stack unchecked. Execution
 * credits the wallet, lowers the buy count, takes the units out and counts them; publishing then
 * sends the coin effect from the stored cell.
 */
#include "features/products/SellItemCommand.h"

#include "features/products/BuyItemCommand.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/ServiceLocator.h"
#include "park/records/WarehouseProductInfo.h"
#include "server/account/IStatistics.h"
#include "server/account/IUserManager.h"
#include "server/seams/EffectMessage.h"
#include "server/seams/IEffectAnchors.h"
#include "server/seams/IProductManager.h"
#include "server/wallet/BalanceChange.h"
#include "server/wallet/IBalanceProvider.h"
#include "server/wallet/RefusedPayment.h"

#include <algorithm>
#include <cmath>

namespace mirelon::features {

namespace {

// Null both without a locator and for a service it does not have, so callers test one pointer.
template <class T> T* Service() {
    auto* locator = kernel::ServiceLocator::Instance();
    return locator != nullptr ? locator->GetService<T>() : nullptr;
}

} // namespace

std::int32_t CalculateAnimalSellPrice(std::int32_t sellPrice, std::uint32_t shopCategory,
                                      const park::WarehouseProductInfo* info, float levelSellFactor) {
    if (shopCategory != AnimalShopCategory || info == nullptr) {
        return sellPrice;
    }
    const std::int32_t level = info->Level();
    // The division by 100 is done in integers first, so a price below 100 earns no bonus at any
    // level, and level 1 earns none at any price. Price 1250, level 4, factor 0.1: 0.1 × 3 × 12 =
    // 3.6, floored to 3, so 1253.
    const float bonus = levelSellFactor * static_cast<float>(level - 1) * static_cast<float>(sellPrice / 100);
    return sellPrice + static_cast<std::int32_t>(std::floor(bonus));
}

SellItemCommand::SellItemCommand(park::IWarehouseStack& stack, const server::IProduct& product,
                                 std::int32_t shopSellPrice, std::int32_t amount,
                                 std::optional<world::Cell> cell)
    : _stack(&stack), _balance(Service<server::IBalanceProvider>()),
      _productManager(Service<server::IProductManager>()), _productId(product.Id().ToString()),
      _amount(amount), _stackId(stack.Id().ToString()), _cell(cell) {
    // Without the service or the constant the factor is 0 and the unit price is the shop's sell
    // price.
    const auto* constants = Service<kernel::IGameConstants>();
    const float factor = constants != nullptr && constants->HasConstant(LevelSellFactorConstant)
                             ? constants->GetNumber(LevelSellFactorConstant)
                             : 0.0f;
    _unitPrice = CalculateAnimalSellPrice(shopSellPrice, product.ShopCategory(), stack.Info(), factor);
}

server::CommandResult SellItemCommand::ValidateExecution() const {
    if (_balance == nullptr || _productManager == nullptr) {
        return server::CommandResult::Refused("no wallet or warehouse to sell into");
    }
    // The null test comes first because execution clears the pointer; a second validation is then
    // refused instead of reading a stack that may be gone.
    if (_stack == nullptr || _amount < 1 || _amount > _stack->Count()) {
        return server::CommandResult::Refused("cannot sell " + std::to_string(_amount) + " of the " +
                                              std::to_string(_stack != nullptr ? _stack->Count() : 0) +
                                              " units of stack " + _stackId);
    }
    return server::CommandResult::Passed();
}

void SellItemCommand::ExecuteCommand() {
    _balance->UpdateBalance(server::BalanceChange(Gain(), 0));
    // Selling gives back room under the buy limit, which counts on the stack without extra data.
    server::IWarehouseProduct* found =
        _productManager->GetWarehouseProductByTemplateId(kernel::MongoId(_productId), nullptr, false, true);
    // A cast of null yields null, so a product without such a stack skips this step.
    if (auto* limitStack = dynamic_cast<IPurchaseStack*>(found)) {
        // Selling 5 with a buy count of 3 leaves 0, not -2.
        limitStack->BuyCount(std::max(limitStack->BuyCount() - _amount, 0));
        // When the limit stack is the sold stack itself, the update further down already covers
        // it. Both sides are compared as the same base type.
        if (found != static_cast<server::IWarehouseProduct*>(_stack)) {
            _productManager->UpdateWarehouseProduct(*found);
        }
    }
    // The id is copied and the pointer cleared before the removal, which may drop the stack;
    // nothing after this may use _stack.
    const kernel::MongoId stackId = _stack->Id();
    _productManager->UpdateWarehouseProduct(*_stack);
    _stack = nullptr;
    _productManager->RemoveWarehouseProduct(stackId, _amount, false);
    if (_statistics != nullptr) {
        _statistics->IncrementStat("_sold", _amount);
        _statistics->IncrementStat(_productId + "_sold", _amount);
    }
}

void SellItemCommand::PublishExecutionMessages() {
    if (_messageBus == nullptr) {
        return;
    }
    // Gain reads just the stored price and amount, so it works although the stack pointer is
    // already cleared. Without anchors the effect still goes out, with its start and target as
    // created.
    server::CollectEffect effect = server::DropCollectEffect("coin_big", Gain());
    if (const auto* anchors = Service<server::IEffectAnchors>()) {
        if (_cell) {
            effect.Start = anchors->CellToScreenPosition(_cell->X(), _cell->Y());
        } else {
            const server::ScreenPoint canvas = anchors->CanvasMainSize();
            effect.Start = {canvas.X / 2, canvas.Y / 2};
        }
        effect.Target = anchors->DefaultCurrencyTarget();
    }
    // shared_from_this needs the command to be owned by a shared_ptr.
    _messageBus->Publish(server::EffectMessage(shared_from_this(), std::move(effect)));
}

void SellItemCommand::ActionFailed(const server::ExecutionBatchResult& result) {
    Command::ActionFailed(result);
    server::RereadPlayerRecord(Service<server::IUserManager>(), CommandName());
}

} // namespace mirelon::features
