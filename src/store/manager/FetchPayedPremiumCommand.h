#pragma once

#include "server/commands/Command.h"

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::server {
class IAction;
class IActionFactory;
class IVisualizableAction;
class UserService;
} // namespace mirelon::server

namespace mirelon::store {

// Collects a paid purchase ("fetchPayedPremium", instant): runs the payment's rewards, then the
// chosen option's items, then its premium grant, also of 0, and sends what each reported in that
// order. A refused collection fetches the player record again: its rewards ran locally already.
class FetchPayedPremiumCommand : public server::Command<FetchPayedPremiumCommand> {
public:
    using Actions = std::vector<std::shared_ptr<server::IVisualizableAction>>;
    // What the collection needs, handed over by the store that builds it. Without a factory no
    // reward can be made and the command refuses; without a player record service a refused
    // collection is only logged.
    struct Services {
        server::IActionFactory* Actions = nullptr;
        server::UserService* Users = nullptr;
    };
    FetchPayedPremiumCommand(Services services, std::string paymentId, std::int32_t amount,
                             std::vector<nlohmann::json> rewards, std::int32_t chosenRewardIndex = 0,
                             Actions chosenItems = {});

    std::string CommandName() const override { return "fetchPayedPremium"; }
    template <class V> void Visit(V& v) {
        v("payment_id", _paymentId);
        v("chosen_reward_index", _chosenRewardIndex);
        v("action_params", _actionParams);
    }

protected:
    server::CommandResult ValidateExecution() const override;
    void OnRefused(const server::CommandResult& result) override;
    void ExecuteCommand() override;
    void ActionDone(const server::ExecutionBatchResult& result) override;
    void ActionFailed(const server::ExecutionBatchResult& result) override;

private:
    server::UserService* _users;
    std::string _paymentId;
    std::int32_t _chosenRewardIndex;
    std::vector<std::shared_ptr<server::IAction>> _actions;
    nlohmann::json _actionParams = nlohmann::json::array();
};

} // namespace mirelon::store
