/*
 * Books one paid payment by running its rewards on the device and reporting their parameters to
 * the server. The constructor builds the actions in a fixed order, ValidateExecution refuses the
 * whole command when one of them is missing, and ExecuteCommand runs them and records what each
 * reports. The two result handlers then log the success or, after a failure, fetch the player
 * record again.
 */
#include "store/manager/FetchPayedPremiumCommand.h"

#include "platform/core/Log.h"
#include "server/account/UserService.h"
#include "server/seams/IAction.h"
#include "tasks/actions/ActionReader.h"

#include <utility>

namespace mirelon::store {

FetchPayedPremiumCommand::FetchPayedPremiumCommand(Services services, std::string paymentId,
                                                   std::int32_t amount, std::vector<nlohmann::json> rewards,
                                                   std::int32_t chosenRewardIndex, Actions chosenItems)
    : _users(services.Users), _paymentId(std::move(paymentId)), _chosenRewardIndex(chosenRewardIndex) {
    server::IActionFactory* factory = services.Actions;
    // The premium grant comes last, also for an amount of 0, so the server reads the parameters in
    // the order the rewards ran.
    for (const nlohmann::json& record : rewards) {
        std::shared_ptr<server::IAction> action =
            factory != nullptr ? factory->CreateAction(record) : nullptr;
        // A reward no list shows still runs: the piggy bank's opening pays its tier and marks the
        // bank collected.
        if (action == nullptr && factory != nullptr) {
            action = tasks::ReadAction(record);
        }
        // A null action is kept in the list on purpose: ValidateExecution finds it and refuses,
        // instead of the payment being collected with a reward missing.
        _actions.push_back(std::move(action));
    }
    for (auto& item : chosenItems) {
        _actions.push_back(std::move(item));
    }
    _actions.push_back(factory != nullptr ? factory->CreateGrantBalance(server::Currency::Premium, amount)
                                          : nullptr);
    _batchType = BatchType::Instant;
}

// It is all or nothing: one null among five actions refuses all five. ExecuteCommand uses the
// pointers without a test and depends on this.
server::CommandResult FetchPayedPremiumCommand::ValidateExecution() const {
    for (const auto& action : _actions) {
        if (!action) {
            return server::CommandResult::Refused("a reward of the payment cannot be made");
        }
    }
    return server::CommandResult::Passed();
}

void FetchPayedPremiumCommand::OnRefused(const server::CommandResult& result) {
    platform::EngineLog::Error("[Payment] payment " + _paymentId + " not collected: " + result.Reason());
}

void FetchPayedPremiumCommand::ExecuteCommand() {
    server::GlobalActionParams globalParams;
    for (const auto& action : _actions) {
        action->Execute(globalParams);
        // The parameters are read right after the action ran, in the same order. Two rewards,
        // three chosen items and the premium grant give six entries, the grant last.
        _actionParams.push_back(action->GetParams());
    }
    platform::EngineLog::Info("[Payment] payment " + _paymentId +
                              " collected here: " + std::to_string(_actions.size()) +
                              " rewards run, option " + std::to_string(_chosenRewardIndex));
}

void FetchPayedPremiumCommand::ActionDone(const server::ExecutionBatchResult& result) {
    AbstractCommand::ActionDone(result);
    platform::EngineLog::Info("[Payment] payment " + _paymentId + " collected on the server");
}

} // namespace mirelon::store

namespace mirelon::store {

// Undoes nothing by itself. The record fetched from the server replaces what the local run
// changed.
void FetchPayedPremiumCommand::ActionFailed(const server::ExecutionBatchResult& result) {
    AbstractCommand::ActionFailed(result);
    // The rewards ran here already; the record says what the player really holds.
    if (_users == nullptr) {
        platform::EngineLog::Warning("[Payment] payment " + _paymentId +
                                     " not collected and no player record service to refetch from");
        return;
    }
    platform::EngineLog::Info("[Payment] payment " + _paymentId +
                              " not collected: the player record is fetched again");
    _users->GetUser();
}

} // namespace mirelon::store
