/*
 * Changes tasks in memory and gathers what the server is told about each change. ExecuteCommand
 * works on the shared task and fills the payload fields that depend on the run, while the ids are
 * copied earlier, in the constructors. Accepting, redeeming, failing and following also tell the
 * message bus. Accept, redeem, decline and fail go through ChangeState, which a RedeemedTask
 * answers with std::logic_error, so they need a task that is still live.
 */
#include "tasks/engine/TaskCommands.h"

#include "kernel/services/IMessageBus.h"
#include "platform/core/Log.h"
#include "server/wallet/IBasePrice.h"
#include "tasks/actions/UnlockActions.h"
#include "tasks/engine/ITaskManager.h"
#include "tasks/engine/TaskMessages.h"

namespace mirelon::tasks {

// --- acceptTask ----------------------------------------------------------------------------------

AcceptTaskCommand::AcceptTaskCommand(std::shared_ptr<ITask> task)
    : _task(std::move(task)), _taskInstanceId(_task->Id().ToString()),
      _templateId(_task->TaskTemplateId().empty() ? nlohmann::json()
                                                  : nlohmann::json(_task->TaskTemplateId())) {
    _batchType = BatchType::Instant;
}

// The state changes before the first action runs. Null actions are skipped, so the parameter list
// can be shorter than the action list: action, null, action gives two entries.
void AcceptTaskCommand::ExecuteCommand() {
    _task->ChangeState(TaskState::Started);
    server::GlobalActionParams globals;
    for (const auto& action : _task->AcceptInfo().Actions) {
        if (!action) {
            continue;
        }
        action->Execute(globals);
        // Read after Execute, so the parameters can report what the run settled.
        _actionParams.push_back(action->GetParams());
    }
}

// shared_from_this() needs the command to be owned by a shared_ptr. Without a bus nothing is
// published.
void AcceptTaskCommand::PublishExecutionMessages() {
    if (_messageBus != nullptr) {
        _messageBus->Publish(TaskAcceptedMessage(shared_from_this(), _task));
    }
}

// --- redeemTask ----------------------------------------------------------------------------------

RedeemTaskCommand::RedeemTaskCommand(std::shared_ptr<ITask> task, ITaskManager& taskManager, bool sendMessage)
    : _task(std::move(task)), _taskManager(taskManager), _sendMessage(sendMessage),
      _taskInstanceId(_task->Id().ToString()),
      _templateId(!_task->TaskTemplateId().empty() ? _task->TaskTemplateId() : _task->DailyTaskTemplateId()) {
}

void RedeemTaskCommand::ExecuteCommand() {
    // Asked before the state change and the removal, so the answer describes the task as it was
    // held.
    const bool generated = _task->IsGenerated();
    _task->ChangeState(TaskState::Redeemed);
    // The manager may drop its hold on the task here; the command's own shared_ptr keeps it usable
    // for the steps below and for the message.
    _taskManager.RemoveTask(*_task);
    if (!generated) {
        _taskManager.RegisterRedeemedTask(*_task);
    }
    // The map is a member because ActionDone hands the same one to the postponed actions.
    _globalActionParams.clear();
    _globalActionParams[server::GlobalActionParam::Task] = _task->Id().ToString();
    for (const auto& action : _task->RedeemInfo().Actions) {
        if (!action) {
            continue;
        }
        // A feature opens only once the server accepted the redemption.
        if (dynamic_cast<UnlockFeatureAction*>(action.get()) != nullptr) {
            // Borrowed pointer: the task's redeem info owns the action, so that info must stay in
            // place until ActionDone has run.
            _onDoneActions.push_back(action.get());
        } else {
            action->Execute(_globalActionParams);
        }
        // Postponed actions are listed too, with their parameters as they stand before execution.
        // For a reward, an unlock and a null, the reward runs now, the unlock waits, and two
        // entries are sent in that order.
        _actionParams.push_back(action->GetParams());
    }
    // The condition parameters are taken after the clean-up, which may settle what they report.
    for (const auto& condition : _task->Conditions()) {
        if (!condition) {
            continue;
        }
        condition->CleanUp();
        _conditionParams.push_back(condition->GetParams());
    }
}

void RedeemTaskCommand::PublishExecutionMessages() {
    if (_sendMessage && _messageBus != nullptr) {
        _messageBus->Publish(TaskRedeemedMessage(shared_from_this(), _task));
    }
}

// The base class handles the result first, then the postponed unlocks run in list order.
void RedeemTaskCommand::ActionDone(const server::ExecutionBatchResult& result) {
    AbstractCommand::ActionDone(result);
    for (VOAction* action : _onDoneActions) {
        action->Execute(_globalActionParams);
    }
}

// --- declineTask, setTaskRead --------------------------------------------------------------------

DeclineTaskCommand::DeclineTaskCommand(std::shared_ptr<ITask> task)
    : _task(std::move(task)), _taskInstanceId(_task->Id().ToString()) {}

// Only the state changes: this command neither removes the task from the manager nor publishes a
// message.
void DeclineTaskCommand::ExecuteCommand() {
    _task->ChangeState(TaskState::Declined);
}

SetTaskReadCommand::SetTaskReadCommand(std::shared_ptr<ITask> task)
    : _task(std::move(task)), _taskId(_task->Id().ToString()) {}

void SetTaskReadCommand::ExecuteCommand() {
    _task->Read(true);
}

// --- failedTask ----------------------------------------------------------------------------------

TaskFailedCommand::TaskFailedCommand(std::shared_ptr<ITask> task, ITaskManager& taskManager)
    : _task(std::move(task)), _taskManager(taskManager), _taskInstanceId(_task->Id().ToString()),
      _templateId(_task->TaskTemplateId().empty() ? nlohmann::json()
                                                  : nlohmann::json(_task->TaskTemplateId())) {}

// The task leaves the manager without being registered as redeemed.
void TaskFailedCommand::ExecuteCommand() {
    _task->ChangeState(TaskState::Failed);
    _taskManager.RemoveTask(*_task);
}

void TaskFailedCommand::PublishExecutionMessages() {
    if (_messageBus != nullptr) {
        _messageBus->Publish(TaskFailedMessage(shared_from_this(), _task));
    }
}

// --- toggleFollowTask ----------------------------------------------------------------------------

ToggleFollowTaskCommand::ToggleFollowTaskCommand(std::shared_ptr<ITask> task)
    : _task(std::move(task)), _taskInstanceId(_task->Id().ToString()) {}

// Copies the flag and leaves the task alone, so the caller must set Follow first: after
// Follow(true) the entry says true.
void ToggleFollowTaskCommand::ExecuteCommand() {
    _followTo = _task->Follow();
}

void ToggleFollowTaskCommand::PublishExecutionMessages() {
    if (_messageBus != nullptr) {
        _messageBus->Publish(TaskFollowingChangedMessage(shared_from_this(), _task));
    }
}

// --- buyChallengeTime ----------------------------------------------------------------------------

ExtendTimeRequest::ExtendTimeRequest(std::unique_ptr<server::IBasePrice> price,
                                     std::shared_ptr<ITask> challenge)
    : BasePaymentRequest(std::move(price), 1), _challenge(std::move(challenge)),
      _taskInstanceId(_challenge->Id().ToString()) {}

// Guards ExecutePaidCommand, which dereferences the optional end time without a check of its own.
server::CommandResult ExtendTimeRequest::ValidatePaidCommand() const {
    if (!_challenge->ChallengeExpirationTime()) {
        return server::CommandResult::Refused("the task has no time to extend");
    }
    return server::CommandResult::Passed();
}

void ExtendTimeRequest::Confirm(const std::string& title, const std::string& content,
                                std::function<void()> onConfirmed) {
    // The popup closes on its button whatever the checks in onConfirmed decide.
    ShowConfirmationPopup(title, content, std::move(onConfirmed), "clock", "fast_forward", "", nullptr,
                          "alert_button_yes", false, false, "", "", true);
}

// Counts from the old end, not from now: with ten minutes left, the challenge has eight hours and
// ten minutes afterwards.
void ExtendTimeRequest::ExecutePaidCommand() {
    // In place: every view of the task sees the new end at once.
    _challenge->ChallengeExpirationTime()->Add(static_cast<double>(EXTEND_SECONDS));
}

} // namespace mirelon::tasks
