#pragma once

#include "server/commands/Command.h"
#include "server/seams/IAction.h"

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::tasks {
class VOAction;
}

namespace mirelon::guidance {

class VOTrigger;

// Runs a fulfilled trigger's actions and reports it ("setTriggerExecuted", lazy). Feature
// unlocks wait for the server's confirmation of the entry and never run on a refusal; every
// action, held back or not, has its parameters in "action_params" in the trigger's order.
class SetTriggerExecutedCommand : public server::Command<SetTriggerExecutedCommand> {
public:
    // tutorialCompleted runs before the actions of the first prologue trigger.
    SetTriggerExecutedCommand(std::shared_ptr<VOTrigger> trigger, std::function<void()> tutorialCompleted);
    ~SetTriggerExecutedCommand() override;

    static constexpr const char* FirstPrologueTrigger = "trigger_01_prologue_01";

    std::string CommandName() const override { return "setTriggerExecuted"; }
    template <class V> void Visit(V& v) {
        v("trigger_id", _triggerId);
        v("action_params", _actionParams);
        v("condition_params", _conditionParams);
        v("repeating", _repeating);
    }

    void ActionDone(const server::ExecutionBatchResult& result) override;

protected:
    void ExecuteCommand() override;

private:
    std::shared_ptr<VOTrigger> _trigger;
    std::function<void()> _tutorialCompleted;
    std::string _triggerId;
    bool _repeating = false;
    nlohmann::json _actionParams = nlohmann::json::array();
    nlohmann::json _conditionParams = nlohmann::json::array();
    server::GlobalActionParams _globalActionParams;
    std::vector<tasks::VOAction*> _onDoneActions;
};

// Tells the server a trigger was dropped ("removeTrigger", lazy); no local effect.
class RemoveTriggerCommand : public server::Command<RemoveTriggerCommand> {
public:
    explicit RemoveTriggerCommand(std::string triggerId) : _triggerId(std::move(triggerId)) {}

    std::string CommandName() const override { return "removeTrigger"; }
    template <class V> void Visit(V& v) { v("trigger_id", _triggerId); }

protected:
    void ExecuteCommand() override {}

private:
    std::string _triggerId;
};

} // namespace mirelon::guidance
