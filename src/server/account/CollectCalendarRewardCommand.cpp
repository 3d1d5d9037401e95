#include "server/account/CollectCalendarRewardCommand.h"

#include "kernel/services/ServiceLocator.h"
#include "platform/core/Log.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "server/account/LoginCalendar.h"

namespace mirelon::server {

CollectCalendarRewardCommand::CollectCalendarRewardCommand(std::shared_ptr<IAction> action)
    : _action(std::move(action)) {
    if (auto* locator = kernel::ServiceLocator::Instance()) {
        _userManager = locator->GetService<IUserManager>();
    }
}

CommandResult CollectCalendarRewardCommand::ValidateExecution() const {
    const IUser* user = _userManager != nullptr ? _userManager->User() : nullptr;
    if (user == nullptr || !LoginCalendar::IsCollectable(user->Calendar())) {
        return CommandResult::Refused("nothing to collect today");
    }
    return CommandResult::Passed();
}

void CollectCalendarRewardCommand::OnRefused(const CommandResult& result) {
    platform::EngineLog::Warning("[Calendar] " + result.Reason() + "; the reward is not granted");
}

void CollectCalendarRewardCommand::ExecuteCommand() {
    // A day whose reward could not be read grants nothing; the day is still collected.
    if (_action != nullptr) {
        GlobalActionParams globalParams;
        _action->Execute(globalParams);
        _actionParams = _action->GetParams();
    } else {
        _actionParams = nlohmann::json::object();
    }
    _userManager->User()->Calendar()->Collectable(false);
}

} // namespace mirelon::server
