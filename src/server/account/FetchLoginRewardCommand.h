#pragma once

#include "server/account/RewardTemplates.h"
#include "server/commands/AbstractCommand.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::server {

class IActionFactory;
class IUserManager;

// Grants the due login rewards, empties the record's due ids and sends "fetchLoginReward" at once.
class FetchLoginRewardCommand : public AbstractCommand {
public:
    explicit FetchLoginRewardCommand(std::vector<VOLoginRewardTemplate> loginRewards);

    std::string CommandName() const override { return "fetchLoginReward"; }

protected:
    void ExecuteCommand() override;
    void AddTransferData(nlohmann::json& data) override;

private:
    IUserManager* _userManager = nullptr;
    IActionFactory* _actions = nullptr;
    std::vector<VOLoginRewardTemplate> _loginRewards;
    std::vector<nlohmann::json> _actionParams;
};

} // namespace mirelon::server
