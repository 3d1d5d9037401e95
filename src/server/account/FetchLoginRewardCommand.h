#pragma once

#include "server/account/RewardTemplates.h"
#include "server/commands/Command.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::server {

class IActionFactory;
class IUserManager;

// Grants the due login rewards, empties the record's due ids and sends "fetchLoginReward" at once.
class FetchLoginRewardCommand : public Command<FetchLoginRewardCommand> {
public:
    explicit FetchLoginRewardCommand(std::vector<VOLoginRewardTemplate> loginRewards);

    std::string CommandName() const override { return "fetchLoginReward"; }

    template <class V> void Visit(V& v) { v("action_params", _actionParams); }

protected:
    void ExecuteCommand() override;

private:
    IUserManager* _userManager = nullptr;
    IActionFactory* _actions = nullptr;
    std::vector<VOLoginRewardTemplate> _loginRewards;
    std::vector<nlohmann::json> _actionParams;
};

} // namespace mirelon::server
