/*
 * Carries out two guild contest commands: donating animals to a contest and redeeming a won
 * reward. A donation is applied locally first: the warehouse stacks, the buy count and the
 * statistic change in ExecutePaidCommand, which also notes what it changed. ActionDone then either
 * shows the result popup or, on a payment fault, hands over to ActionFailed, which undoes the
 * local changes from those notes. A reward runs its action locally, and the parameters that action
 * reports become part of the command's own data.
 */
#include "social/guild/contests/GuildContestCommands.h"

#include "content/localisation/Loca.h"
#include "features/products/BuyItemCommand.h"
#include "features/products/ProductManager.h"
#include "features/products/VOWarehouseProduct.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/values/json/MongoIdJson.h"
#include "park/placement/PlacementCommandSeams.h"
#include "platform/core/Log.h"
#include "server/account/IStatistics.h"
#include "server/account/StatisticTypes.h"
#include "server/commands/ExecutionBatchResult.h"
#include "server/seams/IAction.h"
#include "server/seams/IProductManager.h"
#include "server/wallet/BalanceChange.h"
#include "server/wallet/IBalanceProvider.h"
#include "server/wallet/PaymentResponse.h"
#include "social/guild/GuildManager.h"
#include "social/guild/contests/GuildContestManager.h"
#include "social/guild/contests/GuildContestPopupData.h"

#include <string>
#include <utility>

namespace mirelon::social {
namespace {

// Gives 0 for a non-object, a missing key or a value that is not an integer, so an odd answer
// shows 0 in the popup instead of throwing: {"cards": 12} gives 12, {"cards": "12"} gives 0. The
// contains test must come before data[key], because reading a missing key of a const json is
// undefined.
std::int64_t IntegerOf(const nlohmann::json& data, const char* key) {
    return data.is_object() && data.contains(key) && data[key].is_number_integer()
               ? data[key].get<std::int64_t>()
               : 0;
}

} // namespace

DonateToContestCommand::DonateToContestCommand(GuildContestManager& contests,
                                               std::shared_ptr<IGuildContest> contest,
                                               std::map<std::string, std::int32_t> products,
                                               const server::VOPrice& basePrice, std::uint32_t amount)
    : BasePaymentRequest(std::make_unique<server::VOPrice>(basePrice), amount), _contests(contests),
      _contest(std::move(contest)), _products(std::move(products)), _basePrice(basePrice),
      _boughtAmount(amount) {
    // Entries below 1 are dropped here, so later code can take an empty map to mean that no stacks
    // are donated: {a: 3, b: 0} keeps only a.
    std::erase_if(_products, [](const auto& entry) { return entry.second < 1; });
    // The id is read from the member, as the contest parameter has been moved from by now.
    if (_contest != nullptr) {
        _contestId = _contest->Id().ToString();
    }
    _batchType = BatchType::Instant;
}

// Looks the stack up anew on each call, so no pointer is held between the donation and a later
// refusal. Null for a contest that is not an AnimalContest, without a purchase warehouse, or when
// the lookup finds nothing; callers check for it.
features::IPurchaseStack* DonateToContestCommand::ShopStack() const {
    const auto* animal = dynamic_cast<const AnimalContest*>(_contest.get());
    features::IPurchaseWarehouse* purchases = _contests.Purchases();
    return animal != nullptr && purchases != nullptr
               ? purchases->GetWarehouseProductByTemplateId(kernel::MongoId(animal->ProductId()))
               : nullptr;
}

// Counts the animals from warehouse stacks only; the bought ones are in _boughtAmount and are
// added where both are needed.
std::int32_t DonateToContestCommand::DonatedCount() const {
    std::int32_t count = 0;
    for (const auto& [id, amount] : _products) {
        count += amount;
    }
    return count;
}

server::CommandResult DonateToContestCommand::ValidatePaidCommand() const {
    // ExecutePaidCommand uses _contest without a check of its own and relies on this refusal.
    if (_contest == nullptr) {
        return server::CommandResult::Refused("no contest to donate to");
    }
    // Either source is enough: a donation of bought animals alone has no products, one from the
    // stacks alone has a bought amount of 0.
    if (_products.empty() && _boughtAmount == 0) {
        return server::CommandResult::Refused("nothing to donate");
    }
    return server::CommandResult::Passed();
}

void DonateToContestCommand::ExecutePaidCommand() {
    if (server::IProductManager* warehouse = _contests.Products()) {
        // Must run before Donate, since the notes are read from the stacks as they stand in the
        // warehouse.
        RememberTakenStacks(*warehouse);
        features::IPurchaseStack* bought = ShopStack();
        // The count is read on both sides of Donate and only the difference is kept: 5 before and
        // 3 after notes 2 as lowered.
        const std::int32_t before = bought != nullptr ? bought->BuyCount() : 0;
        _contest->Donate(_products, *warehouse, _contests.Purchases());
        _warehouseTaken = true;
        _buyCountLowered = bought != nullptr ? before - bought->BuyCount() : 0;
        if (bought != nullptr) {
            platform::EngineLog::Info("[Guild] contest donation: the contest animal's buy count " +
                                      std::to_string(before) + " -> " + std::to_string(bought->BuyCount()));
        }
    } else if (!_products.empty()) {
        platform::EngineLog::Warning("[Guild] no warehouse to take the donated animals from");
    }
    if (_statistics != nullptr) {
        // Widened to 64 bits first, because adding the unsigned amount to a signed count directly
        // would turn the sum unsigned. With 2 bought and stacks of 3 and 1 the statistic rises by
        // 6, and _counted keeps that figure for ActionFailed.
        _counted = static_cast<float>(static_cast<std::int64_t>(_boughtAmount) + DonatedCount());
        _statistics->IncrementStat(std::string(server::StatisticTypes::TYPE_GUILD_CONTEST_CARDS_DONATED),
                                   _counted);
    }
    // Visit sends this map and not _products, so the field stays empty until the donation has been
    // executed.
    for (const auto& [id, amount] : _products) {
        _donatedProducts[id] = amount;
    }
}

void DonateToContestCommand::ActionDone(const server::ExecutionBatchResult& result) {
    PaymentRequestBase::ActionDone(result);
    // A payment fault can arrive in an answer that counts as done. It takes the refusal path and
    // returns before the success popup is built.
    if (Response() && Response()->Result() == server::PaymentResultIdent::Fault) {
        ActionFailed(result);
        return;
    }
    const nlohmann::json& data = result.Data();
    kernel::NotificationButton ok(content::Loca::Get("alert_button_ok"),
                                  [](kernel::INotification& popup) { popup.Close(); });
    auto popup = std::make_shared<kernel::StandardNotificationData>(
        kernel::NotificationConfig("StandardNotification", {std::move(ok)}),
        content::Loca::Get("popup_guild_contest_donation_success_title"), "", true,
        "icon_guild_contest_colour", kernel::PopupPriority::PRIORITY_ERROR, false);
    popup->AdditionalTexts.push_back(content::Loca::Get(
        "popup_guild_contest_donation_success_text", {{"cards", std::to_string(IntegerOf(data, "cards"))},
                                                      {"xp", std::to_string(IntegerOf(data, "member_xp"))}}));
    GuildManager& manager = _contests.Manager();
    manager.Bus().Publish(kernel::ShowPopupMessage(manager.Sender(), "StandardNotification", std::move(popup),
                                                   kernel::ShowPopupOptions{0.0f, true, false}));
    // The donation earns the member XP, so the member list is asked for again.
    manager.GetMemberManager().RefreshMemberList();
}

void DonateToContestCommand::ActionFailed(const server::ExecutionBatchResult& result) {
    AbstractCommand::ActionFailed(result);
    // The server took nothing: the paid price and the donated animals come back.
    if (server::IBalanceProvider* balance = Balance(); balance != nullptr && PricePayed() > 0) {
        server::BalanceChange change;
        change.UpdateBalanceChange(_basePrice.Currency(), PricePayed());
        balance->UpdateBalance(change);
    }
    const auto* animal = dynamic_cast<const AnimalContest*>(_contest.get());
    // The donation did not happen, so the task condition it drives does not count it either.
    if (_statistics != nullptr && _counted > 0) {
        _statistics->IncrementStat(std::string(server::StatisticTypes::TYPE_GUILD_CONTEST_CARDS_DONATED),
                                   -_counted);
        // Zeroed so that another call does not take the same donation off the statistic twice.
        _counted = 0;
    }
    // Stands before the early return below, because a donation without stacks may still have
    // lowered the count. The difference is added to the present count instead of restoring the old
    // one, so changes made meanwhile survive: lowered from 5 to 3, since raised to 4, it becomes
    // 6.
    if (features::IPurchaseStack* bought = ShopStack(); bought != nullptr && _buyCountLowered > 0) {
        bought->BuyCount(bought->BuyCount() + _buyCountLowered);
        _contests.Purchases()->UpdateWarehouseProduct(*bought);
        _buyCountLowered = 0;
    }
    park::IWarehouseReturns* returns = _contests.Returns();
    if (!_warehouseTaken || _products.empty()) {
        return;
    }
    if (returns == nullptr || animal == nullptr) {
        platform::EngineLog::Warning("[Guild] the refused contest donation's animals could not be put back");
        return;
    }
    // Without notes the details of the single stacks are unknown, so the whole number goes back as
    // the contest's own animal, with no product info.
    if (_taken.empty()) {
        returns->AddWarehouseProduct(kernel::MongoId(animal->ProductId()), DonatedCount(), false, nullptr);
        return;
    }
    for (const TakenStack& taken : _taken) {
        // The amount is what was donated from that stack, not the stack's full size. The info
        // pointer refers into _taken, which is therefore cleared only after the loop.
        returns->AddWarehouseProduct(kernel::MongoId(taken.productId), taken.amount, false,
                                     taken.info ? &*taken.info : nullptr);
    }
    _taken.clear();
}

// A baby or a levelled animal goes back as what it was, so each stack's product and animal info
// are noted before the stacks are emptied.
void DonateToContestCommand::RememberTakenStacks(server::IProductManager& warehouse) {
    _taken.clear();
    // Only a ProductManager lists its stacks. With another implementation _taken stays empty and
    // ActionFailed uses its plain fallback.
    const auto* catalogue = dynamic_cast<const features::ProductManager*>(&warehouse);
    if (catalogue == nullptr) {
        return;
    }
    for (const auto& [stackId, amount] : _products) {
        for (const auto& stack : catalogue->Stacks()) {
            if (stack->Id().ToString() == stackId) {
                // The entry holds its own copies of the product id and info, so it outlives the
                // stack. A stack id that matches nothing leaves no entry.
                _taken.push_back({stack->Product_id, amount, stack->ProductInfo});
                break;
            }
        }
    }
}

// _rewardId is built from the _reward member, as the parameter is already moved from; this needs
// _reward to stay declared before _rewardId.
RedeemContestRewardCommand::RedeemContestRewardCommand(VOGuildContestReward reward,
                                                       server::IActionFactory* actions)
    : _reward(std::move(reward)), _actions(actions), _rewardId(_reward.Id.ToString()) {}

server::CommandResult RedeemContestRewardCommand::ValidateExecution() const {
    if (_reward.Redeemed) {
        return server::CommandResult::Refused("reward " + _rewardId + " already redeemed");
    }
    return server::CommandResult::Passed();
}

void RedeemContestRewardCommand::ExecuteCommand() {
    // Without an action or a factory the command only logs, and _actionParams stays the empty
    // object it starts as.
    if (!_reward.RewardAction || _actions == nullptr) {
        platform::EngineLog::Error("[Guild] contest reward " + _rewardId + " has no action to run");
        return;
    }
    std::shared_ptr<server::IVisualizableAction> action = _actions->CreateAction(*_reward.RewardAction);
    if (action == nullptr) {
        platform::EngineLog::Error("[Guild] the action of contest reward " + _rewardId +
                                   " could not be read");
        return;
    }
    server::GlobalActionParams globals;
    action->Execute(globals);
    // Read after Execute, so that parameters the action sets while running are included in what
    // Visit sends.
    _actionParams = action->GetParams();
}

void RedeemContestRewardCommand::PublishExecutionMessages() {
    if (_messageBus == nullptr) {
        return;
    }
    // shared_from_this needs the command to be owned by a shared_ptr, as OnPendingRewards creates
    // it; one on the stack would throw here.
    _messageBus->Publish(
        kernel::ShowPopupMessage(shared_from_this(), "GuildContestRewardsNotification",
                                 std::make_shared<GuildContestRewardsNotificationData>(_reward),
                                 kernel::ShowPopupOptions{0.0f, true, false}));
}

} // namespace mirelon::social
