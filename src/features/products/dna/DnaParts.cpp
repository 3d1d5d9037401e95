/*
 * Prices the completing and milling of part stacks and carries both out as commands. The free
 * functions compute a price from the part's data, the count and an optional running event; the
 * command constructors call them once and keep the result. Validation has to pass before
 * execution, because the execute steps dereference the manager, part and wallet unchecked. Both
 * commands lower the buy count, take the units off the stack and announce the changed stack before
 * they hand out the result or the amber. Publishing the effect comes last, as it uses values
 * stored earlier.
 */
#include "features/products/dna/DnaParts.h"

#include "features/products/ProductManager.h"
#include "features/products/VOProduct.h"
#include "features/products/VOWarehouseProduct.h"
#include "features/products/dna/DnaWindow.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/ServiceLocator.h"
#include "platform/core/Log.h"
#include "server/account/IStatistics.h"
#include "server/seams/EffectMessage.h"
#include "server/seams/IEffectAnchors.h"
#include "server/seams/IProductManager.h"
#include "server/wallet/BalanceChange.h"
#include "server/wallet/IBalanceProvider.h"
#include "server/wallet/PaymentFailure.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace mirelon::features {

namespace {

// Reads the global locator, unlike the popups, which use the locator they were given. Null when
// there is no locator or no such service.
template <class T> T* Service() {
    auto* locator = kernel::ServiceLocator::Instance();
    return locator != nullptr ? locator->GetService<T>() : nullptr;
}

ProductManager* Manager() {
    return dynamic_cast<ProductManager*>(Service<server::IProductManager>());
}

const IDnaBoosterEvent* RunningBoosterEvent() {
    const auto* events = Service<IDnaBoosterEvents>();
    return events != nullptr ? events->ActiveBoosterEvent() : nullptr;
}

// Prefers the product linked to the stack and falls back to a lookup by product id, so a stack
// whose link is not set can still be priced. Null when neither finds one.
const VOProduct* PartOf(const VOWarehouseProduct& stack, const ProductManager* manager) {
    if (const auto* product = dynamic_cast<const VOProduct*>(stack.Product)) {
        return product;
    }
    return manager != nullptr ? manager->FindProduct(stack.Product_id) : nullptr;
}

server::VOPrice PriceOf(std::int64_t amount, server::Currency currency) {
    // The clamp has to come before the cast: without it -1 would wrap to 4294967295, and an amount
    // above the 32-bit range would turn into a small price.
    const auto clamped = static_cast<std::uint32_t>(
        std::clamp<std::int64_t>(amount, 0, std::numeric_limits<std::uint32_t>::max()));
    return server::VOPrice(clamped, currency, false, false);
}

// The buy count of a part lives on its stack without extra data; parts used or milled give it back.
void LowerBuyCount(ProductManager& manager, const std::string& productId, std::int32_t used) {
    if (VOWarehouseProduct* limitStack = manager.LimitStack(productId)) {
        // Stops at 0, so giving back 5 on a buy count of 3 leaves 0. A product without a limit
        // stack has nothing to lower.
        limitStack->StackBuyCount = std::max(limitStack->StackBuyCount - used, 0);
    }
}

// Starts the effect in the middle of the canvas, at 960, 540 for a canvas of 1920 by 1080. Without
// anchors the start and target stay as DropCollectEffect made them.
server::CollectEffect CentredEffect(std::string sprite, std::int64_t amount, const char* effectName) {
    server::CollectEffect effect = server::DropCollectEffect(std::move(sprite), amount);
    effect.EffectName = effectName;
    if (const auto* anchors = Service<server::IEffectAnchors>()) {
        const server::ScreenPoint canvas = anchors->CanvasMainSize();
        effect.Start = {canvas.X / 2, canvas.Y / 2};
        effect.Target = anchors->ProductDropTarget();
    }
    return effect;
}

} // namespace

server::VOPrice DnaBoosterEventRules::GetDiscountedCompletionPrice(const server::VOPrice& price) const {
    auto cloned = price.Clone(static_cast<float>(_completionDiscount), false);
    // The price is copied out before the clone goes out of scope. The cast depends on
    // VOPrice::Clone returning a VOPrice.
    return *static_cast<server::VOPrice*>(cloned.get());
}

server::VOPrice DnaBoosterEventRules::GetBonussedAmberGain(const server::VOPrice& gain) const {
    auto cloned = gain.Clone(static_cast<float>(_amberBonus), true);
    server::VOPrice result = *static_cast<server::VOPrice*>(cloned.get());
    // The gain mark is set on the copy itself, so it holds whatever the clone carried over.
    result.IsPriceGain(true);
    return result;
}

// Multiplies the missing parts by the price of one part. With 10 required, 7 held and 50 per part
// the price is 150; with 12 held the product is negative and becomes 0. A part without convertible
// or crafting data also costs 0, in the currency asked for.
server::VOPrice DnaCompletionPrice(const VOProduct& part, std::int32_t count, bool premium,
                                   const IDnaBoosterEvent* event) {
    const server::Currency currency = premium ? server::Currency::Premium : server::Currency::Amber;
    if (!part.ConvertibleData() || !part.CraftingData()) {
        return PriceOf(0, currency);
    }
    // Widened to 64 bits first, so neither the subtraction nor the multiplication below overflows
    // at 32 bits.
    const std::int64_t missing = static_cast<std::int64_t>(part.ConvertibleData()->RequiredAmount) - count;
    const std::int64_t perPart =
        premium ? part.CraftingData()->AlternativePrice : part.CraftingData()->RequiredAmber;
    const server::VOPrice price = PriceOf(std::max<std::int64_t>(missing * perPart, 0), currency);
    // A price of 0 skips the event, so a completion with all parts stays free whatever the event's
    // rules do.
    if (event != nullptr && price.Price() != 0) {
        return event->GetDiscountedCompletionPrice(price);
    }
    return price;
}

// Multiplies the gain of one part by the amount: a gain of 4 for 3 parts is 12 before a bonus. An
// amount below 1, missing data or a gain that is not positive gives 0, and the event is not asked.
std::int64_t DnaMillingAmber(const VOProduct& part, std::int32_t amount, const IDnaBoosterEvent* event) {
    if (amount < 1 || !part.CraftingData() || !part.ConvertibleData()) {
        return 0;
    }
    const std::int64_t gain = static_cast<std::int64_t>(part.CraftingData()->AmberGain) * amount;
    if (gain <= 0) {
        return 0;
    }
    if (event == nullptr) {
        return gain;
    }
    server::VOPrice base = PriceOf(gain, server::Currency::Amber);
    // Marked as a gain before the event sees it, since the amount is paid to the player and not
    // charged.
    base.IsPriceGain(true);
    return event->GetBonussedAmberGain(base).Price();
}

// --- completing ---------------------------------------------------------------------------------

CompletePartsCommand::CompletePartsCommand(VOWarehouseProduct& stack, bool isPremium)
    : BasePaymentRequest(std::make_unique<server::VOPrice>(GetCorrectprice(stack, isPremium)), 1),
      _stack(&stack), _manager(Manager()), _price(GetCorrectprice(stack, isPremium)), _premium(isPremium),
      _productId(stack.Product_id) {
    // Looked up through _manager, so that member must be set first. The result may be null, which
    // ValidatePaidCommand refuses.
    _part = PartOf(stack, _manager);
}

server::VOPrice CompletePartsCommand::GetPrice(const VOWarehouseProduct& stack) {
    return GetCorrectprice(stack, false);
}

server::VOPrice CompletePartsCommand::GetPremiumPrice(const VOWarehouseProduct& stack) {
    return GetCorrectprice(stack, true);
}

server::VOPrice CompletePartsCommand::GetCorrectprice(const VOWarehouseProduct& stack, bool isPremium) {
    const VOProduct* part = PartOf(stack, Manager());
    if (part == nullptr) {
        return PriceOf(0, isPremium ? server::Currency::Premium : server::Currency::Amber);
    }
    // Uses the event running at the time of the call. The constructor's price is therefore fixed
    // when the command is built, even if the event ends before it executes.
    return DnaCompletionPrice(*part, stack.StackCount, isPremium, RunningBoosterEvent());
}

server::CommandResult CompletePartsCommand::ValidatePaidCommand() const {
    const auto invalid = static_cast<std::int32_t>(server::PaymentFailure::Invalid);
    if (_manager == nullptr) {
        return server::CommandResult::Refused("no warehouse to complete parts in", invalid);
    }
    // A required amount below 1 is refused along with missing data, as there would be nothing to
    // complete.
    if (_part == nullptr || !_part->ConvertibleData() || _part->ConvertibleData()->RequiredAmount < 1) {
        return server::CommandResult::Refused("product " + _productId + " is no DNA part", invalid);
    }
    // At least one part must be held; an empty stack cannot be completed by paying for all the
    // parts.
    if (_stack->StackCount < 1) {
        return server::CommandResult::Refused("stack " + _stack->StackId.ToString() + " holds no parts",
                                              invalid);
    }
    return server::CommandResult::Passed();
}

// Needs a passed validation, because the manager and the part's data are used without a check. The
// popup is closed first, before the stack changes.
void CompletePartsCommand::ExecutePaidCommand() {
    if (_messageBus != nullptr) {
        _messageBus->Publish(kernel::CloseCurrentPopupMessage(shared_from_this()));
    }
    const ConvertibleInfo& info = *_part->ConvertibleData();
    // Takes what the stack has, up to the need. With 10 required, 7 held uses all 7 and the other
    // 3 are covered by the price; 12 held uses 10 and leaves 2.
    const std::int32_t used = std::min(_stack->StackCount, info.RequiredAmount);
    LowerBuyCount(*_manager, _productId, used);
    _manager->UpdateWarehousProduct(*_stack);
    _manager->RemoveStackUnits(_stack->StackId.ToString(), used, false);
    if (_messageBus != nullptr) {
        _messageBus->Publish(UpdatedDNAWarehouseProductMessage(shared_from_this(), *_stack));
    }

    // Stored in a member because PublishExecutionMessages picks the effect by it later.
    _boosterResult = info.Type == "booster";
    if (_boosterResult) {
        auto* boosters = Service<IDnaBoosterGrant>();
        // A missing service or a grant that returns nothing leaves the result id empty, while the
        // sprite is still set from the result's name.
        const std::optional<kernel::MongoId> booster =
            boosters != nullptr ? boosters->AddBooster(info.Result) : std::nullopt;
        _resultId = booster ? booster->ToString() : std::string();
        _resultSprite = "chest_closed_" + info.Result;
    } else {
        VOWarehouseProduct& result =
            _manager->AddWarehouseProduct(info.Result, 1, true, std::nullopt, std::nullopt, false, false);
        _resultId = result.StackId.ToString();
        const VOProduct* resultProduct = _manager->FindProduct(info.Result);
        _resultSprite = resultProduct != nullptr ? resultProduct->Skin() : std::string();
    }
    if (_statistics != nullptr) {
        // Counted under the completed item's name, not the part's, and once per completion however
        // many parts were used.
        _statistics->IncrementStat(info.Result + "_converted", 1);
    }
}

// Must follow ExecutePaidCommand, which sets the sprite and the booster flag read here.
void CompletePartsCommand::PublishExecutionMessages() {
    if (_messageBus == nullptr) {
        return;
    }
    server::CollectEffect effect =
        CentredEffect(_resultSprite, 1, _boosterResult ? "BigProductCollectEffect" : "CollectEffect");
    _messageBus->Publish(server::EffectMessage(shared_from_this(), std::move(effect)));
}

// --- milling --------------------------------------------------------------------------------------

ConvertPartToAmberCommand::ConvertPartToAmberCommand(VOWarehouseProduct& stack, std::int32_t amount)
    : _stack(&stack), _manager(Manager()), _productId(stack.Product_id), _amount(amount) {
    // The amber is fixed here, with the event running at this moment. A part needs both
    // convertible and crafting data to count as known; otherwise validation refuses the command.
    if (const VOProduct* part = PartOf(stack, _manager)) {
        _knownPart = part->ConvertibleData().has_value() && part->CraftingData().has_value();
        _price = DnaMillingAmber(*part, amount, RunningBoosterEvent());
    }
}

server::CommandResult ConvertPartToAmberCommand::ValidateExecution() const {
    // The wallet is checked here because ExecuteCommand uses it without a check, after the parts
    // have already been taken.
    if (_manager == nullptr || Service<server::IBalanceProvider>() == nullptr) {
        return server::CommandResult::Refused("no warehouse or wallet to mill parts into");
    }
    if (!_knownPart) {
        return server::CommandResult::Refused("product " + _productId + " is no DNA part");
    }
    // The amount must lie between 1 and the stack's count: milling 5 of 3 parts is refused as a
    // whole, not cut down to 3.
    if (_amount < 1 || _amount > _stack->StackCount) {
        return server::CommandResult::Refused("cannot mill " + std::to_string(_amount) + " of the " +
                                              std::to_string(_stack->StackCount) + " parts of stack " +
                                              _stack->StackId.ToString());
    }
    return server::CommandResult::Passed();
}

void ConvertPartToAmberCommand::ExecuteCommand() {
    LowerBuyCount(*_manager, _productId, _amount);
    _manager->UpdateWarehousProduct(*_stack);
    _manager->RemoveStackUnits(_stack->StackId.ToString(), _amount, false);
    if (_messageBus != nullptr) {
        _messageBus->Publish(UpdatedDNAWarehouseProductMessage(shared_from_this(), *_stack));
    }
    server::BalanceChange change;
    // Pays the amount fixed in the constructor, which already includes any event bonus.
    change.UpdateBalanceChange(server::Currency::Amber, _price);
    Service<server::IBalanceProvider>()->UpdateBalance(change);
    platform::EngineLog::Info("[DNA] milled " + std::to_string(_amount) + " parts of " + _productId +
                              " for " + std::to_string(_price) + " amber: millCraftable sent");
}

void ConvertPartToAmberCommand::PublishExecutionMessages() {
    if (_messageBus == nullptr) {
        return;
    }
    // The effect arrives with the product drop as its target, so the branches below replace it
    // where they find a better one.
    server::CollectEffect effect = CentredEffect("amber", _price, "CollectEffect");
    // The amber flies to the DNA window's counter; a run that never opened the window has none,
    // and the HUD's premium counter takes it.
    if (const std::optional<server::ScreenPoint> counter = DNAWindow::AmberTarget()) {
        effect.Target = *counter;
    } else if (const auto* anchors = Service<server::IEffectAnchors>()) {
        effect.Target = anchors->PremiumCurrencyTarget();
    }
    _messageBus->Publish(server::EffectMessage(shared_from_this(), std::move(effect)));
}

} // namespace mirelon::features
