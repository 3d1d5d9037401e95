/*
 * Carries out a fulfilled trigger locally and gathers the parameters the server receives.
 * ExecuteCommand runs the actions except feature unlocks, then settles the conditions, filling one
 * parameter list for each group. ActionDone later runs the unlocks that were held back, with the
 * same _globalActionParams the earlier actions were given.
 */
#include "guidance/story/TriggerCommands.h"

#include "guidance/story/Trigger.h"
#include "platform/core/Log.h"
#include "tasks/actions/Action.h"
#include "tasks/actions/UnlockActions.h"
#include "tasks/conditions/Condition.h"

namespace mirelon::guidance {

// The trigger must not be null. Id and Repeating are read through _trigger, which is declared
// first and so already set, because the parameter has been moved from by then.
SetTriggerExecutedCommand::SetTriggerExecutedCommand(std::shared_ptr<VOTrigger> trigger,
                                                     std::function<void()> tutorialCompleted)
    : _trigger(std::move(trigger)), _tutorialCompleted(std::move(tutorialCompleted)),
      _triggerId(_trigger->Id), _repeating(_trigger->Repeating) {}

SetTriggerExecutedCommand::~SetTriggerExecutedCommand() = default;

void SetTriggerExecutedCommand::ExecuteCommand() {
    if (_trigger->Id == FirstPrologueTrigger && _tutorialCompleted) {
        _tutorialCompleted();
    }
    _globalActionParams.clear();
    for (const auto& action : _trigger->Actions) {
        if (action == nullptr) {
            continue;
        }
        if (dynamic_cast<tasks::UnlockFeatureAction*>(action.get()) != nullptr) {
            _onDoneActions.push_back(action.get());
        } else {
            action->Execute(_globalActionParams);
            platform::EngineLog::Info("[Actions] ran " + action->TypeName() + " of " + _triggerId);
        }
        // Held-back unlocks add their parameters here too, before they have run. Null actions add
        // nothing, so three actions with a null second give two entries.
        _actionParams.push_back(action->GetParams());
    }
    for (const auto& condition : _trigger->Conditions) {
        if (condition == nullptr) {
            continue;
        }
        // Named before the clean-up, while the progress is still the one that met it.
        platform::EngineLog::Info("[Triggers] " + _triggerId + " met " + condition->ToString());
        // The condition's own state is settled first, as for a redeemed task.
        condition->CleanUp();
        _conditionParams.push_back(condition->GetParams());
    }
}

void SetTriggerExecutedCommand::ActionDone(const server::ExecutionBatchResult& result) {
    AbstractCommand::ActionDone(result);
    platform::EngineLog::Info("[Triggers] the server confirmed " + _triggerId + "; " +
                              std::to_string(_onDoneActions.size()) + " held-back actions run now");
    // The trigger (held by this command) owns the actions, so they outlive its cleaning.
    for (tasks::VOAction* action : _onDoneActions) {
        action->Execute(_globalActionParams);
        platform::EngineLog::Info("[Actions] ran " + action->TypeName() + " of " + _triggerId);
    }
    // Emptied so that another confirmation of this command would not run the unlocks twice.
    _onDoneActions.clear();
}

} // namespace mirelon::guidance
