/*
 * Runs the two steps in which a premium account lapses, and turns a server-made task into an
 * object for the caller. Expiry replaces the expire time with a limit for extending; disabling
 * clears that limit and the tier. Both change the record in ExecuteCommand and announce it in
 * PublishExecutionMessages with shared_from_this, so a shared_ptr has to own them. The task
 * command changes nothing locally and works only in ActionDone, once the answer is there.
 */
#include "store/premium/PremiumAccountCommands.h"

#include "kernel/services/IMessageBus.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/EpochTime.h"
#include "platform/core/Log.h"
#include "platform/core/LogExcerpt.h"
#include "server/commands/ExecutionBatchResult.h"
#include "store/premium/PremiumAccountMessages.h"
#include "store/premium/PremiumAccountRecords.h"
#include "tasks/engine/Task.h"

#include <exception>
#include <utility>

namespace mirelon::store {

ExpirePremiumAccountCommand::ExpirePremiumAccountCommand(VOPremiumAccount& account,
                                                         const kernel::DateUtils& clock,
                                                         std::function<void()> onExpired)
    : _account(account), _clock(clock), _onExpired(std::move(onExpired)) {}

void ExpirePremiumAccountCommand::ExecuteCommand() {
    _account.ExpireTime(std::nullopt);
    _account.ExtendTimeLimit(kernel::EpochTime::FromDelta(GracePeriodSeconds, _clock));
}

void ExpirePremiumAccountCommand::PublishExecutionMessages() {
    // The callback runs before the message goes out, so subscribers already meet whatever it
    // changed. An empty callback is skipped.
    if (_onExpired) {
        _onExpired();
    }
    if (_messageBus != nullptr) {
        _messageBus->Publish(PremiumAccountExpiredMessage(shared_from_this()));
    }
}

DisablePremiumAccountCommand::DisablePremiumAccountCommand(VOPremiumAccount& account) : _account(account) {}

void DisablePremiumAccountCommand::ExecuteCommand() {
    // Level and XP stay on the record; only the time limit and the tier are cleared.
    _account.ExtendTimeLimit(std::nullopt);
    _account.CurrentTier(std::nullopt);
}

void DisablePremiumAccountCommand::PublishExecutionMessages() {
    if (_messageBus != nullptr) {
        _messageBus->Publish(PremiumAccountDisabledMessage(shared_from_this()));
    }
}

GeneratePremiumAccountTaskCommand::GeneratePremiumAccountTaskCommand(
    std::function<void(std::shared_ptr<tasks::Task>)> onTask)
    : _onTask(std::move(onTask)) {}

void GeneratePremiumAccountTaskCommand::ActionDone(const server::ExecutionBatchResult& result) {
    AbstractCommand::ActionDone(result);
    // An empty object counts as "no task" and returns without a log entry, unlike a filled object
    // that lacks its id.
    if (!result.HasData() || !result.Data().is_object() || result.Data().empty()) {
        return;
    }
    if (!result.Data().contains("_id")) {
        platform::EngineLog::Warning("[Premium] generatePmaTask answered a task without an id: " +
                                     platform::LogExcerpt(result.Data().dump()));
        return;
    }
    // Declared outside the try block so that an exception from _onTask is not caught and logged as
    // an unreadable task.
    std::shared_ptr<tasks::Task> task;
    try {
        task = tasks::Task::FromRecord(result.Data());
    } catch (const std::exception& error) {
        platform::EngineLog::Warning(std::string("[Premium] generatePmaTask answered no task: ") +
                                     error.what());
        return;
    }
    if (task != nullptr && _onTask) {
        _onTask(std::move(task));
    }
}

} // namespace mirelon::store
