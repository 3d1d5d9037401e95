#pragma once

#include "server/commands/Command.h"

#include <functional>
#include <memory>
#include <string>

namespace mirelon::kernel {
class DateUtils;
}
namespace mirelon::tasks {
class Task;
}

namespace mirelon::store {

class VOPremiumAccount;

// The paid period is over: the grace period of GracePeriodSeconds starts now (server-corrected),
// the extension window opens (onExpired) and PremiumAccountExpiredMessage is published.
class ExpirePremiumAccountCommand : public server::Command<ExpirePremiumAccountCommand> {
public:
    static constexpr std::int64_t GracePeriodSeconds = 7200;

    ExpirePremiumAccountCommand(VOPremiumAccount& account, const kernel::DateUtils& clock,
                                std::function<void()> onExpired);
    std::string CommandName() const override { return "expirePremiumAccount"; }
    template <class V> void Visit(V&) {}

protected:
    void ExecuteCommand() override;
    void PublishExecutionMessages() override;

private:
    VOPremiumAccount& _account;
    const kernel::DateUtils& _clock;
    std::function<void()> _onExpired;
};

// The grace period is over too: the tier goes and PremiumAccountDisabledMessage is published.
class DisablePremiumAccountCommand : public server::Command<DisablePremiumAccountCommand> {
public:
    explicit DisablePremiumAccountCommand(VOPremiumAccount& account);
    std::string CommandName() const override { return "disablePremiumAccount"; }
    template <class V> void Visit(V&) {}

protected:
    void ExecuteCommand() override;
    void PublishExecutionMessages() override;

private:
    VOPremiumAccount& _account;
};

// Asks the server for a premium-account task; a task in the answer's data goes to onTask. An
// answer without data, or with data that is no task (logged), creates none.
class GeneratePremiumAccountTaskCommand : public server::Command<GeneratePremiumAccountTaskCommand> {
public:
    explicit GeneratePremiumAccountTaskCommand(std::function<void(std::shared_ptr<tasks::Task>)> onTask);
    std::string CommandName() const override { return "generatePmaTask"; }
    template <class V> void Visit(V&) {}
    void ActionDone(const server::ExecutionBatchResult& result) override;

protected:
    void ExecuteCommand() override {}

private:
    std::function<void(std::shared_ptr<tasks::Task>)> _onTask;
};

} // namespace mirelon::store
