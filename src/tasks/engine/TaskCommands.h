/*
 * Declares the commands that report a task's life to the server, from acceptance to redemption,
 * refusal or failure, along with the read and follow flags and the paid extension. Each class
 * shares ownership of its task and copies the id at construction. Visit pairs the payload keys
 * with members, so a key and its member's type together fix what the server receives. The manager
 * is held by reference where a command must take the task out of it.
 */
#pragma once

#include "server/commands/Command.h"
#include "server/seams/IAction.h"
#include "server/wallet/BasePaymentRequest.h"

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::server {
class IBasePrice;
}

namespace mirelon::tasks {

class ITask;
class ITaskManager;
class VOAction;

// Starts a task: its conditions register, its accept actions run, the server hears it at once.
class AcceptTaskCommand : public server::Command<AcceptTaskCommand> {
public:
    // The task must not be null, since the constructor reads its id at once. The same holds for
    // the other commands here.
    explicit AcceptTaskCommand(std::shared_ptr<ITask> task);
    std::string CommandName() const override { return "acceptTask"; }
    template <class V> void Visit(V& v) {
        v("task_instance_id", _taskInstanceId);
        v("action_params", _actionParams);
        v("template_id", _templateId);
    }

protected:
    void ExecuteCommand() override;
    void PublishExecutionMessages() override;

private:
    // Must stay declared above the id members: members are initialised in declaration order, and
    // the constructor reads the ids through _task after moving the argument into it.
    std::shared_ptr<ITask> _task;
    std::string _taskInstanceId;
    // Starts as an array so that a task without actions sends an empty list instead of null.
    nlohmann::json _actionParams = nlohmann::json::array();
    nlohmann::json _templateId; // null without a template, as "failedTask" sends it
};

// Redeems a finished task: its rewards run now, feature unlocks only once the server agreed.
class RedeemTaskCommand : public server::Command<RedeemTaskCommand> {
public:
    // sendMessage governs only the bus message; the redemption itself runs either way.
    RedeemTaskCommand(std::shared_ptr<ITask> task, ITaskManager& taskManager, bool sendMessage);
    std::string CommandName() const override { return "redeemTask"; }
    template <class V> void Visit(V& v) {
        v("task_instance_id", _taskInstanceId);
        v("template_id", _templateId);
        v("action_params", _actionParams);
        v("condition_params", _conditionParams);
    }
    void ActionDone(const server::ExecutionBatchResult& result) override;

    // Empty until ExecuteCommand has run; afterwards it also holds the parameters of the postponed
    // unlocks.
    const nlohmann::json& ActionParams() const { return _actionParams; }

protected:
    void ExecuteCommand() override;
    void PublishExecutionMessages() override;

private:
    std::shared_ptr<ITask> _task;
    // Not owned: the manager must outlive the command.
    ITaskManager& _taskManager;
    bool _sendMessage;
    std::string _taskInstanceId;
    // A plain string, so it is never null: it falls back to the daily template id, and is empty if
    // both are. With no template id and a daily id of "d7", "d7" is sent.
    std::string _templateId;
    nlohmann::json _actionParams = nlohmann::json::array();
    nlohmann::json _conditionParams = nlohmann::json::array();
    server::GlobalActionParams _globalActionParams;
    // Filled by ExecuteCommand and run by ActionDone; the pointers are not owned.
    std::vector<VOAction*> _onDoneActions;
};

class DeclineTaskCommand : public server::Command<DeclineTaskCommand> {
public:
    explicit DeclineTaskCommand(std::shared_ptr<ITask> task);
    std::string CommandName() const override { return "declineTask"; }
    template <class V> void Visit(V& v) { v("task_instance_id", _taskInstanceId); }

protected:
    void ExecuteCommand() override;

private:
    std::shared_ptr<ITask> _task;
    std::string _taskInstanceId;
};

class SetTaskReadCommand : public server::Command<SetTaskReadCommand> {
public:
    explicit SetTaskReadCommand(std::shared_ptr<ITask> task);
    std::string CommandName() const override { return "setTaskRead"; }
    // The key is "task_id" here, while the other commands in this header send "task_instance_id".
    template <class V> void Visit(V& v) { v("task_id", _taskId); }

protected:
    void ExecuteCommand() override;

private:
    std::shared_ptr<ITask> _task;
    std::string _taskId;
};

// A challenge ran out of time.
class TaskFailedCommand : public server::Command<TaskFailedCommand> {
public:
    TaskFailedCommand(std::shared_ptr<ITask> task, ITaskManager& taskManager);
    std::string CommandName() const override { return "failedTask"; }
    template <class V> void Visit(V& v) {
        v("task_instance_id", _taskInstanceId);
        v("template_id", _templateId);
    }

protected:
    void ExecuteCommand() override;
    void PublishExecutionMessages() override;

private:
    std::shared_ptr<ITask> _task;
    ITaskManager& _taskManager;
    std::string _taskInstanceId;
    nlohmann::json _templateId; // null without a template: no daily fallback here
};

// The follow flag is set by the caller; the entry carries its value at writing.
class ToggleFollowTaskCommand : public server::Command<ToggleFollowTaskCommand> {
public:
    explicit ToggleFollowTaskCommand(std::shared_ptr<ITask> task);
    std::string CommandName() const override { return "toggleFollowTask"; }
    template <class V> void Visit(V& v) {
        v("task_instance_id", _taskInstanceId);
        v("toggle_follow_to", _followTo);
    }

protected:
    void ExecuteCommand() override;
    void PublishExecutionMessages() override;

private:
    std::shared_ptr<ITask> _task;
    std::string _taskInstanceId;
    // Holds a meaningful value only after ExecuteCommand; false until then.
    bool _followTo = false;
};

// Buys a challenge eight more hours.
class ExtendTimeRequest : public server::BasePaymentRequest<ExtendTimeRequest> {
public:
    // 8 hours of 3600 seconds. The amount is not part of the payload, which carries the task id
    // alone.
    static constexpr std::int64_t EXTEND_SECONDS = 28800;

    ExtendTimeRequest(std::unique_ptr<server::IBasePrice> price, std::shared_ptr<ITask> challenge);
    std::string CommandName() const override { return "buyChallengeTime"; }
    // Names only this class's own field.
    template <class V> void Visit(V& v) { v("task_instance_id", _taskInstanceId); }
    // The confirmation popup with the clock picture; onConfirmed runs on its yes button.
    void Confirm(const std::string& title, const std::string& content, std::function<void()> onConfirmed);

protected:
    // Refuses a task that has no end time.
    server::CommandResult ValidatePaidCommand() const override;
    void ExecutePaidCommand() override;

private:
    // Declared before the id for the same initialisation order as _task above.
    std::shared_ptr<ITask> _challenge;
    std::string _taskInstanceId;
};

} // namespace mirelon::tasks
