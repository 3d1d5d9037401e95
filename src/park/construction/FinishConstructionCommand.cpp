#include "park/construction/FinishConstructionCommand.h"

#include "kernel/messages/Navigate.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/ServiceLocator.h"
#include "park/construction/ConstructionModule.h"
#include "park/construction/ConstructionSeams.h"
#include "platform/core/Log.h"
#include "platform/loop/Routine.h"
#include "server/account/IStatistics.h"
#include "server/seams/IAction.h"
#include "world/entities/GameEntity.h"
#include "world/factories/placement/PlacementRoles.h"
#include "world/seams/IParkObjectDataProvider.h"

#include <nlohmann/json.hpp>

namespace mirelon::park {

namespace {

constexpr const char* kFrozenFinished = "frozen_finished";

} // namespace

FinishConstructionCommand::FinishConstructionCommand(ConstructionModule& module) : _module(module) {
    if (world::GameEntity* owner = module.Owner()) {
        _entity = owner->shared_from_this();
        if (const world::IParkObjectDataProvider* data = owner->Data()) {
            _instanceId = data->Id();
            _templateId = data->TemplateId();
        }
    }
    if (auto* locator = kernel::ServiceLocator::Instance()) {
        _babyActions = locator->GetService<IChangeToBabyActionFactory>();
    }
}

std::string FinishConstructionCommand::CommandName() const {
    return "finish" + _module.CommandName();
}

server::CommandResult FinishConstructionCommand::ValidateExecution() const {
    if (!_entity || _instanceId.empty()) {
        return server::CommandResult::Refused("the construction belongs to no placed object");
    }
    if (!_module.UnderConstruction() || _module.WaitingForFinishAnimation()) {
        return server::CommandResult::Refused("the object is not under construction");
    }
    return server::CommandResult::Passed();
}

void FinishConstructionCommand::OnRefused(const server::CommandResult& result) {
    platform::EngineLog::Warning("[Construction] " + CommandName() + " refused: " + result.Reason());
}

void FinishConstructionCommand::ExecuteCommand() {
    _module.FinishConstruction();
    if (_module.IsAnimalConstruction()) {
        if (_statistics == nullptr || _statistics->GetStatValue(kFrozenFinished) <= 0) {
            if (_babyActions != nullptr) {
                if (auto action = _babyActions->CreateChangeToBabyAction(_templateId)) {
                    server::GlobalActionParams globalParams;
                    action->Execute(globalParams);
                }
            } else {
                // The server turns the animal into a baby from the payload alone.
                platform::EngineLog::Warning("[Construction] No baby action: " + _instanceId +
                                             " becomes a baby with the server's answer");
            }
            _isBaby = true;
        }
    } else if (_entity->HasModule<world::IEnclosureContainerModule>()) {
        if (auto* pin = _entity->GetModule<IAddAnimalPin>()) {
            pin->ShowAddDinoPin();
        }
    }
    if (_statistics != nullptr) {
        _statistics->IncrementStat(_templateId + "_finished", 1);
    }
}

platform::Routine FinishConstructionCommand::PlayExecutionEffects() {
    if (!_module.IsAnimalConstruction()) {
        co_return;
    }
    // The routine outlives the batch entry; the command stays alive until it ends.
    const auto self = shared_from_this();
    co_await platform::WaitSeconds(BabyWindowDelaySeconds);
    if (_messageBus != nullptr) {
        kernel::NavigateOptions options;
        options.Mode = kernel::WindowMode::FullyModal;
        options.WindowAction =
            nlohmann::json{{"new_babies", nlohmann::json::array({_instanceId})}, {"was_frozen", true}}.dump();
        options.ShowFadeIn = true;
        options.ShowAdvisor = true;
        options.StartNewTracking = false;
        options.Tracking = true;
        options.DeleteHistory = false;
        options.ShowNextWindowInHistory = true;
        options.ForceWindowClose = true;
        _messageBus->Publish(kernel::Navigate(self, "BabyWindow", kernel::NavigateAction::Show, options));
    }
    if (_statistics != nullptr) {
        _statistics->IncrementStat(kFrozenFinished, 1);
    }
}

} // namespace mirelon::park
