/*
 * Turns the records of a support reward into actions when the command is made, then either refuses
 * the whole claim or runs them in order. The constructor keeps one entry for each record, null
 * where no action came back. ValidateExecution looks for those nulls, and ExecuteCommand relies on
 * it, since it calls through the entries unchecked.
 */
#include "park/construction/FetchSupportRewardCommand.h"

#include "kernel/services/ServiceLocator.h"
#include "platform/core/Log.h"
#include "server/seams/IAction.h"

#include <utility>

namespace mirelon::park {

FetchSupportRewardCommand::FetchSupportRewardCommand(SupportRewardTemplate supportReward)
    : _supportReward(std::move(supportReward)) {
    server::IActionFactory* factory = nullptr;
    if (auto* locator = kernel::ServiceLocator::Instance()) {
        factory = locator->GetService<server::IActionFactory>();
    }
    for (const nlohmann::json& record : _supportReward.Actions) {
        // Without a factory, three records give three nulls and the claim is refused, while a
        // reward without records passes and runs nothing.
        _actions.push_back(factory != nullptr ? factory->CreateAction(record) : nullptr);
    }
    _batchType = BatchType::Instant;
}

server::CommandResult FetchSupportRewardCommand::ValidateExecution() const {
    for (const auto& action : _actions) {
        if (!action) {
            return server::CommandResult::Refused("an action of the reward cannot be made");
        }
    }
    return server::CommandResult::Passed();
}

void FetchSupportRewardCommand::OnRefused(const server::CommandResult& result) {
    platform::EngineLog::Error("[SupportReward] " + _supportReward.Id + " not claimed: " + result.Reason());
}

void FetchSupportRewardCommand::ExecuteCommand() {
    server::GlobalActionParams globalParams;
    for (const auto& action : _actions) {
        action->Execute(globalParams);
        _actionParams.push_back(action->GetParams());
    }
}

} // namespace mirelon::park
