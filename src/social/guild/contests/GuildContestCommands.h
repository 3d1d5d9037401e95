#pragma once

#include "park/records/WarehouseProductInfo.h"
#include "server/commands/Command.h"
#include "server/wallet/BasePaymentRequest.h"
#include "server/wallet/VOPrice.h"
#include "social/guild/GuildRecords.h"
#include "social/guild/contests/GuildContestRecords.h"

#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::server {
class IActionFactory;
class IProductManager;
} // namespace mirelon::server
namespace mirelon::features {
class IPurchaseStack;
}

namespace mirelon::social {

class GuildContestManager;

// Animals given to a contest ("donateToContest", paid, sent at once): warehouse stacks (stack id to
// amount) and `amount` bought at `basePrice` each, only the bought ones charged. The server answers
// with the cards the donation was worth and the member's XP; a refusal gives the price back, puts
// the stacks' animals back into the warehouse, restores the contest animal's buy count and takes
// the donation off the donated-cards statistic.
class DonateToContestCommand : public server::BasePaymentRequest<DonateToContestCommand> {
public:
    DonateToContestCommand(GuildContestManager& contests, std::shared_ptr<IGuildContest> contest,
                           std::map<std::string, std::int32_t> products, const server::VOPrice& basePrice,
                           std::uint32_t amount);

    std::string CommandName() const override { return "donateToContest"; }
    template <class V> void Visit(V& v) {
        v("contest_id", _contestId);
        v("donatedProducts", _donatedProducts);
        v("bought_amount", _boughtAmount);
    }

    void ActionDone(const server::ExecutionBatchResult& result) override;
    void ActionFailed(const server::ExecutionBatchResult& result) override;

    std::int32_t DonatedCount() const;

protected:
    features::IPurchaseStack* ShopStack() const;
    void RememberTakenStacks(server::IProductManager& warehouse);
    server::CommandResult ValidatePaidCommand() const override;
    void ExecutePaidCommand() override;

private:
    GuildContestManager& _contests;
    std::shared_ptr<IGuildContest> _contest;
    std::map<std::string, std::int32_t> _products;
    server::VOPrice _basePrice;
    std::string _contestId;
    std::map<std::string, std::int32_t> _donatedProducts;
    std::uint32_t _boughtAmount;
    bool _warehouseTaken = false;
    // How far the donation lowered the contest animal's buy count, given back on a refusal.
    std::int32_t _buyCountLowered = 0;
    // What the donation added to "guild_contest_cards_donated", taken back on a refusal.
    float _counted = 0;
    // The emptied stacks as a refusal puts them back.
    struct TakenStack {
        std::string productId;
        std::int32_t amount = 0;
        std::optional<park::WarehouseProductInfo> info;
    };
    std::vector<TakenStack> _taken;
};

// Redeems one won contest reward ("redeemContestReward"): runs its action here, shows the reward
// popup and sends the action's parameters.
class RedeemContestRewardCommand : public server::Command<RedeemContestRewardCommand> {
public:
    RedeemContestRewardCommand(VOGuildContestReward reward, server::IActionFactory* actions);

    std::string CommandName() const override { return "redeemContestReward"; }
    template <class V> void Visit(V& v) {
        v("reward_id", _rewardId);
        v("action_params", _actionParams);
    }

protected:
    server::CommandResult ValidateExecution() const override;
    void ExecuteCommand() override;
    void PublishExecutionMessages() override;

private:
    VOGuildContestReward _reward;
    server::IActionFactory* _actions;
    std::string _rewardId;
    nlohmann::json _actionParams = nlohmann::json::object();
};

} // namespace mirelon::social
