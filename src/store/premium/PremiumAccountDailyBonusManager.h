#pragma once

#include "kernel/messages/MessageSender.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "kernel/values/EpochTime.h"
#include "kernel/values/json/EpochTimeJson.h"
#include "server/commands/Command.h"
#include "store/premium/PremiumAccountBonuses.h"

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

namespace mirelon::kernel {
class DateUtils;
class IMessageBus;
} // namespace mirelon::kernel
namespace mirelon::tasks {
class AddProductAction;
}

namespace mirelon::store {

class PremiumAccountManager;
class VOPremiumAccount;

using ProductReward = std::shared_ptr<tasks::AddProductAction>;

// The premium account's daily product rewards: collectable after the server reports a new day,
// the active level's rewards, and what the highest level would give on top.
class PremiumAccountDailyBonusManager {
public:
    PremiumAccountDailyBonusManager(kernel::IMessageBus& bus, PremiumAccountManager& manager);
    ~PremiumAccountDailyBonusManager();

    // Subscribes to the simulation answers; called each time the templates arrive.
    void Initialize();
    void DeInitialize();

    std::vector<std::shared_ptr<const DailyActionBonus>> GetActiveDailyBonuses() const;
    std::vector<std::shared_ptr<const DailyActionBonus>> GetDailyBonusesForLevel(std::uint32_t level) const;
    // Fresh product actions of the active daily bonuses; empty unless collectable.
    std::vector<ProductReward> GetCollectibleRewards() const;
    // The highest level's product rewards less the collectible ones, product by product.
    std::vector<ProductReward> GetUncollectibleRewards() const;
    void CollectAll();
    void ShowCollectNotification();

    // Cheaper crafting price first when both products have one and they differ, else product id
    // descending.
    static std::vector<ProductReward> Sort(std::vector<ProductReward> actions,
                                           const DailyActionBonus::CraftingPrice& prices = {});

private:
    kernel::IMessageBus& _bus;
    PremiumAccountManager& _manager;
    std::vector<kernel::MessageSubscriptionToken> _tokens;
    kernel::MessageSender _sender{this};
};

// Collects the daily bonus: collectable goes false at once, each reward runs once (its products
// go to the warehouse), then each piece flies in on its own, 0.125 s apart.
class CollectPremiumAccountDailyBonusCommand
    : public server::Command<CollectPremiumAccountDailyBonusCommand> {
public:
    static constexpr float FlyInGapSeconds = 0.125f;

    CollectPremiumAccountDailyBonusCommand(VOPremiumAccount& account, std::vector<ProductReward> rewards,
                                           const kernel::DateUtils& clock);
    ~CollectPremiumAccountDailyBonusCommand() override;

    std::string CommandName() const override { return "collectPremiumDailyBonus"; }
    template <class V> void Visit(V& v) {
        v("action_params", _actionParams);
        v("account_level", _accountLevel);
        v("client_time", _clientTime);
    }

protected:
    server::CommandResult ValidateExecution() const override;
    void ExecuteCommand() override;
    void PublishExecutionMessages() override;
    platform::Routine PlayExecutionEffects() override;

private:
    VOPremiumAccount& _account;
    std::vector<ProductReward> _rewards;
    const kernel::DateUtils& _clock;
    nlohmann::json _actionParams = nlohmann::json::array();
    std::uint32_t _accountLevel = 0;
    kernel::EpochTime _clientTime{0};
};

} // namespace mirelon::store
