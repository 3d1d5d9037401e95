/*
 * Holds the steps a finishing command runs once the construction module has finished its object.
 * The constructor copies the ids and takes weak handles, so the later calls still work on their
 * own data when the entity has gone. ApplyFinishSteps comes first, and its answer tells whether
 * the object became a baby. OpenBabyWindow then shows that baby and raises the count that
 * ApplyFinishSteps reads for the next animal.
 */
#include "park/construction/ConstructionFinishing.h"

#include "kernel/messages/Navigate.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/ServiceLocator.h"
#include "park/construction/ConstructionModule.h"
#include "park/construction/ConstructionSeams.h"
#include "platform/core/Log.h"
#include "server/account/IStatistics.h"
#include "server/seams/IAction.h"
#include "world/entities/GameEntity.h"
#include "world/entities/WeakModule.h"
#include "world/factories/placement/PlacementRoles.h"
#include "world/seams/IParkObjectDataProvider.h"

#include <nlohmann/json.hpp>

namespace mirelon::park {

namespace {

// ApplyFinishSteps only reads this count; it goes up in OpenBabyWindow. Until then a further
// animal still counts as the first.
constexpr const char* kFrozenFinished = "frozen_finished";

} // namespace

ConstructionFinishing::ConstructionFinishing(ConstructionModule& module)
    : _module(world::WeakModuleOf(module)), _commandName(module.CommandName()),
      _animal(module.IsAnimalConstruction()) {
    // Without an owner the entity handle stays empty and Placed() is false; an owner without a
    // record leaves the ids empty, with the same result.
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

bool ConstructionFinishing::ApplyFinishSteps(server::IStatistics* statistics) const {
    const std::shared_ptr<world::GameEntity> entity = _entity.lock();
    // A disposed entity can still be locked, so both checks are needed. The false returned here
    // reads like an ordinary finish without a baby.
    if (entity == nullptr || entity->Disposed()) {
        platform::EngineLog::Warning("[Construction] " + _instanceId + " is gone; nothing is finished");
        return false;
    }
    bool baby = false;
    if (_animal) {
        // Missing statistics count as no animal hatched yet, so the animal becomes a baby then
        // too.
        if (statistics == nullptr || statistics->GetStatValue(kFrozenFinished) <= 0) {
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
            // Set even when no action was made or run, since the caller takes its next step from
            // this answer.
            baby = true;
        }
    } else if (entity->HasModule<world::IEnclosureContainerModule>()) {
        if (auto* pin = entity->GetModule<IAddAnimalPin>()) {
            pin->ShowAddDinoPin();
        }
    }
    if (statistics != nullptr) {
        statistics->IncrementStat(_templateId + "_finished", 1);
    }
    platform::EngineLog::Info("[Construction] " + _templateId + " " + _instanceId + " finished" +
                              (baby ? " as a baby" : ""));
    return baby;
}

void ConstructionFinishing::OpenBabyWindow(const kernel::SenderRef& sender, kernel::IMessageBus* bus,
                                           server::IStatistics* statistics) const {
    if (bus != nullptr) {
        kernel::NavigateOptions options;
        options.Mode = kernel::WindowMode::FullyModal;
        // For an instance "a12" the window receives {"new_babies":["a12"],"was_frozen":true}.
        options.WindowAction =
            nlohmann::json{{"new_babies", nlohmann::json::array({_instanceId})}, {"was_frozen", true}}.dump();
        options.ShowFadeIn = true;
        options.ShowAdvisor = true;
        options.StartNewTracking = false;
        options.Tracking = true;
        options.DeleteHistory = false;
        options.ShowNextWindowInHistory = true;
        options.ForceWindowClose = true;
        bus->Publish(kernel::Navigate(sender, "BabyWindow", kernel::NavigateAction::Show, options));
    }
    // Counted even without a bus, so a window that could not be sent does not make the next animal
    // the first again.
    if (statistics != nullptr) {
        statistics->IncrementStat(kFrozenFinished, 1);
    }
}

} // namespace mirelon::park
