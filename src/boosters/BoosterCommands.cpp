/*
 * Turns booster purchases, openings, card reveals, redemptions and friend claims into server
 * commands that work on one shared BoosterManager. The purchases refuse in ValidatePaidCommand
 * what could not be delivered, then add the goods in ExecutePaidCommand and note the ids that
 * Visit hands out. The other commands check in ValidateExecution, so later steps dereference
 * pointers that were tested there. Opening differs: its execute step is empty and the cards arrive
 * in ActionDone. The manager is held by reference and must outlive the commands.
 */
#include "boosters/BoosterCommands.h"

#include "boosters/BoosterManager.h"
#include "features/products/ProductManager.h"
#include "features/products/VOProduct.h"
#include "features/products/VOWarehouseProduct.h"
#include "kernel/messages/HudMessages.h"
#include "kernel/services/IMessageBus.h"
#include "platform/core/Log.h"
#include "platform/json/Reader.h"
#include "server/account/IStatistics.h"
#include "server/commands/ExecutionBatchResult.h"
#include "server/seams/EffectMessage.h"
#include "server/seams/IEffectAnchors.h"

#include <algorithm>
#include <utility>

namespace mirelon::boosters {

namespace {

// BasePaymentRequest takes its price as an owned pointer, so the caller's price is copied to the
// heap and need not outlive the command.
std::unique_ptr<server::IBasePrice> PriceOf(const server::VOPrice& price) {
    return std::make_unique<server::VOPrice>(price);
}

} // namespace

// --- buyBooster ------------------------------------------------------------------------------------

BuyBoosterCommand::BuyBoosterCommand(std::string templateId, const server::VOPrice& price,
                                     std::uint32_t amount, BoosterManager& manager)
    : BasePaymentRequest(PriceOf(price), amount), _templateId(std::move(templateId)), _manager(manager) {}

// AddMultipleBooster adds nothing for an unknown template or a zero amount and reports it only by
// an empty list. Both cases are therefore refused here, with the Invalid payment failure as the
// code.
server::CommandResult BuyBoosterCommand::ValidatePaidCommand() const {
    if (_manager.GetTemplate(_templateId) == nullptr || Amount() == 0) {
        return server::CommandResult::Refused("no booster template " + _templateId,
                                              static_cast<std::int32_t>(server::PaymentFailure::Invalid));
    }
    return server::CommandResult::Passed();
}

void BuyBoosterCommand::ExecutePaidCommand() {
    // The amount is unsigned, but AddMultipleBooster counts in a signed 32-bit integer. Capping
    // turns 3000000000 into 2147483647; a plain cast would make it negative and the loop there
    // would add nothing.
    _boosters = _manager.AddMultipleBooster(
        _templateId,
        static_cast<std::int32_t>(std::min<std::uint32_t>(Amount(), static_cast<std::uint32_t>(INT32_MAX))));
    for (const auto& booster : _boosters) {
        _boosterIds.push_back(booster->BoosterID.ToString());
    }
    _boosterInstanceId = _boosterIds.empty() ? std::string() : _boosterIds.front();
}

// --- buyEventBooster -------------------------------------------------------------------------------

BuyEventBoosterCommand::BuyEventBoosterCommand(std::string eventId, EventBoosterOffer offer,
                                               const server::VOPrice& price, std::uint32_t amount,
                                               BoosterManager& manager)
    : BasePaymentRequest(PriceOf(price), amount), _eventId(std::move(eventId)), _offer(std::move(offer)),
      _manager(manager) {}

server::CommandResult BuyEventBoosterCommand::ValidatePaidCommand() const {
    if (_manager.GetTemplate(_offer.BoosterId) == nullptr || _offer.BoosterAmount < 1) {
        return server::CommandResult::Refused("offer " + _offer.Id + " adds no booster",
                                              static_cast<std::int32_t>(server::PaymentFailure::Invalid));
    }
    return server::CommandResult::Passed();
}

void BuyEventBoosterCommand::ExecutePaidCommand() {
    _boosters = _manager.AddMultipleBooster(_offer.BoosterId, _offer.BoosterAmount);
    for (const auto& booster : _boosters) {
        _boosterIds.push_back(booster->BoosterID.ToString());
    }
}

// --- buyBoosterKeys --------------------------------------------------------------------------------

BuyBoosterKeys::BuyBoosterKeys(std::string keyProductId, const server::VOPrice& price, std::uint32_t count,
                               BoosterManager& manager)
    : BasePaymentRequest(PriceOf(price), 1), _keyProductId(std::move(keyProductId)), _count(count),
      _manager(manager) {}

server::CommandResult BuyBoosterKeys::ValidatePaidCommand() const {
    // ExecutePaidCommand casts the count to a signed 32-bit integer and dereferences Products()
    // untested. The upper bound and the null test here are its preconditions.
    if (_count == 0 || _count > static_cast<std::uint32_t>(INT32_MAX) || _manager.Products() == nullptr) {
        return server::CommandResult::Refused("no keys to buy",
                                              static_cast<std::int32_t>(server::PaymentFailure::Invalid));
    }
    return server::CommandResult::Passed();
}

void BuyBoosterKeys::ExecutePaidCommand() {
    features::ProductManager& products = *_manager.Products();
    const auto count = static_cast<std::int32_t>(_count);
    // The stack comes back as a reference, so its buy count is raised in place: 5 bought before
    // and 10 now gives 15. UpdateWarehousProduct follows, so that it is handed the stack with the
    // new count.
    features::VOWarehouseProduct& stack =
        products.AddWarehouseProduct(_keyProductId, count, true, std::nullopt, std::nullopt, false, false);
    stack.StackBuyCount += count;
    products.UpdateWarehousProduct(stack);
    _stackId = stack.StackId.ToString();
}

// The animation is optional: without a message bus, anchors or the key product the method returns
// and publishes nothing.
void BuyBoosterKeys::PublishExecutionMessages() {
    const server::IEffectAnchors* anchors = _manager.Anchors();
    const features::ProductManager* products = _manager.Products();
    const features::VOProduct* key = products != nullptr ? products->FindProduct(_keyProductId) : nullptr;
    if (_messageBus == nullptr || anchors == nullptr || key == nullptr) {
        return;
    }
    server::CollectEffect effect = server::DropCollectEffect(key->Skin(), _count);
    // Half of each canvas side is the middle: a 1920 by 1080 canvas starts the effect at 960, 540.
    const server::ScreenPoint canvas = anchors->CanvasMainSize();
    effect.Start = server::ScreenPoint{canvas.X * 0.5f, canvas.Y * 0.5f};
    effect.Target = anchors->ProductDropTarget();
    // shared_from_this needs the command to be owned by a shared_ptr already; on a stack object it
    // throws.
    _messageBus->Publish(server::EffectMessage(shared_from_this(), std::move(effect)));
}

// --- openBooster -----------------------------------------------------------------------------------

OpenBoosterCommand::OpenBoosterCommand(std::shared_ptr<VOBooster> booster, BoosterManager& manager,
                                       OpenedHandler onOpened)
    : _booster(std::move(booster)), _manager(manager), _onOpened(std::move(onOpened)) {
    _batchType = BatchType::Instant;
    if (_booster != nullptr) {
        _boosterInstanceId = _booster->BoosterID.ToString();
    }
}

server::CommandResult OpenBoosterCommand::ValidateExecution() const {
    if (_booster == nullptr || _booster->BoosterID.IsNull()) {
        return server::CommandResult::Refused("no booster to open");
    }
    return server::CommandResult::Passed();
}

// Reads the cards from the answer, stores them on the booster, then updates the manager's list. An
// unreadable answer ends much like a failed one: the Opened mark is cleared, the change is
// published, and the callback and statistics are skipped.
void OpenBoosterCommand::ActionDone(const server::ExecutionBatchResult& result) {
    AbstractCommand::ActionDone(result);
    std::vector<VOBoosterItem> items;
    try {
        VOBooster answer = platform::json::Read<VOBooster>(result.Data());
        if (answer.Items) {
            items = std::move(*answer.Items);
        }
    } catch (const std::exception& e) {
        platform::EngineLog::Error(std::string("[Boosters] unreadable openBooster answer: ") + e.what());
        _booster->Opened = false;
        _manager.PublishChanged();
        return;
    }
    _booster->Items = items;
    // OpenBooster returns at once while any held booster is opened and not redeemed, which
    // includes this one if the caller's mark is on the held entry. The cards were set on _booster
    // first, so UpdateBooster below stores and publishes them in either case.
    _manager.OpenBooster(_booster->TemplateID, items);
    if (_onOpened) {
        _onOpened(items);
    }
    _manager.UpdateBooster(_booster);
    if (_statistics != nullptr) {
        _statistics->IncrementStat("booster_opened", 1.0f);
        _statistics->IncrementStat("booster_opened_" + _booster->TemplateID, 1.0f);
    }
    platform::EngineLog::Info("[Boosters] booster " + _boosterInstanceId + " opened with " +
                              std::to_string(items.size()) + " cards");
}

void OpenBoosterCommand::ActionFailed(const server::ExecutionBatchResult& result) {
    AbstractCommand::ActionFailed(result);
    // Without cards the chest stays closed on screen; clearing the mark lets the player try again.
    if (_booster != nullptr && !_booster->HasItems()) {
        _booster->Opened = false;
        _manager.PublishChanged();
    }
}

// --- revealBoosterItem ------------------------------------------------------------------------------

RevealBoosterItemCommand::RevealBoosterItemCommand(std::string boosterInstanceId, VOBoosterItem& item,
                                                   BoosterManager& manager, bool useKey)
    : _manager(manager), _useKey(useKey), _boosterId(std::move(boosterInstanceId)),
      _itemId(item.BoosterItemId.ToString()) {
    _batchType = BatchType::Instant;
    // The product is looked up and written into the caller's card, so the reference must be valid
    // during construction. Afterwards only copied id strings are kept and the card is no longer
    // touched.
    if (item.Product == nullptr) {
        if (features::ProductManager* products = _manager.Products()) {
            item.Product = products->FindProduct(item.ProductId.ToString());
        }
    }
    _productId = item.Product != nullptr ? item.Product->Id().ToString() : item.ProductId.ToString();
}

server::CommandResult RevealBoosterItemCommand::ValidateExecution() const {
    if (_useKey && _manager.GetKeyAmount() < 1) {
        return server::CommandResult::Refused("a key is needed and none is held");
    }
    return server::CommandResult::Passed();
}

// ValidateExecution refuses for a missing key alone, so the popup can open without looking at the
// result.
void RevealBoosterItemCommand::OnRefused(const server::CommandResult&) {
    _manager.ShowBuyKeyNotification();
}

void RevealBoosterItemCommand::ExecuteCommand() {
    if (_useKey) {
        _manager.UseKey();
    }
}

void RevealBoosterItemCommand::ActionDone(const server::ExecutionBatchResult& result) {
    AbstractCommand::ActionDone(result);
    _manager.PublishChanged();
}

// --- redeemBoosterItems -----------------------------------------------------------------------------

RedeemBoosterItemsCommand::RedeemBoosterItemsCommand(std::shared_ptr<VOBooster> booster,
                                                     BoosterManager& manager)
    : _booster(std::move(booster)), _manager(manager) {
    if (_booster != nullptr) {
        _boosterId = _booster->BoosterID.ToString();
    }
}

server::CommandResult RedeemBoosterItemsCommand::ValidateExecution() const {
    if (_booster == nullptr || _booster->Redeemed) {
        return server::CommandResult::Refused("no booster to redeem");
    }
    if (_manager.Products() == nullptr) {
        return server::CommandResult::Refused("no warehouse");
    }
    return server::CommandResult::Passed();
}

// With five cards of which two are turned, two products are added and two stack ids noted.
// Unturned cards are passed over, and a booster without cards is simply marked redeemed.
void RedeemBoosterItemsCommand::ExecuteCommand() {
    features::ProductManager& products = *_manager.Products();
    if (_booster->Items) {
        for (const VOBoosterItem& item : *_booster->Items) {
            if (!item.Opened) {
                continue;
            }
            features::VOWarehouseProduct& stack = products.AddWarehouseProduct(
                item.ProductId.ToString(), 1, true, std::nullopt, std::nullopt, false, false);
            _userProductIds.push_back(stack.StackId.ToString());
        }
    }
    // Marking comes last because it publishes the change, and by then the products have been
    // added.
    _manager.SetBoosterRedeemed(_booster->BoosterID);
}

// --- claimFriendBooster ------------------------------------------------------------------------------

ClaimFriendBoosterCommand::ClaimFriendBoosterCommand(std::string boosterInstanceId, BoosterManager& manager)
    : _boosterInstanceId(std::move(boosterInstanceId)), _manager(manager) {}

// The id is tested for emptiness before a MongoId is built from it. The search for a held booster
// with that id stops a chest from being claimed twice, as AddBooster does not look for duplicates.
server::CommandResult ClaimFriendBoosterCommand::ValidateExecution() const {
    if (_boosterInstanceId.empty()) {
        return server::CommandResult::Refused("no friend booster id");
    }
    if (_manager.FindBooster(kernel::MongoId(_boosterInstanceId)) != nullptr) {
        return server::CommandResult::Refused("friend booster " + _boosterInstanceId + " is claimed already");
    }
    return server::CommandResult::Passed();
}

// The id is the one given to the command, not a new one from the manager's generator, and this
// AddBooster overload does not check that the template is known.
void ClaimFriendBoosterCommand::ExecuteCommand() {
    _manager.AddBooster(std::make_shared<VOBooster>(std::string(FriendBoosterTemplateId),
                                                    kernel::MongoId(_boosterInstanceId)));
}

} // namespace mirelon::boosters
