/*
 * Ends a construction timer as a command, sharing the work between the module, which finishes the
 * object itself, and the finishing helper, which applies the steps that follow. Execution settles
 * whether the animal is a baby, and Visit then sends that result. For animals a delayed routine
 * opens the window afterwards.
 */
#include "park/construction/FinishConstructionCommand.h"

#include "park/construction/ConstructionModule.h"
#include "platform/core/Log.h"
#include "platform/loop/Routine.h"

namespace mirelon::park {

FinishConstructionCommand::FinishConstructionCommand(ConstructionModule& module) : _finishing(module) {}

std::string FinishConstructionCommand::CommandName() const {
    return "finish" + _finishing.CommandName();
}

server::CommandResult FinishConstructionCommand::ValidateExecution() const {
    if (!_finishing.Placed()) {
        return server::CommandResult::Refused("the construction belongs to no placed object");
    }
    const ConstructionModule* module = _finishing.Module();
    // An ice block that is breaking keeps its completion time until the animation ends, so the
    // waiting flag is needed to turn away a second finish meanwhile.
    if (module == nullptr || !module->UnderConstruction() || module->WaitingForFinishAnimation()) {
        return server::CommandResult::Refused("the object is not under construction");
    }
    return server::CommandResult::Passed();
}

void FinishConstructionCommand::OnRefused(const server::CommandResult& result) {
    platform::EngineLog::Warning("[Construction] " + CommandName() + " refused: " + result.Reason());
}

void FinishConstructionCommand::ExecuteCommand() {
    if (ConstructionModule* module = _finishing.Module()) {
        module->FinishConstruction();
    }
    // Kept in a member because Visit writes "baby" only when it is true.
    _isBaby = _finishing.ApplyFinishSteps(_statistics);
}

platform::Routine FinishConstructionCommand::PlayExecutionEffects() {
    if (!_finishing.IsAnimalConstruction()) {
        co_return;
    }
    // The routine outlives the batch entry; the command stays alive until it ends.
    const auto self = shared_from_this();
    co_await platform::WaitSeconds(BabyWindowDelaySeconds);
    _finishing.OpenBabyWindow(self, _messageBus, _statistics);
}

} // namespace mirelon::park
