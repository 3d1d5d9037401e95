#include "server/account/FetchLoginRewardCommand.h"

#include "kernel/services/ServiceLocator.h"
#include "platform/core/Log.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "server/seams/IAction.h"

namespace mirelon::server {

FetchLoginRewardCommand::FetchLoginRewardCommand(std::vector<VOLoginRewardTemplate> loginRewards)
    : _loginRewards(std::move(loginRewards)) {
    _batchType = BatchType::Instant;
    if (auto* locator = kernel::ServiceLocator::Instance()) {
        _userManager = locator->GetService<IUserManager>();
        _actions = locator->GetService<IActionFactory>();
    }
}

void FetchLoginRewardCommand::ExecuteCommand() {
    GlobalActionParams globalParams;
    for (const auto& reward : _loginRewards) {
        if (!reward.Rewards().is_array()) {
            continue;
        }
        for (const auto& record : reward.Rewards()) {
            auto action = _actions != nullptr ? _actions->CreateAction(record) : nullptr;
            if (!action) {
                platform::EngineLog::Error("[LoginReward] a reward of template " +
                                           std::to_string(reward.Id()) + " could not be read");
                continue;
            }
            action->Execute(globalParams);
            _actionParams.push_back(action->GetParams());
        }
    }
    if (IUser* user = _userManager != nullptr ? _userManager->User() : nullptr;
        user != nullptr && user->LoginReward()) {
        user->LoginReward()->Ids({});
    }
}

} // namespace mirelon::server
