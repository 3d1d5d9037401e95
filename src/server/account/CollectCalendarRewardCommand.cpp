#include "server/account/CollectCalendarRewardCommand.h"

#include "kernel/services/ServiceLocator.h"
#include "platform/core/Log.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "server/account/LoginCalendar.h"

#include <stdexcept>

namespace mirelon::server {

CollectCalendarRewardCommand::CollectCalendarRewardCommand(std::shared_ptr<IAction> action)
    : _action(std::move(action)) {
    if (!_action) {
        throw std::invalid_argument("CollectCalendarRewardCommand needs today's action");
    }
    if (auto* locator = kernel::ServiceLocator::Instance()) {
        _userManager = locator->GetService<IUserManager>();
    }
}

void CollectCalendarRewardCommand::ValidateExecution() {
    IUser* user = _userManager != nullptr ? _userManager->User() : nullptr;
    if (user == nullptr || !LoginCalendar::IsCollectable(user->Calendar())) {
        platform::EngineLog::Warning("[Calendar] nothing to collect today; the reward is not granted");
        return;
    }
    ExecutionValidated();
}

void CollectCalendarRewardCommand::ExecuteCommand() {
    GlobalActionParams globalParams;
    _action->Execute(globalParams);
    _userManager->User()->Calendar()->Collectable(false);
}

void CollectCalendarRewardCommand::AddTransferData(nlohmann::json& data) {
    data["action_params"] = _action->GetParams();
}

} // namespace mirelon::server
