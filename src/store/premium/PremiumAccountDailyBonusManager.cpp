/*
 * Turns the product grants of the active daily bonuses into rewards that can be collected once per
 * reported day. A simulation message with a day change sets the collectable flag on the account
 * record; GetCollectibleRewards builds actions only while it is set, and CollectAll passes them to
 * the command, which clears the flag, runs them and supplies their fly-in effects. Manager and
 * command share that flag, so the rewards must be read before the command executes: afterwards the
 * list is empty.
 */
#include "store/premium/PremiumAccountDailyBonusManager.h"

#include "kernel/messages/NotificationConfig.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/values/DateUtils.h"
#include "park/records/ParkType.h"
#include "park/simulation/ParkSimulationResponse.h"
#include "platform/core/Log.h"
#include "platform/loop/Routine.h"
#include "server/account/LocaText.h"
#include "store/premium/PremiumAccountBonusManager.h"
#include "store/premium/PremiumAccountManager.h"
#include "store/premium/PremiumAccountMessages.h"
#include "store/premium/PremiumAccountRecords.h"
#include "tasks/actions/ActionReader.h"
#include "tasks/actions/ItemGrantActions.h"

#include <algorithm>
#include <limits>

namespace mirelon::store {

namespace {

std::vector<ProductReward>
ProductActions(const std::vector<std::shared_ptr<const DailyActionBonus>>& bonuses) {
    // Each bonus record is read into a new action here, so callers may change amounts without
    // touching the bonus. Whatever is not a product grant is dropped, and so is a null result,
    // because casting a null pointer gives null again.
    std::vector<ProductReward> actions;
    for (const auto& bonus : bonuses) {
        std::shared_ptr<tasks::VOAction> read = tasks::ReadAction(bonus->ActionRecord());
        if (auto product = std::dynamic_pointer_cast<tasks::AddProductAction>(read)) {
            actions.push_back(std::move(product));
        }
    }
    return actions;
}

// Holds its own references, so it may outlive the command.
platform::Routine PlayFlyIns(std::vector<ProductReward> rewards) {
    for (const ProductReward& reward : rewards) {
        // The amount is 1 during the loop so that each effect stands for a single piece: a reward
        // of 3 plays three effects and then gets its 3 back. The action is shared with the
        // command, so until the loop ends other holders read 1 as well. An amount of 0 plays
        // nothing.
        const std::int32_t amount = reward->Amount();
        reward->Amount(1);
        for (std::int32_t i = 0; i < amount; ++i) {
            reward->PlayExecuteEffect(nullptr, 10);
            co_await platform::WaitSeconds(CollectPremiumAccountDailyBonusCommand::FlyInGapSeconds);
        }
        reward->Amount(amount);
    }
}

} // namespace

PremiumAccountDailyBonusManager::PremiumAccountDailyBonusManager(kernel::IMessageBus& bus,
                                                                 PremiumAccountManager& manager)
    : _bus(bus), _manager(manager) {}

PremiumAccountDailyBonusManager::~PremiumAccountDailyBonusManager() = default;

void PremiumAccountDailyBonusManager::Initialize() {
    // Drops the earlier subscription first, so repeated calls leave one handler instead of
    // handling each day change several times.
    DeInitialize();
    _tokens.push_back(_bus.Subscribe<park::ParkBackendSimulationMessage>(
        [this](const park::ParkBackendSimulationMessage& m) {
            // Looked up anew for each message instead of being captured, since there may be no
            // account yet when the subscription is made.
            VOPremiumAccount* account = _manager.Account();
            if (!m.HasSimulation() || !m.Simulation().DayChanged() || account == nullptr) {
                return;
            }
            // Has to come before the log line: GetCollectibleRewards returns an empty list while
            // the flag is off, and the count would read 0.
            account->DailyBonusCollectable(true);
            platform::EngineLog::Info("[Premium] a new day: the daily bonus is collectable (" +
                                      std::to_string(GetCollectibleRewards().size()) + " rewards)");
        }));
}

void PremiumAccountDailyBonusManager::DeInitialize() {
    for (kernel::MessageSubscriptionToken& token : _tokens) {
        token.Dispose();
    }
    _tokens.clear();
}

std::vector<std::shared_ptr<const DailyActionBonus>>
PremiumAccountDailyBonusManager::GetActiveDailyBonuses() const {
    return _manager.BonusManager().GetActiveBonusesOfType<DailyActionBonus>();
}

std::vector<std::shared_ptr<const DailyActionBonus>>
PremiumAccountDailyBonusManager::GetDailyBonusesForLevel(std::uint32_t level) const {
    std::vector<std::shared_ptr<const DailyActionBonus>> found;
    for (const BonusPtr& bonus : _manager.BonusManager().GetAllBonusesUpToLevel(level)) {
        if (auto daily = std::dynamic_pointer_cast<const DailyActionBonus>(bonus)) {
            found.push_back(std::move(daily));
        }
    }
    return found;
}

std::vector<ProductReward> PremiumAccountDailyBonusManager::GetCollectibleRewards() const {
    const ui::IPremiumAccount* account = _manager.GetPremiumAccount();
    if (account == nullptr || !account->DailyBonusCollectable()) {
        return {};
    }
    return ProductActions(GetActiveDailyBonuses());
}

std::vector<ProductReward> PremiumAccountDailyBonusManager::GetUncollectibleRewards() const {
    // Example: with 5 of a product collectible and 8 at the highest level, 3 are listed; a product
    // that is not collectible at all is listed in full, and one with an equal or larger
    // collectible amount is left out. While nothing is collectable this list is empty, so the full
    // rewards of the highest level come back.
    const std::vector<ProductReward> collectible = GetCollectibleRewards();
    std::vector<ProductReward> missed;
    // The largest 32-bit signed value serves as "no upper level", so the caller needs no knowledge
    // of the real maximum.
    for (ProductReward& action : ProductActions(
             GetDailyBonusesForLevel(static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())))) {
        const auto held = std::find_if(collectible.begin(), collectible.end(), [&](const ProductReward& c) {
            return c->product_id == action->product_id;
        });
        if (held == collectible.end()) {
            missed.push_back(std::move(action));
        } else if ((*held)->Amount() < action->Amount()) {
            // Changes the freshly read action only; neither the bonus nor the collectible list is
            // affected.
            action->Amount(action->Amount() - (*held)->Amount());
            missed.push_back(std::move(action));
        }
    }
    return missed;
}

void PremiumAccountDailyBonusManager::CollectAll() {
    VOPremiumAccount* account = _manager.Account();
    if (account == nullptr) {
        return;
    }
    // The rewards are built while the flag is still set. If it is off, the command is created with
    // an empty list and ValidateExecution refuses it.
    std::make_shared<CollectPremiumAccountDailyBonusCommand>(*account, GetCollectibleRewards(),
                                                             _manager.Clock())
        ->Execute();
}

// Only shows the popup; the flag and the rewards stay as they are until CollectAll runs.
void PremiumAccountDailyBonusManager::ShowCollectNotification() {
    auto data = std::make_shared<kernel::StandardNotificationData>(
        kernel::NotificationConfig("StandardNotification", {}),
        server::LocaText(_manager.Loca(), "popup_pma_daily_bonus_title"), "", true, "char_master_big",
        kernel::PopupPriority::PRIORITY_STANDARD, false);
    _bus.Publish(
        kernel::ShowPopupMessage(_sender, "CollectPremiumAccountDailyBonusNotification", std::move(data)));
}

std::vector<ProductReward>
PremiumAccountDailyBonusManager::Sort(std::vector<ProductReward> actions,
                                      const DailyActionBonus::CraftingPrice& prices) {
    std::stable_sort(actions.begin(), actions.end(), [&](const ProductReward& a, const ProductReward& b) {
        if (prices) {
            const auto pa = prices(a->product_id);
            const auto pb = prices(b->product_id);
            if (pa && pb && *pa != *pb) {
                return *pa < *pb;
            }
        }
        return a->product_id > b->product_id;
    });
    return actions;
}

CollectPremiumAccountDailyBonusCommand::CollectPremiumAccountDailyBonusCommand(
    VOPremiumAccount& account, std::vector<ProductReward> rewards, const kernel::DateUtils& clock)
    : _account(account), _rewards(std::move(rewards)), _clock(clock) {}

CollectPremiumAccountDailyBonusCommand::~CollectPremiumAccountDailyBonusCommand() = default;

server::CommandResult CollectPremiumAccountDailyBonusCommand::ValidateExecution() const {
    return _account.DailyBonusCollectable()
               ? server::CommandResult::Passed()
               : server::CommandResult::Refused("the daily bonus was collected today");
}

void CollectPremiumAccountDailyBonusCommand::ExecuteCommand() {
    // Cleared before the rewards run, so another collect command validated from here on is
    // refused.
    _account.DailyBonusCollectable(false);
    for (const ProductReward& reward : _rewards) {
        // The action's own effect is switched off for this run, because PlayExecutionEffects shows
        // the pieces one by one.
        reward->PlayEffect(false);
        server::GlobalActionParams global;
        reward->Execute(global);
        // One entry per reward, in the order of _rewards, read after the action has run.
        _actionParams.push_back(reward->GetParams());
    }
    // Level and time are kept as they were at execution, so what Visit hands out does not shift if
    // the account changes later.
    _accountLevel = _account.CurrentLevel();
    _clientTime = kernel::EpochTime::NOW(_clock);
}

void CollectPremiumAccountDailyBonusCommand::PublishExecutionMessages() {
    if (_messageBus != nullptr) {
        _messageBus->Publish(PremiumDailyBonusCollectedMessage(shared_from_this()));
    }
}

platform::Routine CollectPremiumAccountDailyBonusCommand::PlayExecutionEffects() {
    return PlayFlyIns(_rewards);
}

} // namespace mirelon::store
