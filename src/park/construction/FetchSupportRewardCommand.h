#pragma once

#include "park/construction/ConstructionSeams.h"
#include "server/commands/Command.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::server {
class IVisualizableAction;
}

namespace mirelon::park {

// Claims a support reward ("fetchSupportReward", instant): runs its actions in order with one
// shared parameter dictionary and sends what each action reported after it ran. Refused when an
// action cannot be made from its record, before any action runs.
class FetchSupportRewardCommand : public server::Command<FetchSupportRewardCommand> {
public:
    explicit FetchSupportRewardCommand(SupportRewardTemplate supportReward);

    std::string CommandName() const override { return "fetchSupportReward"; }
    template <class V> void Visit(V& v) {
        v("support_reward_id", _supportReward.Id);
        v("action_params", _actionParams);
    }

protected:
    server::CommandResult ValidateExecution() const override;
    void OnRefused(const server::CommandResult& result) override;
    void ExecuteCommand() override;

private:
    SupportRewardTemplate _supportReward;
    std::vector<std::shared_ptr<server::IVisualizableAction>> _actions;
    nlohmann::json _actionParams = nlohmann::json::array();
};

} // namespace mirelon::park
